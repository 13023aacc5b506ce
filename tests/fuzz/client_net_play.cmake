qv_fuzz_target(client_net_play ${CMAKE_CURRENT_SOURCE_DIR}/client_net_play.cpp DEPS client)
target_include_directories(client_net_play PRIVATE ${PROJECT_SOURCE_DIR}/tests/client)
