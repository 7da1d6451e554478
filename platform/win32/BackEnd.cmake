# The Win32 back end's part of the build, included by the top CMakeLists.txt once listes_core
# holds the shared sources and the back end's Native.h, Forms.cpp, StdCtrls.cpp and
# SystemFiles.cpp: the toolkit, the back end's other sources in listes_core, and the program
# with its resources: MAINICON, made at build time from src/listes.xpm and the icon's drawings,
# a VERSIONINFO with the project's version, and the application manifest.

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

# MAINICON: the 32 x 32 image in 16 colours that the program has always carried, made from
# src/listes.xpm with Python alone, then the images of 16, 24, 32, 48 and 256 pixels in 32-bit
# colour rendered from the icon's drawings (cmake/Icons.cmake), the largest compressed as PNG,
# put together by icotool (Debian's package icoutils). Without rsvg-convert or icotool, as on a
# Windows machine without them, the icon is the 16-colour image alone.
include(${PROJECT_SOURCE_DIR}/cmake/Icons.cmake)
find_program(LISTES_ICOTOOL icotool)
set(legacy_icon ${LISTES_WIN32_RESOURCE_DIR}/listes-16-colours.ico)
add_custom_command(OUTPUT ${legacy_icon}
    COMMAND Python3::Interpreter ${LISTES_WIN32_DIR}/xpm2ico.py
        ${PROJECT_SOURCE_DIR}/src/listes.xpm ${legacy_icon}
    DEPENDS ${LISTES_WIN32_DIR}/xpm2ico.py ${PROJECT_SOURCE_DIR}/src/listes.xpm
    COMMENT "Making the icon's 16-colour image"
    VERBATIM)
if(LISTES_RSVG_CONVERT AND LISTES_ICOTOOL)
    set(icons ${LISTES_WIN32_RESOURCE_DIR}/icons)
    listes_icon_pngs(${icons} true_colour 16 24 32 48 256)
    list(POP_BACK true_colour largest)
    add_custom_command(OUTPUT ${LISTES_ICON_FILE}
        COMMAND ${LISTES_ICOTOOL} --extract --output ${icons}/listes-16-colours.png ${legacy_icon}
        COMMAND ${LISTES_ICOTOOL} --create --output ${LISTES_ICON_FILE}
            --bit-depth=4 ${icons}/listes-16-colours.png --bit-depth=32 ${true_colour}
            --raw=${largest}
        DEPENDS ${legacy_icon} ${true_colour} ${largest}
        COMMENT "Making the Windows icon"
        VERBATIM)
else()
    message(STATUS "rsvg-convert or icotool not found: the icon is its 16-colour image alone "
        "(Debian's packages librsvg2-bin and icoutils make the others)")
    add_custom_command(OUTPUT ${LISTES_ICON_FILE}
        COMMAND ${CMAKE_COMMAND} -E copy ${legacy_icon} ${LISTES_ICON_FILE}
        DEPENDS ${legacy_icon}
        VERBATIM)
endif()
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
