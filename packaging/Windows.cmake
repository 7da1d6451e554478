# The Windows program's packages: cpack makes listes-<version>-win64.zip and
# listes-<version>-win64-setup.exe, an NSIS installer, from what cmake --install puts in one
# folder: listes.exe, README.txt and LICENSE.txt. Included from the top-level CMakeLists.txt in a
# Windows build, after platform/win32/BackEnd.cmake.

# The user's README (packaging/README-windows.txt, in French and English) and LICENSE as
# Windows' text editors read them, Notepad of older Windows included: .txt, UTF-8 with a
# byte-order mark, CR LF line ends.
set(LISTES_WINDOWS_TEXTS)
string(ASCII 239 187 191 byte_order_mark)
foreach(text packaging/README-windows.txt LICENSE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${text})
    file(READ ${PROJECT_SOURCE_DIR}/${text} content)
    string(CONFIGURE "${content}" content @ONLY)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(REPLACE "\n" "\r\n" content "${content}")
    if(text STREQUAL "LICENSE")
        set(name LICENSE.txt)
    else()
        set(name README.txt)
        set(content "${byte_order_mark}${content}")
    endif()
    file(WRITE ${CMAKE_BINARY_DIR}/${name} "${content}")
    list(APPEND LISTES_WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/${name})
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
set(CPACK_PACKAGE_INSTALL_DIRECTORY Listes)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Listes)
# A Start-menu shortcut "Listes" to listes.exe, which lies in the installation folder itself.
set(CPACK_PACKAGE_EXECUTABLES listes Listes)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# Our copy of CPack's NSIS template, which makes a 64-bit installer.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_NSIS_PACKAGE_NAME Listes)
set(CPACK_NSIS_DISPLAY_NAME Listes)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${LISTES_ICON_FILE})
set(CPACK_NSIS_MUI_UNIICON ${LISTES_ICON_FILE})
set(CPACK_NSIS_INSTALLED_ICON_NAME listes.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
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
    add_test(NAME win_installer
        COMMAND Python3::Interpreter ${checks}/check_win_installer.py ${CMAKE_BINARY_DIR}
            ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/Testing/Temporary/win_installer)
    set_tests_properties(win_installer PROPERTIES TIMEOUT 300)
endif()
