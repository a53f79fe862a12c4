# The real window beyond the smoke test, under Xvfb (skipped without it):
# the full-screen desktop mode letterboxes the picture over the whole X
# screen, and real X key events (sent by the small XTest program below, built
# only when libXtst is there) reach GetAllKeyStates.
pkg_check_modules(XTST QUIET IMPORTED_TARGET xtst x11)
if(XTST_FOUND)
  add_executable(glimspark-xpress ${CMAKE_CURRENT_LIST_DIR}/window_modes/xpress.c)
  target_link_libraries(glimspark-xpress PRIVATE PkgConfig::XTST)
  set(GLIMSPARK_XPRESS $<TARGET_FILE:glimspark-xpress>)
else()
  set(GLIMSPARK_XPRESS "")
endif()
add_test(NAME window_fullscreen
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/common/xvfb_tests.sh $<TARGET_FILE:glimspark_tests>
                 "WindowModes.FullScreen*" GLIMSPARK_WINDOW_MODES --one)
add_test(NAME window_keys
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/common/xvfb_tests.sh $<TARGET_FILE:glimspark_tests>
                 "WindowModes.Keys*" GLIMSPARK_WINDOW_MODES --one --xpress "${GLIMSPARK_XPRESS}")
set_tests_properties(window_fullscreen window_keys PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE)
