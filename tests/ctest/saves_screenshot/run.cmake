# Script of the saves_screenshot test (run with cmake -P).
if(NOT EXISTS ${MKDATA} OR NOT EXISTS ${GAME} OR NOT EXISTS ${TESTS})
  message(STATUS "glimspark, glimspark-mkdata or the test binary not built: skipped")
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../common/generated_game.cmake)
prepare_generated_game(${WORK} 560)

# A new game, then walk right through the first room.
set(walk "${NEW_GAME_INPUT}300-560 key 205\n")

# run: NAME, the input lines, the counter before; leaves the counter after.
function(run name input counter)
  file(WRITE ${WORK}/input.txt "${walk}${input}")
  file(WRITE ${WORK}/Option/savess.dat "${counter}\r\n")
  file(MAKE_DIRECTORY ${WORK}/${name})
  set(ENV{GLIMSPARK_TRACE} ${WORK}/${name}/trace.txt)
  set(ENV{GLIMSPARK_SNAP_DIR} ${WORK}/${name})
  execute_process(COMMAND ${GAME} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "glimspark (${name}) ended with ${rc}: ${err}")
  endif()
  # read as hex: "1\r\n" is 310d0a
  file(READ ${WORK}/Option/savess.dat after HEX)
  set(counter_after "${after}" PARENT_SCOPE)
endfunction()

# Without the key: snapshots of the frames the screenshots will be taken in
# (the key held on frame N is seen by the frame drawn before pump N + 1).
set(ENV{GLIMSPARK_SNAP_FRAMES} "501,541")
run(plain "" 1)
if(NOT counter_after STREQUAL "310d0a")
  message(FATAL_ERROR "without the key the counter file became ${counter_after} (hex)")
endif()
file(GLOB shots ${WORK}/ScreenShots/*)
if(shots)
  message(FATAL_ERROR "pictures were written without the key: ${shots}")
endif()

# With the key: held for four frames, then pressed once more.
unset(ENV{GLIMSPARK_SNAP_FRAMES})
run(shot "500-503 key 25\n540 key 25\n" 1)
if(NOT counter_after STREQUAL "330d0a")
  message(FATAL_ERROR "after two pictures the counter file holds ${counter_after} (hex), expected \"3\\r\\n\"")
endif()
file(GLOB shots RELATIVE ${WORK}/ScreenShots ${WORK}/ScreenShots/*)
list(SORT shots)
if(NOT shots STREQUAL "SS0001.bmp;SS0002.bmp")
  message(FATAL_ERROR "expected SS0001.bmp and SS0002.bmp, found: ${shots}")
endif()
# The key changes nothing in the game.
file(READ ${WORK}/plain/trace.txt plain_trace)
file(READ ${WORK}/shot/trace.txt shot_trace)
string(LENGTH "${plain_trace}" trace_length)
if(trace_length LESS 1000 OR NOT plain_trace STREQUAL shot_trace)
  message(FATAL_ERROR "the runs with and without the key played differently (or not in a room)")
endif()
# The pictures against the snapped frames, pixel for pixel.
set(ENV{GLIMSPARK_SAVES_RUN} ${WORK})
execute_process(COMMAND ${TESTS} --gtest_filter=SavesScreenshotRun.*
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "PASSED  \\] 1 test")
  message(FATAL_ERROR "the pictures differ from the frames:\n${out}")
endif()

# No ScreenShots folder: nothing is written, the number is used up all the same.
file(REMOVE_RECURSE ${WORK}/ScreenShots)
run(nofolder "500 key 25\n" 5)
if(NOT counter_after STREQUAL "360d0a")
  message(FATAL_ERROR "a failed picture left the counter file at ${counter_after} (hex), expected \"6\\r\\n\"")
endif()
if(EXISTS ${WORK}/ScreenShots)
  message(FATAL_ERROR "the ScreenShots folder was created")
endif()
