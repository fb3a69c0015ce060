# The Windows-only parts of the host. host/CMakeLists.txt includes this file under if(WIN32) and
# adds the lists to the quorvel_path target:
#
#   include(windows/sources.cmake)
#   target_sources(quorvel_path PRIVATE ${QP_WINDOWS_HOST_SOURCES})
#   target_include_directories(quorvel_path PRIVATE ${QP_WINDOWS_INCLUDE_DIR})
#   target_compile_definitions(quorvel_path PRIVATE ${QP_WINDOWS_DEFINITIONS})
#   target_link_libraries(quorvel_path PRIVATE ${QP_WINDOWS_LIBRARIES})
#   set_target_properties(quorvel_path PROPERTIES WIN32_EXECUTABLE ON)
#
# The headers are included as "windows/console.h", "windows/theme.h" and
# "windows/nativethemefilter.h". host/windows/CMakeLists.txt (the MinGW cross build) uses the
# same lists.

set(QP_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(QP_WINDOWS_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# Qt-free: console and title bar theme.
set(QP_WINDOWS_CORE_SOURCES
  ${QP_WINDOWS_DIR}/console.h
  ${QP_WINDOWS_DIR}/console.cpp
  ${QP_WINDOWS_DIR}/theme.h
  ${QP_WINDOWS_DIR}/theme.cpp
)

# Qt: the native event filter that re-applies the title bar theme.
set(QP_WINDOWS_QT_SOURCES
  ${QP_WINDOWS_DIR}/nativethemefilter.h
  ${QP_WINDOWS_DIR}/nativethemefilter.cpp
)

# Icon 101, version block, application manifest. The version comes from cmake/version.cmake,
# which the including project has read (QP_VERSION, QP_VERSION_COMMAS).
if(NOT QP_VERSION OR NOT QP_VERSION_COMMAS)
  message(FATAL_ERROR "host/windows/sources.cmake: include cmake/version.cmake first")
endif()
set(QP_WINDOWS_RC ${CMAKE_CURRENT_BINARY_DIR}/quorvel_path.rc)
configure_file(${QP_WINDOWS_DIR}/quorvel_path.rc.in ${QP_WINDOWS_RC} @ONLY)
set(QP_WINDOWS_RESOURCES ${QP_WINDOWS_RC})
set_source_files_properties(${QP_WINDOWS_RC} PROPERTIES
  OBJECT_DEPENDS "${QP_WINDOWS_DIR}/app.ico;${QP_WINDOWS_DIR}/quorvel_path.manifest")
if(MSVC)
  # The MSVC linker merges a listed .manifest into the one it embeds.
  list(APPEND QP_WINDOWS_RESOURCES ${QP_WINDOWS_DIR}/quorvel_path.manifest)
else()
  set_property(SOURCE ${QP_WINDOWS_RC} APPEND PROPERTY
    COMPILE_DEFINITIONS QP_EMBED_MANIFEST)
endif()

set(QP_WINDOWS_HOST_SOURCES
  ${QP_WINDOWS_CORE_SOURCES}
  ${QP_WINDOWS_QT_SOURCES}
  ${QP_WINDOWS_RESOURCES}
)

set(QP_WINDOWS_DEFINITIONS NOMINMAX)
set(QP_WINDOWS_LIBRARIES dwmapi shell32 advapi32 user32)
