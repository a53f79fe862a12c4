# Started without a display, the game names the cause and the way out on
# standard error and ends with a non-zero status (skipped where a DRM card
# would give SDL a real screen).
add_test(NAME window_no_display
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/window_no_display.sh $<TARGET_FILE:glimspark>)
set_tests_properties(window_no_display PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
