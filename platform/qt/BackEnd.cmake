# The Qt back end's part of the build, included by the top CMakeLists.txt once listes_core holds
# the shared sources: the toolkit, the back end's own sources in listes_core, and the program.

# The toolkit: Qt Widgets, and Qt Test for the suites.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
qt_standard_project_setup()

# The back end's own sources in listes_core. listes_core is made before the setup above: moc
# runs on its widgets all the same. The layout comes from uilayout.py, not from uic.
set(LISTES_QT_DIR ${CMAKE_CURRENT_LIST_DIR})
target_sources(listes_core PRIVATE
    ${LISTES_QT_DIR}/Classes.h
    ${LISTES_QT_DIR}/Forms.h ${LISTES_QT_DIR}/Forms.cpp
    ${LISTES_QT_DIR}/StdCtrls.h ${LISTES_QT_DIR}/StdCtrls.cpp
    ${LISTES_QT_DIR}/SystemFiles.cpp
    ${PROJECT_SOURCE_DIR}/platform/PosixFiles.h ${PROJECT_SOURCE_DIR}/platform/PosixFiles.cpp)
target_include_directories(listes_core PUBLIC ${LISTES_QT_DIR})
set_target_properties(listes_core PROPERTIES AUTOMOC ON AUTOUIC OFF)
target_link_libraries(listes_core PUBLIC Qt6::Widgets)
qt_add_resources(listes_core resources PREFIX / BASE src FILES src/listes.xpm)

# The program.
qt_add_executable(listes WIN32 src/main.cpp)
target_link_libraries(listes PRIVATE listes_core)
