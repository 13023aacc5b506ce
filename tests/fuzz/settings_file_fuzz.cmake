qv_fuzz_target(settings_file_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/settings_file_fuzz.cpp DEPS platform)
