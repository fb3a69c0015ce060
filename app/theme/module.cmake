# The design colours and the theme in effect, for QML.
target_sources(quorvel_app PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/theme/theme.h ${CMAKE_CURRENT_SOURCE_DIR}/theme/theme.cpp
)
