# The program's version is the one line of VERSION at the top of the tree, major.minor.patch with
# an optional +build ("1.0.1+2"). This sets
#   QP_VERSION          the text, "1.0.1+2"
#   QP_VERSION_NUMBERS  its four numbers for project(VERSION), "1.0.1.2" (a missing build is 0)
#   QP_VERSION_COMMAS   the same for the Windows version block, "1,0,1,2"
# The program (buildinfo.h: QP_VERSION_TEXT, and currentVersion in app/update/manifest.h), its
# --version, About, the package, the AppStream release list, the Windows version block,
# tools/release (quorvel_version.txt in the build folder) and the tests take it from there.
set(QP_VERSION_FILE ${CMAKE_CURRENT_LIST_DIR}/../VERSION)
file(STRINGS ${QP_VERSION_FILE} QP_VERSION LIMIT_COUNT 1)
string(STRIP "${QP_VERSION}" QP_VERSION)
if(NOT QP_VERSION MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+)(\\+([0-9]+))?$")
  message(FATAL_ERROR "VERSION: not a version like \"1.0.1+2\": '${QP_VERSION}'")
endif()
set(QP_VERSION_NUMBERS "${CMAKE_MATCH_1}.0")
if(CMAKE_MATCH_3)
  set(QP_VERSION_NUMBERS "${CMAKE_MATCH_1}.${CMAKE_MATCH_3}")
endif()
string(REPLACE "." "," QP_VERSION_COMMAS "${QP_VERSION_NUMBERS}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QP_VERSION_FILE})
