# A scripted play from a new game through the exits of stages 1, 2 and 3 on
# the generated data: running right and jumping now and then. Two runs give
# the same frame trace, and the trace shows the stage codes 1, 2, 3 in turn.
if(NOT GLIMSPARK_SANITIZE)
  add_test(NAME player_stages
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:glimspark>
                   -DMKDATA=$<TARGET_FILE:glimspark-mkdata>
                   -DWORK=${CMAKE_BINARY_DIR}/player_stages
                   -P ${CMAKE_CURRENT_LIST_DIR}/player_stages/run.cmake)
  set_tests_properties(player_stages PROPERTIES TIMEOUT 300)
endif()
