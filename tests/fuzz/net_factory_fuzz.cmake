qv_fuzz_target(net_factory_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/net_factory_fuzz.cpp DEPS net)
