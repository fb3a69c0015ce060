# C++ types of the updater that QML uses, and the update dialog.
target_sources(quorvel_app PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/update/qmlupdate.h
  ${CMAKE_CURRENT_SOURCE_DIR}/update/qmlupdate.cpp)
qt_target_qml_sources(quorvel_app QML_FILES
  ui/update/UpdateDialog.qml
  ui/update/StepRow.qml
  ui/update/StepSpinner.qml)

# The update address and signing key, built in (see endpoint.h). It sits beside the module and
# is found there through $ORIGIN.
add_library(quorvel_update_endpoint SHARED
  ${CMAKE_CURRENT_SOURCE_DIR}/update/endpoint.h ${CMAKE_CURRENT_SOURCE_DIR}/update/endpoint.cpp)
target_include_directories(quorvel_update_endpoint PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(quorvel_update_endpoint PRIVATE QP_BUILDING_UPDATE_ENDPOINT
  QP_UPDATE_MANIFEST_URL="${QP_UPDATE_MANIFEST_URL}" QP_UPDATE_PUBLIC_KEY="${QP_UPDATE_PUBLIC_KEY}")
set_target_properties(quorvel_update_endpoint PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${QP_MODULE_DIR}
  RUNTIME_OUTPUT_DIRECTORY ${QP_MODULE_DIR})
target_link_libraries(quorvel_app PRIVATE quorvel_update_endpoint)
# The module finds the library beside itself, in the build tree and in every copy of it.
set_target_properties(quorvel_app PROPERTIES BUILD_RPATH_USE_ORIGIN ON INSTALL_RPATH "$ORIGIN")
