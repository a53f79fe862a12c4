# The game runs headless for 300 frames in an empty folder, ends with status 0
# when its window counts as closed, and writes its option files on the way out.
add_test(NAME core_smoke
         COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:glimspark>
                 -DWORK=${CMAKE_BINARY_DIR}/core_smoke
                 -P ${CMAKE_CURRENT_LIST_DIR}/core_smoke/run.cmake)
set_tests_properties(core_smoke PROPERTIES TIMEOUT 120)
