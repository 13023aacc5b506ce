# Test programs that need a display run whole under their own Xvfb with Mesa's software
# renderer, labelled `gl`. One X server per program keeps start-up cost low. Mesa's shader
# cache is off: its writer thread, still busy at exit, crashes the leak checker's stop of the
# world now and then.
set(QV_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan_display.supp)

#
# UNLOADS_GL: the program unloads the GL library before it exits (each of its windows loads and
# unloads it), so a driver's leak comes with no module for the suppressions to match unless the
# allocation's stack is unwound in full, which costs every allocation; only such programs pay.
function(qv_display_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "UNLOADS_GL" "" "")
    set(lsan "suppressions=${QV_LSAN_SUPPRESSIONS}")
    if(arg_UNLOADS_GL)
        string(APPEND lsan ":fast_unwind_on_malloc=0")
    endif()
    add_test(NAME ${target}
        COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES
        LABELS gl
        TIMEOUT 600
        COST 50
        ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;LP_NUM_THREADS=2;SDL_AUDIODRIVER=dummy;MESA_SHADER_CACHE_DISABLE=true;LSAN_OPTIONS=${lsan}")
    target_precompile_headers(${target} REUSE_FROM test_support)
endfunction()
