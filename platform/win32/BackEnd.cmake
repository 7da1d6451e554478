# The Win32 back end's part of the build, included by the top CMakeLists.txt once listes_core
# holds the shared sources and the back end's Native.h, Forms.cpp, StdCtrls.cpp and
# SystemFiles.cpp: the toolkit, the back end's other sources in listes_core, and the program
# with its resources: MAINICON, made at build time from src/listes.xpm (one 32 x 32 image in 16
# colours), a VERSIONINFO with the project's version, and the application manifest.

# The toolkit: the system's wide-character API and libraries, and its resource compiler.
enable_language(RC)
target_compile_definitions(listes_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# uuid before oleacc, or IID_IAccessible resolves to the wrong bytes.
target_link_libraries(listes_core PUBLIC user32 gdi32 comctl32 ole32 oleaut32 uuid oleacc)

# The back end's other sources in listes_core: UTF-8 to UTF-16 and back, and the edit box's
# accessible object.
set(LISTES_WIN32_DIR ${CMAKE_CURRENT_LIST_DIR})
target_sources(listes_core PRIVATE
    ${LISTES_WIN32_DIR}/WideText.h ${LISTES_WIN32_DIR}/WideText.cpp
    ${LISTES_WIN32_DIR}/NamedAccessible.h ${LISTES_WIN32_DIR}/NamedAccessible.cpp)

# The program, with its resources.
set(LISTES_WIN32_RESOURCE_DIR ${CMAKE_BINARY_DIR}/win32)
set(LISTES_ICON_FILE ${LISTES_WIN32_RESOURCE_DIR}/listes.ico)
set(LISTES_MANIFEST_FILE ${LISTES_WIN32_RESOURCE_DIR}/listes.manifest)

# The version in the two forms that Windows wants: 1,0,0,0 in the binary part, 1.0.0.0 in the
# manifest.
set(version_parts)
foreach(part MAJOR MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
        list(APPEND version_parts 0)
    else()
        list(APPEND version_parts ${PROJECT_VERSION_${part}})
    endif()
endforeach()
list(JOIN version_parts "," LISTES_VERSION_COMMAS)
list(JOIN version_parts "." LISTES_VERSION_QUAD)

configure_file(${LISTES_WIN32_DIR}/listes.manifest.in ${LISTES_MANIFEST_FILE} @ONLY)
configure_file(${LISTES_WIN32_DIR}/listes.rc.in ${LISTES_WIN32_RESOURCE_DIR}/listes.rc @ONLY)

# With Python alone, so that a build on Windows needs no image tools.
add_custom_command(OUTPUT ${LISTES_ICON_FILE}
    COMMAND Python3::Interpreter ${LISTES_WIN32_DIR}/xpm2ico.py
        ${PROJECT_SOURCE_DIR}/src/listes.xpm ${LISTES_ICON_FILE}
    DEPENDS ${LISTES_WIN32_DIR}/xpm2ico.py ${PROJECT_SOURCE_DIR}/src/listes.xpm
    COMMENT "Making the Windows icon"
    VERBATIM)
add_custom_target(listes_win32_icon DEPENDS ${LISTES_ICON_FILE})

add_executable(listes WIN32 src/main.cpp)
target_link_libraries(listes PRIVATE listes_core)
set(rc ${LISTES_WIN32_RESOURCE_DIR}/listes.rc)
target_sources(listes PRIVATE ${rc})
set_source_files_properties(${rc} PROPERTIES
    OBJECT_DEPENDS "${LISTES_ICON_FILE};${LISTES_MANIFEST_FILE}")
add_dependencies(listes listes_win32_icon)
# A windowed program whose entry is main, as on every other system; its manifest is the one in
# its resources.
if(MSVC)
    target_link_options(listes PRIVATE /ENTRY:mainCRTStartup /MANIFEST:NO)
endif()
