qv_fuzz_target(news_file_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/news_file_fuzz.cpp DEPS session)
