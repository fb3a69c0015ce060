# Runs COMMAND (a ;-list) and fails unless it exits with EXIT_CODE and its output (stdout and
# stderr) holds every line of EXPECTED (a ;-list of whole lines).
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL EXIT_CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT_CODE}\n${out}${err}")
endif()
foreach(line IN LISTS EXPECTED)
  string(FIND "\n${out}${err}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no line \"${line}\" in the output:\n${out}${err}")
  endif()
endforeach()
