# Application state: the store, the state object, the record views and the day list model.
target_sources(quorvel_app PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/state/prefstore.h ${CMAKE_CURRENT_SOURCE_DIR}/state/prefstore.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/state/records.h ${CMAKE_CURRENT_SOURCE_DIR}/state/records.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/state/daylistmodel.h ${CMAKE_CURRENT_SOURCE_DIR}/state/daylistmodel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/state/learning.h ${CMAKE_CURRENT_SOURCE_DIR}/state/learning.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/state/appstate.h ${CMAKE_CURRENT_SOURCE_DIR}/state/appstate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/state/whenfinished.h
  ${CMAKE_CURRENT_SOURCE_DIR}/state/datacare.h ${CMAKE_CURRENT_SOURCE_DIR}/state/datacare.cpp
)
