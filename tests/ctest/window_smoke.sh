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
# Under the sanitizers: the X, D-Bus and GL libraries that a real window loads
# keep allocations to the end; our own code's leaks are covered by the
# headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Two xvfb-run -a started at the same moment can race for one display
# number, and on a loaded machine the X server can lag behind the first
# frames: a failed run is tried again, and only three failures count.
for try in 1 2 3; do
  xvfb-run -a -s "-screen 0 1280x800x24" \
    env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy GLIMSPARK_WINDOW_SMOKE=1 GLIMSPARK_NO_HALT=1 \
    "$tests" --gtest_filter='WindowSmoke.*' >"$log" 2>&1
  rc=$?
  cat "$log"
  [ $rc -eq 0 ] && exit 0
  sleep $((try * 2))
done
exit $rc
