# The same bytes from every build of the same sources, wherever and whenever they are built: no
# path of the machine that builds them in the objects (the build id, which the linker computes
# from them, follows), and on Windows no time in the program's header. The packages take their
# times from SOURCE_DATE_EPOCH when it is set. Included by the top CMakeLists.txt.

if(MSVC OR EMSCRIPTEN)
    return()
endif()

add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}/=>")
if(MINGW)
    add_link_options(LINKER:--no-insert-timestamp)
endif()
