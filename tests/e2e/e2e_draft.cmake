# A draft typed into a task editor survives SIGKILL and a restart.
add_test(NAME e2e_draft COMMAND ${QP_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e_draft.py
  $<TARGET_FILE:quorvel_path> ${QP_DATA_DIR})
set_tests_properties(e2e_draft PROPERTIES LABELS e2e RESOURCE_LOCK display TIMEOUT 120)
