qv_fuzz_target(xfile_reader ${CMAKE_CURRENT_SOURCE_DIR}/xfile_reader.cpp DEPS xfile)
