# How the GoogleTest programs run under CTest, and what they share when they build.
#
# A sanitizer build's process start costs more than most of our tests, so a program is not
# split into one process per test: it runs as a few shards (GoogleTest's own sharding), each
# one process running its share of the tests. Every program keeps its label, so `ctest -L`
# still picks subsystems; `<program> --gtest_filter=...` runs single tests.
set(QV_TEST_SHARDS 2 CACHE STRING "CTest entries per GoogleTest program")
# Programs whose tests cannot share a process (none today): each of their tests runs in a
# process of its own.
set(QV_TESTS_ONE_PROCESS_EACH "")
include(GoogleTest)

# Test files spend much of their compile parsing GoogleTest, gMock and the standard library:
# every test program reuses one precompiled header of them.
function(qv_gtest target label)
    target_precompile_headers(${target} REUSE_FROM test_support)
    if(target IN_LIST QV_TESTS_ONE_PROCESS_EACH)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
        return()
    endif()
    set(shards ${QV_TEST_SHARDS})
    # The largest programs get more shards so that no single one holds up a parallel run.
    if(target MATCHES "^(ai|client|scene|screens|app|model|ui)_tests$")
        math(EXPR shards "${shards} * 2")
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        set(name ${target}/${index})
        add_test(NAME ${name} COMMAND ${target})
        set_tests_properties(${name} PROPERTIES
            LABELS ${label}
            COST 10
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
endfunction()

# A parallel run starts the costliest entries first: the whole-program runs under Xvfb take
# far longer than any shard, so they go before the rest instead of trailing at the end.
function(qv_schedule_long_tests)
    get_property(tests DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY TESTS)
    foreach(test ${tests})
        if(test MATCHES "^(program|e2e)_")
            set_tests_properties(${test} PROPERTIES COST 100)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} CALL qv_schedule_long_tests)
