#!/usr/bin/env bash
# Runs the test binary's tests that match a filter in a real X window on Xvfb
# (1280 x 800). Exit 77 (skipped) when Xvfb, xwd or a needed program is
# missing.
#   xvfb_tests.sh TESTS FILTER SWITCH [--one] [--xpress PROGRAM]
# SWITCH: the environment variable that lets these tests open a window (set
# to 1). --one: the run passes only when exactly one test passed and none
# skipped itself (a filter that matched nothing is no pass). --xpress: the
# XTest key program the tests send real key events with; required.
set -u
tests="$1"
filter="$2"
switch="$3"
shift 3
one=0
xpress=""
need_xpress=0
while [ $# -gt 0 ]; do
  case "$1" in
    --one) one=1 ;;
    --xpress) need_xpress=1; xpress="${2-}"; shift ;;
  esac
  shift
done
if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null; then
  echo "xvfb-run or xwd not found: skipped"
  exit 77
fi
if [ $need_xpress -eq 1 ] && [ ! -x "$xpress" ]; then
  echo "the XTest key program was not built (libxtst-dev missing): skipped"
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
    env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$switch=1" GLIMSPARK_NO_HALT=1 \
    GLIMSPARK_XPRESS="$xpress" "$tests" --gtest_filter="$filter" >"$log" 2>&1
  rc=$?
  cat "$log"
  if [ $rc -eq 0 ]; then
    [ $one -eq 0 ] && exit 0
    if grep -q '^\[  PASSED  \] 1 test' "$log" && ! grep -q '^\[  SKIPPED \]' "$log"; then
      exit 0
    fi
    rc=1
  fi
  sleep $((try * 2))
done
exit $rc
