qv_fuzz_target(font_metrics_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/font_metrics_fuzz.cpp DEPS scene)
