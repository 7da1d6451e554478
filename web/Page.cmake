# The page that hosts the program in a build for the web, included by the top CMakeLists.txt
# after the web back end has made the program (listes.js and listes.wasm): the page's files in
# the build folder, the seam that shows it the list's memory, and cmake --install.

set(LISTES_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR})

# The files that make the page, side by side in one folder, the one list of them: the page,
# its style, its scripts, the program, the icon, and the example of a course page that shows
# the page in a frame. Everything else takes them from here: the page's own sentence for a
# page whose scripts cannot run (every file but the page and the example), the README of the
# web zip, cmake --install, which makes the zip's folder, and page-files.txt in the build
# folder for bench/web_size.
set(LISTES_PAGE_FILES listes.html listes.css listes-start.js listes-memoire.js listes-pas.js
    listes.js listes.wasm listes.svg listes-embed.html)
set(LISTES_PAGE_EXAMPLE listes-embed.html)
# The traced program of step mode (Trace.cmake), served beside the page and fetched only in
# step mode: installed with it, named apart in its README and weighed apart by bench/web_size
# (trace-files.txt).
set(LISTES_TRACE_FILES listes-trace.js listes-trace.wasm listes-trace.json)

# What the page reads of the program's memory to show its list: the layout and the record of
# allocations in C++, linked into the program (never the layer: it replaces operator new), and
# their reader, added to the program's script. Also for the suite that tests them.
function(listes_web_memory target)
    target_sources(${target} PRIVATE ${LISTES_PAGE_DIR}/Memory.h ${LISTES_PAGE_DIR}/Memory.cpp)
    target_include_directories(${target} PRIVATE ${LISTES_PAGE_DIR})
    target_link_options(${target} PRIVATE "SHELL:--post-js ${LISTES_PAGE_DIR}/memory.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${LISTES_PAGE_DIR}/memory.js)
endfunction()
listes_web_memory(listes)

# listes_page_sentence(OUT AND FILE...): "a, b AND c" in OUT.
function(listes_page_sentence out and)
    set(files ${ARGN})
    list(POP_BACK files last)
    list(JOIN files ", " sentence)
    set(${out} "${sentence} ${and} ${last}" PARENT_SCOPE)
endfunction()

# The files that must stand beside listes.html, as the page names them.
set(beside ${LISTES_PAGE_FILES})
list(REMOVE_ITEM beside listes.html ${LISTES_PAGE_EXAMPLE})
listes_page_sentence(LISTES_PAGE_BESIDE et ${beside})
# The page and its style, with the web back end's markup and style of the forms taken in.
file(READ ${LISTES_WEB_DOM_MARKUP} LISTES_DOM_MARKUP)
file(READ ${LISTES_WEB_DOM_STYLE} LISTES_DOM_STYLE)
string(STRIP "${LISTES_DOM_MARKUP}" LISTES_DOM_MARKUP)
string(STRIP "${LISTES_DOM_STYLE}" LISTES_DOM_STYLE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${LISTES_WEB_DOM_MARKUP} ${LISTES_WEB_DOM_STYLE})
configure_file(${LISTES_PAGE_DIR}/listes.html ${CMAKE_BINARY_DIR}/listes.html @ONLY)
configure_file(${LISTES_PAGE_DIR}/listes.css ${CMAKE_BINARY_DIR}/listes.css @ONLY)

# The README of the web zip, which names the page's files, then the example.
set(page ${LISTES_PAGE_FILES})
list(REMOVE_ITEM page ${LISTES_PAGE_EXAMPLE})
listes_page_sentence(LISTES_PAGE_FR et ${page})
listes_page_sentence(LISTES_PAGE_EN and ${page})
listes_page_sentence(LISTES_TRACE_FR et ${LISTES_TRACE_FILES})
listes_page_sentence(LISTES_TRACE_EN and ${LISTES_TRACE_FILES})
configure_file(${PROJECT_SOURCE_DIR}/packaging/README-web.txt ${CMAKE_BINARY_DIR}/README-web.txt
    @ONLY)

set(page_paths)
foreach(file IN LISTS LISTES_PAGE_FILES)
    if(file STREQUAL "listes.js")
        list(APPEND page_paths $<TARGET_FILE:listes>)
    elseif(file STREQUAL "listes.wasm")
        list(APPEND page_paths $<TARGET_FILE_DIR:listes>/listes.wasm)
    elseif(file STREQUAL "listes.svg")
        configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/listes.svg ${CMAKE_BINARY_DIR}/${file}
            COPYONLY)
        list(APPEND page_paths ${CMAKE_BINARY_DIR}/${file})
    else()
        if(NOT file MATCHES "^listes\\.(html|css)$")
            configure_file(${LISTES_PAGE_DIR}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
        endif()
        list(APPEND page_paths ${CMAKE_BINARY_DIR}/${file})
    endif()
endforeach()
list(JOIN LISTES_PAGE_FILES "\n" page_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/page-files.txt CONTENT "${page_list}\n")
list(JOIN LISTES_TRACE_FILES "\n" trace_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/trace-files.txt CONTENT "${trace_list}\n")

# cmake --install: the files that a web server serves, side by side in one folder, with the
# README on serving them (packaging/README-web.txt), as the web zip of tools/release has them.
install(FILES ${page_paths} DESTINATION .)
list(TRANSFORM LISTES_TRACE_FILES PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE trace_paths)
install(FILES ${trace_paths} DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/README-web.txt DESTINATION . RENAME README.txt)

# The web zip, made from that folder as tools/release makes it: its README names every file.
add_test(NAME web_zip COMMAND ${Python3_EXECUTABLE} -B
    ${PROJECT_SOURCE_DIR}/tests/packaging/check_web_zip.py ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})

# The traced build for the page's step mode (Trace.cmake).
include(${LISTES_PAGE_DIR}/Trace.cmake)
listes_traced_program(listes_trace ${PROJECT_SOURCE_DIR}/src/Chaines.cpp ${CMAKE_BINARY_DIR})
