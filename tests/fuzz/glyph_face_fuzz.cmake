qv_fuzz_target(glyph_face_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/glyph_face_fuzz.cpp DEPS glyph)
