# The web back end's part of the build, included by the top CMakeLists.txt once listes_core holds
# the shared sources and the back end's Native.h, Forms.cpp, StdCtrls.cpp and SystemFiles.cpp:
# the toolkit, the back end's other sources in listes_core, and the program with its page, made
# in the build folder: listes.html, the program as listes.js and listes.wasm, and the icon.

# The toolkit: the page's side of the layer, an emscripten JS library, for whatever links
# listes_core.
set(LISTES_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
target_link_options(listes_core INTERFACE "SHELL:--js-library ${LISTES_WEB_DIR}/dom.js")
set_property(TARGET listes_core APPEND PROPERTY INTERFACE_LINK_DEPENDS ${LISTES_WEB_DIR}/dom.js)

# The back end's other sources in listes_core: the page's side as C++ sees it, and the write
# of the POSIX systems for files.
target_sources(listes_core PRIVATE
    ${LISTES_WEB_DIR}/Dom.h
    ${PROJECT_SOURCE_DIR}/platform/PosixFiles.h ${PROJECT_SOURCE_DIR}/platform/PosixFiles.cpp)

# What the page reads of the program's memory to show its list: the layout and the record of
# allocations in C++, linked into the program (never the layer: it replaces operator new), and
# their reader, added to the program's script. Also for the suite that tests them.
set(LISTES_WEB_MEMORY ${LISTES_WEB_DIR}/Memory.h ${LISTES_WEB_DIR}/Memory.cpp)
function(listes_web_memory target)
    target_sources(${target} PRIVATE ${LISTES_WEB_MEMORY})
    target_link_options(${target} PRIVATE "SHELL:--post-js ${LISTES_WEB_DIR}/memory.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${LISTES_WEB_DIR}/memory.js)
endfunction()

# The program, with its page.
add_executable(listes src/main.cpp)
target_link_libraries(listes PRIVATE listes_core)
listes_web_memory(listes)
set_target_properties(listes PROPERTIES SUFFIX ".js")
# The HTML minifier of Debian's emscripten 3.1.6 cannot take our page, so the page is ours and
# emscripten makes only the script and the WebAssembly. The script defines createListes, which
# the page calls for each run of the program, a fresh instance each time, with the
# WebAssembly that the page fetched and compiled; the program's end runs its static
# destructors, which write standard output out.
target_link_options(listes PRIVATE
    -sENVIRONMENT=web -sFILESYSTEM=0 -sMODULARIZE=1 -sEXPORT_NAME=createListes
    -sEXIT_RUNTIME=1)

foreach(file listes.html listes.css listes-start.js listes-memoire.js listes-embed.html)
    configure_file(${LISTES_WEB_DIR}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/icons/listes.svg ${CMAKE_BINARY_DIR}/listes.svg
    COPYONLY)

# cmake --install: the files that a web server serves, side by side in one folder, with the
# example of a course page that shows the page in a frame.
install(FILES ${CMAKE_BINARY_DIR}/listes.html ${CMAKE_BINARY_DIR}/listes.css
    ${CMAKE_BINARY_DIR}/listes-start.js ${CMAKE_BINARY_DIR}/listes-memoire.js
    $<TARGET_FILE:listes>
    $<TARGET_FILE_DIR:listes>/listes.wasm ${CMAKE_BINARY_DIR}/listes.svg
    ${CMAKE_BINARY_DIR}/listes-embed.html DESTINATION .)
