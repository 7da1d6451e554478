# The web back end's part of the build, included by the top CMakeLists.txt once listes_core holds
# the shared sources and the back end's Native.h, Forms.cpp, StdCtrls.cpp and SystemFiles.cpp:
# the toolkit, the back end's other sources in listes_core, and the program as listes.js and
# listes.wasm in the build folder. The page that hosts it is web/Page.cmake's; what passes
# between them is Page.md.

# The toolkit: the page's side of the layer, an emscripten JS library, for whatever links
# listes_core.
set(LISTES_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
target_link_options(listes_core INTERFACE "SHELL:--js-library ${LISTES_WEB_DIR}/dom.js")
set_property(TARGET listes_core APPEND PROPERTY INTERFACE_LINK_DEPENDS ${LISTES_WEB_DIR}/dom.js)

# The markup and the style of the forms and the error box, which the page takes into its own
# (Page.md).
set(LISTES_WEB_DOM_MARKUP ${LISTES_WEB_DIR}/dom.html)
set(LISTES_WEB_DOM_STYLE ${LISTES_WEB_DIR}/dom.css)

# The back end's other sources in listes_core: the page's side as C++ sees it, and the write
# of the POSIX systems for files.
target_sources(listes_core PRIVATE
    ${LISTES_WEB_DIR}/Dom.h ${LISTES_WEB_DIR}/Page.md ${LISTES_WEB_DOM_MARKUP}
    ${LISTES_WEB_DOM_STYLE}
    ${PROJECT_SOURCE_DIR}/platform/PosixFiles.h ${PROJECT_SOURCE_DIR}/platform/PosixFiles.cpp)

# The program. The HTML minifier of Debian's emscripten 3.1.6 cannot take a page, so the page
# is the host's and emscripten makes only the script and the WebAssembly. The script defines
# createListes, which the page calls for each run of the program, a fresh instance each time,
# with the WebAssembly that the page fetched and compiled; the program's end runs its static
# destructors, which write standard output out.
add_executable(listes src/main.cpp)
target_link_libraries(listes PRIVATE listes_core)
set_target_properties(listes PROPERTIES SUFFIX ".js")
target_link_options(listes PRIVATE
    -sENVIRONMENT=web -sFILESYSTEM=0 -sMODULARIZE=1 -sEXPORT_NAME=createListes
    -sEXIT_RUNTIME=1)
