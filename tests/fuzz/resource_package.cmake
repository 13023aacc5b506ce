qv_fuzz_target(resource_package ${CMAKE_CURRENT_SOURCE_DIR}/resource_package.cpp DEPS foundation)
