# The same bytes from every build of the same sources, wherever and whenever they are built: no
# path of the machine that builds them in the objects (the build id, which the linker computes
# from them, follows), and on Windows no time in the program's header. The packages carry the
# time of the last commit, or SOURCE_DATE_EPOCH when it is set, in place of the time of the
# build: LISTES_SOURCE_DATE_EPOCH; sources without their history, the time of the release notes'
# newest entry. Included by the top CMakeLists.txt.

if(MSVC OR EMSCRIPTEN)
    return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/ChangelogTime.cmake)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(LISTES_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    # Only this tree's own history: an export unpacked inside another clone has none.
    if(Git_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE LISTES_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # Configured again at each commit or checkout.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                --git-path logs/HEAD
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(EXISTS "${head_log}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
        endif()
    endif()
    if(NOT LISTES_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        # Sources without their history: the time of the release notes' newest entry.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/packaging/changelog)
        listes_changelog_time(${PROJECT_SOURCE_DIR}/packaging/changelog
            LISTES_SOURCE_DATE_EPOCH)
        message(STATUS "No git history: the packages carry the time of the release notes' "
            "newest entry, ${LISTES_SOURCE_DATE_EPOCH}")
    endif()
endif()
# cpack runs this before it installs anything: strip and the archives' writers then read
# SOURCE_DATE_EPOCH, and the zip's times, which are local times, are those of UTC.
file(WRITE ${CMAKE_BINARY_DIR}/listes-source-date.cmake
    "set(ENV{SOURCE_DATE_EPOCH} ${LISTES_SOURCE_DATE_EPOCH})\nset(ENV{TZ} UTC)\n")
set(CPACK_INSTALL_SCRIPTS ${CMAKE_BINARY_DIR}/listes-source-date.cmake)
add_test(NAME changelog_time
    COMMAND sh ${PROJECT_SOURCE_DIR}/tests/packaging/check_changelog_time.sh
        ${CMAKE_CURRENT_LIST_DIR}/ChangelogTime.cmake)


add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
if(MINGW)
    add_link_options(LINKER:--no-insert-timestamp)
endif()
