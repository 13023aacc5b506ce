qv_fuzz_target(input_script_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/input_script_fuzz.cpp DEPS platform_window)
