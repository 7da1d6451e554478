# The Qt back end's part of the build, included by the top CMakeLists.txt once listes_core holds
# the shared sources and the back end's Native.h, Forms.cpp, StdCtrls.cpp and SystemFiles.cpp:
# the toolkit, the back end's other sources in listes_core, and the program.

# The toolkit: Qt Widgets, and Qt Test for the suites.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
qt_standard_project_setup()

# The back end's other sources in listes_core: the write of the POSIX systems. Its widgets
# declare no signal or slot of their own, so moc has nothing to do there; the layout comes from
# uilayout.py, not from uic.
target_sources(listes_core PRIVATE
    ${PROJECT_SOURCE_DIR}/platform/PosixFiles.h ${PROJECT_SOURCE_DIR}/platform/PosixFiles.cpp)
set_target_properties(listes_core PROPERTIES AUTOMOC OFF AUTOUIC OFF)
target_link_libraries(listes_core PUBLIC Qt6::Widgets)
# The id of the desktop entry and of the AppStream data, which the window names as its own
# (its Wayland app_id).
set(LISTES_APP_ID org.example.listes)
target_compile_definitions(listes_core PRIVATE LISTES_APP_ID="${LISTES_APP_ID}")
qt_add_resources(listes_core resources PREFIX / BASE src FILES src/listes.xpm)

# The program.
qt_add_executable(listes WIN32 src/main.cpp)
target_link_libraries(listes PRIVATE listes_core)
