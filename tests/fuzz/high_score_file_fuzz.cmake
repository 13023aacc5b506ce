qv_fuzz_target(high_score_file_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/high_score_file_fuzz.cpp DEPS model)
