qv_fuzz_target(bmp_reader ${CMAKE_CURRENT_SOURCE_DIR}/bmp_reader.cpp DEPS image)
