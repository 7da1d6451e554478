# The Windows program's packages: cpack makes listes-<version>-win64.zip and
# listes-<version>-win64-setup.exe, an NSIS installer (listes.nsi), from what cmake --install puts
# in one folder: listes.exe, README.txt and LICENSE.txt. Included from the top-level CMakeLists.txt in a
# Windows build, after platform/win32/BackEnd.cmake.

# README and LICENSE as Windows' text editors read them: .txt, with CR LF.
set(LISTES_WINDOWS_TEXTS)
foreach(text README.md LICENSE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
    file(READ ${PROJECT_SOURCE_DIR}/${text} content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    get_filename_component(name ${text} NAME_WE)
    file(WRITE ${CMAKE_BINARY_DIR}/${name}.txt "${content}")
    list(APPEND LISTES_WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/${name}.txt)
endforeach()

install(TARGETS listes RUNTIME DESTINATION .)
install(FILES ${LISTES_WINDOWS_TEXTS} DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME listes)
set(CPACK_PACKAGE_VENDOR Listes)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "exercise a singly linked list of integers in a small window")
set(CPACK_PACKAGE_FILE_NAME listes-${PROJECT_VERSION}-win64)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/WindowsCPack.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt)
# The installer is our own script, listes.nsi, which CPack's NSIS generator runs through the short
# NSIS.template.in with what the build knows; a test may run makensis on it with other values
# first (-DLISTES_VERSION=...), as the defines below are only defaults.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_LISTES_NSIS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/listes.nsi)
set(CPACK_LISTES_NSIS_DEFINES ${CMAKE_BINARY_DIR}/listes-nsis.nsh)
# The publisher is the holder of the copyright, without its year.
string(REGEX REPLACE "^[0-9, -]+ " "" LISTES_PUBLISHER "${LISTES_COPYRIGHT}")
file(CONFIGURE OUTPUT ${CPACK_LISTES_NSIS_DEFINES} CONTENT [[
!define /ifndef LISTES_VERSION "@PROJECT_VERSION@"
!define /ifndef LISTES_VERSION_QUAD "@LISTES_VERSION_QUAD@"
!define /ifndef LISTES_PUBLISHER "@LISTES_PUBLISHER@"
!define /ifndef LISTES_COPYRIGHT "@LISTES_COPYRIGHT@"
!define /ifndef LISTES_ICON "@LISTES_ICON_FILE@"
]] @ONLY)
include(CPack)

# Checks of what ships, run on the Linux host of a cross build: the program's resources and
# imports, the zip, and the installer under Wine.
if(CMAKE_HOST_UNIX)
    set(checks ${CMAKE_CURRENT_LIST_DIR})
    add_test(NAME win_resources
        COMMAND Python3::Interpreter ${checks}/check_win_resources.py $<TARGET_FILE:listes>
            ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/src/listes.xpm)
    add_test(NAME win_imports
        COMMAND Python3::Interpreter ${checks}/check_win_imports.py ${CMAKE_OBJDUMP}
            $<TARGET_FILE:listes>)
    add_test(NAME win_zip
        COMMAND Python3::Interpreter ${checks}/check_win_zip.py ${CMAKE_BINARY_DIR}
            ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} ${CMAKE_OBJDUMP})
    # With tests/win32's driver, the installer's pages are gone through once too.
    set(driver)
    if(TARGET listes_driver)
        set(driver $<TARGET_FILE:listes_driver>)
    endif()
    add_test(NAME win_installer
        COMMAND Python3::Interpreter ${checks}/check_win_installer.py ${CMAKE_BINARY_DIR}
            ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/Testing/Temporary/win_installer ${driver})
    set_tests_properties(win_installer PROPERTIES TIMEOUT 300)
endif()
