# SPDX-License-Identifier: MIT
# How the Qt tests are registered with ctest.

# A Qt Test executable run by ctest on the offscreen platform.
function(ordanex_add_qt_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ordanex_ui ordanex_test_support Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_PLATFORMTHEME=")
endfunction()

# The same, run once at scale 1 and once at scale 2 (NAME_1x, NAME_2x).
function(ordanex_add_qt_test_at_scales name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ordanex_ui ordanex_test_support Qt6::Test)
    foreach(scale 1 2)
        add_test(NAME ${name}_${scale}x COMMAND ${name})
        set_tests_properties(${name}_${scale}x PROPERTIES TIMEOUT 120 ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;QT_QPA_PLATFORMTHEME=;QT_SCALE_FACTOR=${scale}")
    endforeach()
endfunction()

# A test executable run again on an X display of its own (scripts/on-xvfb.sh:
# Xvfb, openbox, an accessibility bus), as NAME; skipped, not failed, where
# those are missing.
function(ordanex_add_xcb_test name target)
    add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/on-xvfb.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endfunction()
