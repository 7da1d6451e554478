# Runs the tests of a Windows cross build here, under Wine: every test whose command is one of
# our targets runs through tests/e2e/windows/wine-run (CMAKE_CROSSCOMPILING_EMULATOR), in one
# Wine prefix under the build tree. Included by the top CMakeLists.txt, before any target, when
# cross-compiling for Windows.
#
# The prefix is made once, by the test wine_prefix_setup (wineboot -i, 10 to 20 s, skipped when
# the prefix is there), which also starts its server persistent (wineserver -p) so that each
# program starts in a fraction of a second; wine_prefix_cleanup stops the server at the end of
# the run. A directory that adds Wine tests calls listes_wine_tests() once, anywhere in it:
# its tests then require the prefix, run one at a time (the 192-DPI case restarts the server)
# and see no X display of the developer's (the suites that need one start their own).

# Without Wine the build is made all the same, and its tests cannot run here.
find_program(LISTES_WINE wine)
find_program(LISTES_WINESERVER wineserver)
if(NOT LISTES_WINE OR NOT LISTES_WINESERVER)
    message(STATUS "Wine not found: the Windows tests of this build cannot run here")
    return()
endif()

set(LISTES_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH
    "The Wine prefix that the tests of this build run in")
set(LISTES_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../tests/e2e/windows/wine-run)
cmake_path(NORMAL_PATH LISTES_WINE_RUN)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LISTES_WINE_RUN} ${LISTES_WINEPREFIX})

# Marks the tests of the calling directory as Wine tests, once the directory has added them;
# the first call also adds the fixture's two tests.
function(listes_wine_tests)
    get_property(fixture GLOBAL PROPERTY LISTES_WINE_FIXTURE)
    if(NOT fixture)
        set_property(GLOBAL PROPERTY LISTES_WINE_FIXTURE ON)
        add_test(NAME wine_prefix_setup
            COMMAND ${LISTES_WINE_RUN} ${LISTES_WINEPREFIX} --setup)
        add_test(NAME wine_prefix_cleanup
            COMMAND ${LISTES_WINE_RUN} ${LISTES_WINEPREFIX} --cleanup)
        set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix
            TIMEOUT 180)
        set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_prefix
            TIMEOUT 60)
    endif()
    cmake_language(DEFER CALL _listes_mark_wine_tests)
endfunction()

function(_listes_mark_wine_tests)
    get_directory_property(tests TESTS)
    list(REMOVE_ITEM tests wine_prefix_setup wine_prefix_cleanup)
    if(tests)
        set_property(TEST ${tests} APPEND PROPERTY FIXTURES_REQUIRED wine_prefix)
    endif()
    list(APPEND tests wine_prefix_setup wine_prefix_cleanup)
    foreach(test IN LISTS tests)
        if(TEST ${test})
            set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK wine_prefix)
            set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION DISPLAY=unset:)
        endif()
    endforeach()
endfunction()
