qv_fuzz_target(sequence_file_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/sequence_file_fuzz.cpp DEPS platform_audio)
