# The hardening that Debian's own packages get, for every program built here for Linux or
# Windows: position-independent executables, a stack protector, and on Linux checked string and
# memory functions, stack-clash protection, control-flow protection and a read-only relocation
# table bound at start-up. Included by the top CMakeLists.txt, after the sanitizer option.

include(CheckPIESupported)

if(EMSCRIPTEN OR MSVC)
    return()
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

add_compile_options(-fstack-protector-strong)
if(WIN32)
    # mingw-w64 links its stack-protector library statically with the rest; its linker keeps
    # DYNAMIC_BASE, NX_COMPAT and HIGH_ENTROPY_VA on by default.
    add_link_options(-fstack-protector-strong)
    return()
endif()

add_compile_options(-fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    add_compile_options(-fcf-protection)
endif()
add_link_options(LINKER:-z,relro,-z,now)
# The checked functions need the optimiser, and the sanitizers and the fuzzer intercept the
# same functions themselves. LISTES_FORTIFIED says, as a generator expression (1 or 0), whether
# the build type being built has them, for the checks of the packaged program.
if(NOT LISTES_SANITIZED AND NOT LISTES_FUZZ)
    set(LISTES_FORTIFIED "$<NOT:$<CONFIG:Debug>>")
    add_compile_options($<${LISTES_FORTIFIED}:-U_FORTIFY_SOURCE>
        $<${LISTES_FORTIFIED}:-D_FORTIFY_SOURCE=2>)
else()
    set(LISTES_FORTIFIED 0)
endif()
