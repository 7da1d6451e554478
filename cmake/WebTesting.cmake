# Runs the tests of a WebAssembly build here, under Node.js: every test whose command is one
# of our targets runs as `node --no-experimental-fetch <target>.js`
# (CMAKE_CROSSCOMPILING_EMULATOR). Node's own fetch cannot read the .wasm beside the script
# from a file path, so it is turned off and the script reads the file itself. Included by the
# top CMakeLists.txt, before any target, in a build for the web.

find_program(LISTES_NODE NAMES node nodejs)
if(NOT LISTES_NODE)
    message(STATUS "Node.js not found: the tests of this build cannot run here")
    return()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${LISTES_NODE} --no-experimental-fetch)

# A suite run under Node: it sees the files of the system (so that it can read its corpus and
# write scratch files) and its exit code is the process's.
function(listes_node_suite target)
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
endfunction()
