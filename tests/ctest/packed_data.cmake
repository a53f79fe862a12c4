# The game from packed data: the generated data folder is packed into
# data.dxa, every file of it reads back through the file layer with the same
# bytes, and the same scripted run on the loose and on the packed folder
# leaves the same frame trace. (Not in the sanitizer build, which builds only
# the game and the tests.)
if(NOT GLIMSPARK_SANITIZE)
  add_test(NAME packed_data
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:glimspark>
                   -DMKDATA=$<TARGET_FILE:glimspark-mkdata> -DMKPACK=$<TARGET_FILE:mkpack>
                   -DWORK=${CMAKE_BINARY_DIR}/packed_data
                   -P ${CMAKE_CURRENT_LIST_DIR}/packed_data/run.cmake)
  set_tests_properties(packed_data PROPERTIES TIMEOUT 300)
endif()
