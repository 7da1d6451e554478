# Installation as a desktop program, and the Debian package made from it.
# Included from the top-level CMakeLists.txt.

include(GNUInstallDirs)

# The project's address, for the package and its copyright file.
set(LISTES_CONTACT "Listes developers <listes@listes.example.org>")

# The icon theme's sizes, each rendered from the drawing made for it (cmake/Icons.cmake), and
# the scalable drawing.
include(${PROJECT_SOURCE_DIR}/cmake/Icons.cmake)
if(NOT LISTES_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert not found: it renders the icons (Debian's package "
        "librsvg2-bin)")
endif()
listes_icon_pngs(${CMAKE_BINARY_DIR}/icons LISTES_ICON_PNGS)
add_custom_target(icon ALL DEPENDS ${LISTES_ICON_PNGS})

install(TARGETS listes RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${LISTES_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${LISTES_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size png IN ZIP_LISTS LISTES_ICON_SIZES LISTES_ICON_PNGS)
    install(FILES ${png} RENAME listes.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${LISTES_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The copyright file in Debian's machine-readable format, with the licence text of LICENSE.
string(REPLACE "\n\n" "\n.\n" LISTES_LICENSE_TEXT " ${LISTES_LICENSE_BODY}")
string(REPLACE "\n" "\n " LISTES_LICENSE_TEXT "${LISTES_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)

# The manual pages and the changelog, compressed as Debian wants them: gzip -9n.
if(UNIX)
    find_program(GZIP gzip REQUIRED)
    function(listes_gzip source output)
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}.tmp
            COMMAND ${GZIP} -9nf ${output}.tmp
            COMMAND ${CMAKE_COMMAND} -E rename ${output}.tmp.gz ${output}
            DEPENDS ${source}
            VERBATIM)
    endfunction()
    listes_gzip(${PROJECT_SOURCE_DIR}/man/listes.1 ${CMAKE_BINARY_DIR}/man/listes.1.gz)
    listes_gzip(${PROJECT_SOURCE_DIR}/man/fr/listes.1 ${CMAKE_BINARY_DIR}/man/fr/listes.1.gz)
    listes_gzip(${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
    add_custom_target(compressed_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/man/listes.1.gz
        ${CMAKE_BINARY_DIR}/man/fr/listes.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

    install(FILES ${CMAKE_BINARY_DIR}/man/listes.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${CMAKE_BINARY_DIR}/man/fr/listes.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)
    # Under the package's name, where Debian wants them.
    install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/listes)
endif()

# cpack -G DEB: everything installed above, depending on Debian's Qt packages
# (found by dpkg-shlibdeps) and on the plugin that puts Qt windows on an X display; recommending
# the one that puts them on a Wayland display, and the toolkit's own words in the user's language.
set(CPACK_PACKAGE_NAME listes)
set(CPACK_PACKAGE_VENDOR "${LISTES_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${LISTES_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "exercise a singly linked list of integers in a small window")
# One line each: Debian wants the lines of the description to fit in 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Listes opens one window, in French, with six buttons that add, remove,"
    "change, look up, insert and show the values of a singly linked list of"
    "32-bit integers held in memory, and an edit box that shows the list."
    "An operation that the list refuses leaves it as it was and is reported"
    "in an error box.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
include(CPack)

add_test(NAME desktop_entry
    COMMAND desktop-file-validate ${CMAKE_CURRENT_LIST_DIR}/${LISTES_APP_ID}.desktop)
add_test(NAME appstream
    COMMAND appstreamcli validate --no-net --pedantic
        ${CMAKE_CURRENT_LIST_DIR}/${LISTES_APP_ID}.metainfo.xml)
add_test(NAME manual_pages
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check_manpages.sh
        ${PROJECT_SOURCE_DIR}/man/listes.1 ${PROJECT_SOURCE_DIR}/man/fr/listes.1)
add_test(NAME release_notes
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check_release.sh ${PROJECT_VERSION}
        ${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_CURRENT_LIST_DIR}/${LISTES_APP_ID}.metainfo.xml
        ${PROJECT_SOURCE_DIR}/man/listes.1 ${PROJECT_SOURCE_DIR}/man/fr/listes.1)
# A sanitized program rightly depends on the sanitizer runtimes, does without the checked
# functions, and starts its functions with the sanitizers' own code (clang's UBSan puts a jump
# over its signature before main's endbr64): only a build without sanitizers, by either way
# (LISTES_SANITIZED), is packaged and checked for hardening. Each build type is checked for
# what it promises (cmake/Hardening.cmake): all of it, but the checked functions in a Debug
# build. Nor are they looked for in a clang build: the one that hardening-check and lintian
# find in the program built with GCC, __fprintf_chk, glibc's headers give C++ only under GCC
# (its wrapper needs GCC's __va_arg_pack), so a clang build has none to find.
if(NOT LISTES_SANITIZED)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(fortify $<IF:${LISTES_FORTIFIED},fortify,nofortify>)
    else()
        set(fortify nofortify)
    endif()
    add_test(NAME package
        COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check_package.sh ${CMAKE_BINARY_DIR} ${fortify})
    add_test(NAME hardening
        COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check_hardening.sh $<TARGET_FILE:listes> ${fortify})
    add_test(NAME hardening_long_main
        COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check_hardening_long_main.sh
            ${PROJECT_SOURCE_DIR}/tests/packaging/check_hardening.sh $<TARGET_FILE:listes> ${fortify})
endif()
add_test(NAME icons
    COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/check_icons.sh ${LISTES_ICONS_DIR}
        ${PROJECT_SOURCE_DIR}/src/listes.xpm ${CMAKE_BINARY_DIR}/icons)
