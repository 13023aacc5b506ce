qv_fuzz_target(wave_file_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/wave_file_fuzz.cpp DEPS platform_audio)
