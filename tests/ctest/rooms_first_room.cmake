# The game, started on the generated data, reaches the first room from the
# title and the player walks right through it (headless, scripted input).
add_test(NAME rooms_first_room
         COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:glimspark>
                 -DMKDATA=$<TARGET_FILE:glimspark-mkdata>
                 -DWORK=${CMAKE_BINARY_DIR}/rooms_first_room
                 -P ${CMAKE_CURRENT_LIST_DIR}/rooms_first_room/run.cmake)
set_tests_properties(rooms_first_room PROPERTIES TIMEOUT 300)
