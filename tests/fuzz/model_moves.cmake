qv_fuzz_target(model_moves ${CMAKE_CURRENT_SOURCE_DIR}/model_moves.cpp DEPS model)
