# The game, started in the ending room, rolls the credits and completes the
# run: the room is left as a completed game and the GAME END screen stores
# the results (headless, scripted input).
add_test(NAME ending_game_end
         COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:glimspark>
                 -DMKDATA=$<TARGET_FILE:glimspark-mkdata>
                 -DWORK=${CMAKE_BINARY_DIR}/ending_game_end
                 -P ${CMAKE_CURRENT_LIST_DIR}/ending_game_end/run.cmake)
set_tests_properties(ending_game_end PROPERTIES TIMEOUT 300)
