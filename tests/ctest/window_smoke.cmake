# The windowed smoke test (Xvfb + xwd), skipped when they are missing.
add_test(NAME window_smoke
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/ctest/common/xvfb_tests.sh $<TARGET_FILE:glimspark_tests>
                 "WindowSmoke.*" GLIMSPARK_WINDOW_SMOKE)
set_tests_properties(window_smoke PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
