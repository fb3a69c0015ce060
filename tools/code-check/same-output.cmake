# Runs COMMAND (a ;-list) and fails when its output differs from the file EXPECTED_FILE.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}\n${err}")
endif()
file(READ ${EXPECTED_FILE} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${EXPECTED_FILE} is out of date: regenerate it with ${REGENERATE}")
endif()
