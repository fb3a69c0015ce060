# Reading and finding code: syntax colour, inline code, the code editor's indentation, search,
# and the remembered window, zoom and places.
target_sources(quorvel_app PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/codehighlighter.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/codehighlighter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/inlinemarkup.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/inlinemarkup.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/codeediting.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/codeediting.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/searchmodel.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/searchmodel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/uistate.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/uistate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/focusscroller.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading/focusscroller.cpp)
target_include_directories(quorvel_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui/reading)
qt_target_qml_sources(quorvel_app QML_FILES
  ui/search/SearchDialog.qml
  ui/controls/CodeArea.qml
  ui/controls/ProseText.qml
  ui/controls/InlineText.qml
  ui/day/DayHeader.qml
  ui/day/TopicChip.qml
  ui/day/PlaceFlash.qml)
