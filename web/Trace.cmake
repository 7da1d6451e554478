# The traced build of the program, for the page's step mode: the same sources as listes, built
# without optimisation and with debugging information so that each access keeps its line, then
# every load and store instrumented after the link (binaryen's wasm-opt --instrument-memory).
# The same run of wasm-opt prints the instrumented module, from which trace_sites.py makes the
# table of each access site's function and line: the site numbers hold for that one file. The
# debugging information of the objects linked into it gives the same table each function's
# pointers to cells and where its frame keeps them, and so the stores that write them. The
# file itself keeps no names and no source map: the recorder knows functions by their index.
# The recorder (trace.js) goes into the traced program's script; the page fetches both only
# when step mode is turned on. Included by web/Page.cmake.

find_program(LISTES_WASM_OPT NAMES wasm-opt REQUIRED)
# The LLVM that emscripten compiles with reads its debugging information back.
find_program(LISTES_DWARFDUMP NAMES llvm-dwarfdump llvm-dwarfdump-14 REQUIRED)
find_program(LISTES_CXXFILT NAMES llvm-cxxfilt llvm-cxxfilt-14 REQUIRED)

# listes_traced_program(TARGET CHAINES DIR): listes-trace.js, listes-trace.wasm and
# listes-trace.json in DIR, the program built from the sources of listes with CHAINES in place
# of src/Chaines.cpp; its script defines createListesTrace.
function(listes_traced_program name chaines dir)
    get_target_property(relative listes_core SOURCES)
    set(sources)
    foreach(source IN LISTS relative)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        if(source STREQUAL "${PROJECT_SOURCE_DIR}/src/Chaines.cpp")
            set(source ${chaines})
        endif()
        list(APPEND sources ${source})
    endforeach()
    add_library(${name}_core STATIC EXCLUDE_FROM_ALL ${sources} ${PROJECT_SOURCE_DIR}/src/main.cpp)
    target_include_directories(${name}_core PUBLIC
        $<TARGET_PROPERTY:listes_core,INCLUDE_DIRECTORIES>)
    target_compile_options(${name}_core PRIVATE -O0 -g)
    add_dependencies(${name}_core listes_core)

    # Linked apart, then instrumented into DIR under the name that its script loads.
    set(linked ${CMAKE_CURRENT_BINARY_DIR}/${name}-linked)
    add_executable(${name}_linked ${LISTES_PAGE_DIR}/Memory.cpp)
    set_target_properties(${name}_linked PROPERTIES OUTPUT_NAME listes-trace SUFFIX ".js"
        RUNTIME_OUTPUT_DIRECTORY ${linked})
    target_include_directories(${name}_linked PRIVATE ${LISTES_PAGE_DIR})
    target_compile_options(${name}_linked PRIVATE -O0 -g)
    target_link_libraries(${name}_linked PRIVATE ${name}_core)
    target_link_options(${name}_linked PRIVATE
        -O0 -gsource-map
        "SHELL:--js-library ${LISTES_WEB_DIR}/dom.js"
        "SHELL:--post-js ${LISTES_PAGE_DIR}/memory.js"
        "SHELL:--pre-js ${LISTES_PAGE_DIR}/trace.js"
        -sENVIRONMENT=web -sFILESYSTEM=0 -sMODULARIZE=1 -sEXPORT_NAME=createListesTrace
        -sEXIT_RUNTIME=1)
    set_property(TARGET ${name}_linked APPEND PROPERTY LINK_DEPENDS
        ${LISTES_WEB_DIR}/dom.js ${LISTES_PAGE_DIR}/memory.js ${LISTES_PAGE_DIR}/trace.js)

    set(out ${dir}/listes-trace)
    add_custom_command(OUTPUT ${out}.js ${out}.wasm ${out}.json
        COMMAND ${LISTES_WASM_OPT} ${linked}/listes-trace.wasm
            --input-source-map ${linked}/listes-trace.wasm.map
            --instrument-memory --print --strip-debug -o ${out}.wasm > ${linked}/listes-trace.wat
        COMMAND ${Python3_EXECUTABLE} -B ${LISTES_PAGE_DIR}/trace_sites.py ${linked}/listes-trace.wat
            ${out}.json ${PROJECT_SOURCE_DIR}/src ${chaines}
            --objects "$<TARGET_OBJECTS:${name}_core>"
            --dwarfdump ${LISTES_DWARFDUMP} --demangler ${LISTES_CXXFILT}
        COMMAND ${CMAKE_COMMAND} -E copy ${linked}/listes-trace.js ${out}.js
        DEPENDS ${name}_linked ${LISTES_PAGE_DIR}/trace_sites.py
        COMMENT "Instrumenting the loads and stores of ${out}.wasm"
        VERBATIM COMMAND_EXPAND_LISTS)
    add_custom_target(${name} ALL DEPENDS ${out}.js ${out}.wasm ${out}.json)
endfunction()
