# The version has one source, currentVersion in app/update/manifest.h ("1.0.1+2"). This sets
#   QP_VERSION          the text, "1.0.1+2"
#   QP_VERSION_NUMBERS  its four numbers for project(VERSION), "1.0.1.2" (a missing build is 0)
#   QP_VERSION_COMMAS   the same for the Windows version block, "1,0,1,2"
# The program's --version, About, the package, the AppStream release list, the Windows version
# block and the tests take it from there.
set(QP_VERSION_HEADER ${CMAKE_CURRENT_LIST_DIR}/../app/update/manifest.h)
file(STRINGS ${QP_VERSION_HEADER} QP_VERSION_LINE REGEX "currentVersion = \"")
string(REGEX REPLACE ".*currentVersion = \"([^\"]*)\".*" "\\1" QP_VERSION "${QP_VERSION_LINE}")
if(NOT QP_VERSION MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+)(\\+([0-9]+))?$")
  message(FATAL_ERROR "app/update/manifest.h: currentVersion is not like \"1.0.1+2\": '${QP_VERSION}'")
endif()
set(QP_VERSION_NUMBERS "${CMAKE_MATCH_1}.0")
if(CMAKE_MATCH_3)
  set(QP_VERSION_NUMBERS "${CMAKE_MATCH_1}.${CMAKE_MATCH_3}")
endif()
string(REPLACE "." "," QP_VERSION_COMMAS "${QP_VERSION_NUMBERS}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QP_VERSION_HEADER})
