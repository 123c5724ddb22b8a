# SPDX-License-Identifier: MIT
# How the tests are registered with ctest.

# One scale for every deadline of the suite: ctest's time limits, the Qt
# tests' waits, the desktop starter's and the end-to-end tests' deadlines.
# A sanitizer build or an emulated architecture takes longer; a whole
# number, from the environment's ORDANEX_TIME_SCALE unless set here.
if(DEFINED ENV{ORDANEX_TIME_SCALE} AND NOT "$ENV{ORDANEX_TIME_SCALE}" STREQUAL "")
    set(ordanex_time_scale_default "$ENV{ORDANEX_TIME_SCALE}")
else()
    set(ordanex_time_scale_default 1)
endif()
set(ORDANEX_TIME_SCALE "${ordanex_time_scale_default}" CACHE STRING
    "How many times longer than a release build on a desktop the tests may take (a whole number)")
if(NOT ORDANEX_TIME_SCALE MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "ORDANEX_TIME_SCALE must be a whole number from 1 up, not '${ORDANEX_TIME_SCALE}'")
endif()

# Gives test its time limit, seconds at scale 1, and tells the test both its
# scale and its whole limit, so that its own waits can use all of it (the
# desktop starter waits for a slow part up to the test's limit).
function(ordanex_test_deadline test seconds)
    math(EXPR limit "${seconds} * ${ORDANEX_TIME_SCALE}")
    set_property(TEST ${test} PROPERTY TIMEOUT ${limit})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        "ORDANEX_TIME_SCALE=${ORDANEX_TIME_SCALE}" "ORDANEX_TEST_TIMEOUT=${limit}")
endfunction()

# A Qt Test executable run by ctest on the offscreen platform.
function(ordanex_add_qt_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ordanex_ui ordanex_test_support Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_PLATFORMTHEME=")
    ordanex_test_deadline(${name} 120)
endfunction()

# The same, run once at scale 1 and once at scale 2 (NAME_1x, NAME_2x).
function(ordanex_add_qt_test_at_scales name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ordanex_ui ordanex_test_support Qt6::Test)
    foreach(scale 1 2)
        add_test(NAME ${name}_${scale}x COMMAND ${name})
        set_tests_properties(${name}_${scale}x PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;QT_QPA_PLATFORMTHEME=;QT_SCALE_FACTOR=${scale}")
        ordanex_test_deadline(${name}_${scale}x 120)
    endforeach()
endfunction()

# A test executable run again on a desktop of its own (scripts/on-xvfb.sh:
# Xvfb, openbox, the buses), as NAME; skipped, not failed, where its tools
# are missing.
function(ordanex_add_xcb_test name target)
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/on-xvfb.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    ordanex_test_deadline(${name} 120)
endfunction()
