# The home header's overflow menu and the About dialog with its C++ backing.
target_sources(quorvel_app PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/aboutinfo.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/aboutinfo.cpp)
qt_target_qml_sources(quorvel_app QML_FILES
  ui/home/MoreMenu.qml
  ui/home/AboutDialog.qml)
