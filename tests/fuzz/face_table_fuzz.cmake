qv_fuzz_target(face_table_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/face_table_fuzz.cpp DEPS glyph)
