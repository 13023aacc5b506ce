# Test programs that need a display run whole under their own Xvfb with Mesa's software
# renderer, labelled `gl`. One X server per program keeps start-up cost low. Mesa's shader
# cache is off: its writer thread, still busy at exit, crashes the leak checker's stop of the
# world now and then.
set(QV_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan_display.supp)

function(qv_display_tests target)
    add_test(NAME ${target}
        COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES
        LABELS gl
        TIMEOUT 600
        COST 50
        ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;LP_NUM_THREADS=2;SDL_AUDIODRIVER=dummy;MESA_SHADER_CACHE_DISABLE=true;LSAN_OPTIONS=suppressions=${QV_LSAN_SUPPRESSIONS}")
    target_precompile_headers(${target} REUSE_FROM test_support)
endfunction()
