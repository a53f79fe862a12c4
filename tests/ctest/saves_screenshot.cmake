# The screenshot button in a real run of the game on the generated data: the
# key pressed in a room writes ScreenShots/SS0001.bmp (then SS0002.bmp), the
# picture equals the frame a run without the key snapped, the counter file is
# written on the way out, and a picture that cannot be written still uses up
# its number. (Not in the sanitizer build, which builds no data generator.)
if(NOT GLIMSPARK_SANITIZE)
  add_test(NAME saves_screenshot
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:glimspark>
                   -DMKDATA=$<TARGET_FILE:glimspark-mkdata>
                   -DTESTS=$<TARGET_FILE:glimspark_tests>
                   -DWORK=${CMAKE_BINARY_DIR}/saves_screenshot
                   -P ${CMAKE_CURRENT_LIST_DIR}/saves_screenshot/run.cmake)
  set_tests_properties(saves_screenshot PROPERTIES TIMEOUT 300)
endif()
