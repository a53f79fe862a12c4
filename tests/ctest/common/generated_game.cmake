# Shared by the scripts (run with cmake -P) that play the game headless on
# the generated data.

# Enter on the logo, the title's drop, NEW GAME and NORMAL.
set(NEW_GAME_INPUT "150 key 28\n200 key 28\n220 key 28\n240 key 28\n")

# A fresh game folder WORK with an "Option" folder and the data of
# glimspark-mkdata (MKDATA), and the environment of a headless run from it
# for FRAMES frames with the scripted input of WORK/input.txt.
function(prepare_generated_game work frames)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work}/Option)
  execute_process(COMMAND ${MKDATA} ${work} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "glimspark-mkdata ended with ${rc}: ${err}")
  endif()
  set(ENV{GLIMSPARK_HEADLESS} 1)
  set(ENV{GLIMSPARK_FRAMES} ${frames})
  set(ENV{GLIMSPARK_HOME} ${work})
  set(ENV{GLIMSPARK_INPUT} ${work}/input.txt)
endfunction()
