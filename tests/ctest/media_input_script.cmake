# A scripted input file with an unknown line stops the game at start-up with
# the line's number on standard error and a non-zero status.
add_test(NAME media_bad_input_script
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/media_bad_input_script.sh $<TARGET_FILE:glimspark>)
set_tests_properties(media_bad_input_script PROPERTIES TIMEOUT 60)
