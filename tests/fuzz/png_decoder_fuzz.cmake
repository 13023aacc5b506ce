qv_fuzz_target(png_decoder_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/png_decoder_fuzz.cpp DEPS image)
