qv_fuzz_target(snapshot_restore ${CMAKE_CURRENT_SOURCE_DIR}/snapshot_restore.cpp DEPS model)
