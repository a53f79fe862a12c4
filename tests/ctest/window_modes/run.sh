#!/usr/bin/env bash
# Runs the test binary's WindowModes tests matching $2 in a real X window on
# Xvfb (1280 x 800). $3 is the XTest key program, required when given as an
# argument at all ("" = not needed). Exit 77 (skipped) when Xvfb, xwd or the
# key program is missing.
set -u
tests="$1"
filter="$2"
xpress="${3-}"
if ! command -v xvfb-run >/dev/null || ! command -v xwd >/dev/null; then
  echo "xvfb-run or xwd not found: skipped"
  exit 77
fi
if [ "$filter" = "WindowModes.Keys*" ] && [ ! -x "$xpress" ]; then
  echo "the XTest key program was not built (libxtst-dev missing): skipped"
  exit 77
fi
unset GLIMSPARK_HEADLESS
# The X libraries keep allocations to the end (see window_smoke.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Under load the X server can lag and two xvfb-run -a can race for a display:
# a failed run is tried again, and only three failures count.
for try in 1 2 3; do
  xvfb-run -a -s "-screen 0 1280x800x24" \
    env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy GLIMSPARK_WINDOW_MODES=1 GLIMSPARK_NO_HALT=1 \
    GLIMSPARK_XPRESS="$xpress" "$tests" --gtest_filter="$filter" >"$log" 2>&1
  rc=$?
  cat "$log"
  # a filter that matched nothing, or a test that skipped itself, is no pass
  if [ $rc -eq 0 ] && grep -q '^\[  PASSED  \] 1 test' "$log" && ! grep -q '^\[  SKIPPED \]' "$log"; then
    exit 0
  fi
  [ $rc -eq 0 ] && rc=1
  sleep $((try * 2))
done
exit $rc
