# The Windows program's packages: cpack makes listes-<version>-win64.zip and
# listes-<version>-win64-setup.exe, an NSIS installer (listes.nsi), from what cmake --install puts
# in one folder: listes.exe, README.txt and LICENSE.txt. Included from the top-level CMakeLists.txt in a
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

# ---- The MSI, and the same bytes from the same sources ----------------------------------------
# Every build of one commit gives the same listes.exe, zip, installer and MSI, wherever and
# whenever it is made (cmake/Reproducible.cmake): the compiler maps the source and build folders
# away, the linker stamps no time, and the packages carry the time of the last commit,
# SOURCE_DATE_EPOCH, in place of the time of the build: strip puts it in listes.exe's header,
# CPack on the files of the zip, make_msi.py in the MSI; makensis keeps no file's time
# (listes.nsi).

# listes-<version>-win64.msi, made with wixl (Debian's package wixl, from msitools) by every
# build: per machine, under Program Files\Listes, with one Start-menu shortcut (listes.wxs).
# msibuild (Debian's package msitools) adds the dialogs, which wixl cannot make.
find_program(LISTES_WIXL wixl)
find_program(LISTES_MSIBUILD msibuild)
if(LISTES_WIXL AND LISTES_MSIBUILD)
    set(LISTES_MSI ${CMAKE_BINARY_DIR}/listes-${PROJECT_VERSION}-win64.msi)
    # Without --version and the output: the MSI's test makes a newer one with it.
    set(LISTES_MAKE_MSI ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_msi.py
        --wixl ${LISTES_WIXL} --msibuild ${LISTES_MSIBUILD} --strip ${CMAKE_STRIP}
        --wxs ${CMAKE_CURRENT_LIST_DIR}/listes.wxs
        --manufacturer ${LISTES_PUBLISHER} --epoch ${LISTES_SOURCE_DATE_EPOCH}
        --program $<TARGET_FILE:listes> --icon ${LISTES_ICON_FILE}
        --text ${CMAKE_BINARY_DIR}/README.txt --text ${CMAKE_BINARY_DIR}/LICENSE.txt)
    add_custom_command(OUTPUT ${LISTES_MSI}
        COMMAND ${LISTES_MAKE_MSI} --version ${PROJECT_VERSION} ${LISTES_MSI}
        DEPENDS listes ${CMAKE_CURRENT_LIST_DIR}/make_msi.py ${CMAKE_CURRENT_LIST_DIR}/listes.wxs
            ${LISTES_ICON_FILE} ${LISTES_WINDOWS_TEXTS}
        COMMENT "Making listes-${PROJECT_VERSION}-win64.msi"
        VERBATIM)
    add_custom_target(listes_msi ALL DEPENDS ${LISTES_MSI})
    if(CMAKE_HOST_UNIX AND LISTES_WINEPREFIX)
        # Python itself, not through Wine (the emulator of every test command that is a target).
        add_test(NAME windows_msi
            COMMAND ${Python3_EXECUTABLE} -B ${PROJECT_SOURCE_DIR}/tests/packaging/check_win_msi.py
                --msi ${LISTES_MSI} --version ${PROJECT_VERSION} --prefix ${LISTES_WINEPREFIX}
                --wxs ${CMAKE_CURRENT_LIST_DIR}/listes.wxs
                --work ${CMAKE_BINARY_DIR}/Testing/Temporary/windows_msi -- ${LISTES_MAKE_MSI})
        # In the build's Wine prefix, like the program's own tests under Wine.
        set_tests_properties(windows_msi PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wine_prefix
            RESOURCE_LOCK wine_prefix ENVIRONMENT_MODIFICATION DISPLAY=unset:)
    endif()
else()
    message(STATUS "wixl or msibuild not found: no MSI (Debian's packages wixl and msitools "
        "make it)")
endif()
# ---- end of the MSI's block -------------------------------------------------------------------

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME listes)
set(CPACK_PACKAGE_VENDOR ${LISTES_PUBLISHER})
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
# The installer refuses to install beside the MSI, which it finds by its upgrade code, kept in
# listes.wxs alone.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/listes.wxs)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/listes.wxs upgrade_code
    REGEX "UpgradeCode=\"[0-9A-F-]+\"")
string(REGEX MATCH "[0-9A-F]+-[0-9A-F-]+" LISTES_MSI_UPGRADE_CODE "${upgrade_code}")
file(CONFIGURE OUTPUT ${CPACK_LISTES_NSIS_DEFINES} CONTENT [[
!define /ifndef LISTES_VERSION "@PROJECT_VERSION@"
!define /ifndef LISTES_VERSION_QUAD "@LISTES_VERSION_QUAD@"
!define /ifndef LISTES_PUBLISHER "@LISTES_PUBLISHER@"
!define /ifndef LISTES_COPYRIGHT "@LISTES_COPYRIGHT@"
!define /ifndef LISTES_ICON "@LISTES_ICON_FILE@"
!define /ifndef LISTES_MSI_UPGRADE_CODE "@LISTES_MSI_UPGRADE_CODE@"
]] @ONLY)
include(CPack)

# Checks of what ships, run on the Linux host of a cross build: the program's resources and
# imports, the zip, and the installer under Wine. Python itself, not Python3::Interpreter: CTest
# would start that target through Wine, the emulator of every test command that is a target,
# and Wine loses the exit code of a Linux program, so that a failing check passed.
if(CMAKE_HOST_UNIX)
    set(checks ${PROJECT_SOURCE_DIR}/tests/packaging)
    # The four parts that the version resource must give, written out apart from the rule
    # that makes them (platform/win32/BackEnd.cmake): a release changes them with the version.
    add_test(NAME windows_resources
        COMMAND ${Python3_EXECUTABLE} ${checks}/check_win_resources.py $<TARGET_FILE:listes>
            ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/src/listes.xpm 1.0.0.0
            ${PROJECT_SOURCE_DIR}/docs/listes-icon-16.png)
    add_test(NAME windows_imports
        COMMAND ${Python3_EXECUTABLE} ${checks}/check_win_imports.py ${CMAKE_OBJDUMP}
            $<TARGET_FILE:listes>)
    add_test(NAME windows_zip
        COMMAND ${Python3_EXECUTABLE} ${checks}/check_win_zip.py ${CMAKE_BINARY_DIR}
            ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} ${CMAKE_OBJDUMP})
    # With the Windows end-to-end tests' driver, the installer's pages are gone through once too.
    set(driver)
    if(TARGET listes_driver)
        set(driver $<TARGET_FILE:listes_driver>)
    endif()
    add_test(NAME windows_installer
        COMMAND ${Python3_EXECUTABLE} -B ${checks}/check_win_installer.py ${CMAKE_BINARY_DIR}
            ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/Testing/Temporary/windows_installer ${driver})
    set_tests_properties(windows_installer PROPERTIES TIMEOUT 600
        ENVIRONMENT PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/e2e:${PROJECT_SOURCE_DIR}/platform)
endif()
