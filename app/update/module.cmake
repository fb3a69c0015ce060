# C++ types of the updater that QML uses, and the update dialog.
target_sources(quorvel_app PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/update/qmlupdate.h
  ${CMAKE_CURRENT_SOURCE_DIR}/update/qmlupdate.cpp)
qt_target_qml_sources(quorvel_app QML_FILES
  ui/update/UpdateDialog.qml
  ui/update/StepRow.qml
  ui/update/StepSpinner.qml)
