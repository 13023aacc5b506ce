qv_fuzz_target(audio_path_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/audio_path_fuzz.cpp DEPS platform_audio)
