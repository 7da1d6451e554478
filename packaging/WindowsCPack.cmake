# Read by cpack once for each package that it makes.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
    # The template's uninstaller leaves the vendor's key behind, empty: remove it too.
    string(CONFIGURE [[
  DeleteRegKey SHCTX "Software\@CPACK_PACKAGE_VENDOR@\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@"
  DeleteRegKey /ifempty SHCTX "Software\@CPACK_PACKAGE_VENDOR@"]]
        CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS @ONLY)
endif()
