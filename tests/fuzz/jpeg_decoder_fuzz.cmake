qv_fuzz_target(jpeg_decoder_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/jpeg_decoder_fuzz.cpp DEPS image)
