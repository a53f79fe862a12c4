#!/usr/bin/env bash
# The windowed smoke test: the test binary's WindowSmoke tests in a real X
# window on Xvfb, checked against a capture of the X screen.
# Exit 77 (skipped) when Xvfb or xwd is missing.
set -u
tests="$1"
if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null; then
  echo "xvfb-run or xwd not found: windowed smoke test skipped"
  exit 77
fi
unset GLIMSPARK_HEADLESS
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy GLIMSPARK_WINDOW_SMOKE=1 GLIMSPARK_NO_HALT=1 \
  "$tests" --gtest_filter='WindowSmoke.*'
