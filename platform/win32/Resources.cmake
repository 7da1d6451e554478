# The Windows program's resources: MAINICON, made at build time from src/listes.xpm (one 32 x 32
# image in 16 colours), a VERSIONINFO with the project's version, and the application manifest.
# Included from the top-level CMakeLists.txt in a Windows build; listes_win32_resources(target)
# adds them to a program.

enable_language(RC)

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

configure_file(${CMAKE_CURRENT_LIST_DIR}/listes.manifest.in ${LISTES_MANIFEST_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/listes.rc.in ${LISTES_WIN32_RESOURCE_DIR}/listes.rc @ONLY)

# With Python alone, so that a build on Windows needs no image tools.
add_custom_command(OUTPUT ${LISTES_ICON_FILE}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/xpm2ico.py
        ${PROJECT_SOURCE_DIR}/src/listes.xpm ${LISTES_ICON_FILE}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/xpm2ico.py ${PROJECT_SOURCE_DIR}/src/listes.xpm
    COMMENT "Making the Windows icon"
    VERBATIM)
add_custom_target(listes_win32_icon DEPENDS ${LISTES_ICON_FILE})

# listes_win32_resources(TARGET): compiles the icon, the version and the manifest into TARGET.
function(listes_win32_resources target)
    set(rc ${LISTES_WIN32_RESOURCE_DIR}/listes.rc)
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
        OBJECT_DEPENDS "${LISTES_ICON_FILE};${LISTES_MANIFEST_FILE}")
    add_dependencies(${target} listes_win32_icon)
endfunction()
