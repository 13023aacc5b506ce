qv_fuzz_target(net_session_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/net_session_fuzz.cpp DEPS session)
target_include_directories(net_session_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests)
