# The whole program as a player meets it: every tests/e2e/*_e2e.sh is one CTest entry
# (label e2e), run under its own Xvfb with its own home, seed and fixed frame step. Each script
# gets the program, the leak checker's suppressions, the loopback lobby server, the data
# folder and the source tree.
file(GLOB qv_e2e_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/*_e2e.sh)
foreach(script ${qv_e2e_scripts})
    get_filename_component(stem ${script} NAME_WE)
    string(REGEX REPLACE "_e2e$" "" name ${stem})
    add_test(NAME e2e_${name}
        COMMAND bash ${script} $<TARGET_FILE:quilvarine> ${QV_LSAN_SUPPRESSIONS}
            $<TARGET_FILE:qv_loopback_lobby> ${QV_DATA_FOLDER} ${CMAKE_SOURCE_DIR})
    set_tests_properties(e2e_${name} PROPERTIES LABELS "e2e;gl" TIMEOUT 900)
endforeach()

# The tutorial runs play the headless runner's course files: this turns one into the program's
# input script. It sits next to the program, where the runs find it.
add_executable(qv_course_script ${CMAKE_CURRENT_SOURCE_DIR}/e2e/course_script_main.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tutorial/support/course_file.cpp)
target_include_directories(qv_course_script PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tutorial)
target_link_libraries(qv_course_script PRIVATE tutorial)
set_target_properties(qv_course_script PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# Pixel checks on the runs' screenshots, also next to the program.
add_executable(qv_pixel_probe ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pixel_probe_main.cpp)
target_link_libraries(qv_pixel_probe PRIVATE image)
set_target_properties(qv_pixel_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
