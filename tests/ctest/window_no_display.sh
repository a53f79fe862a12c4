#!/bin/sh
# Usage: window_no_display.sh GAME_BINARY
# Without a display (and without SDL_VIDEODRIVER or GLIMSPARK_HEADLESS) the
# game refuses to start in a window nobody can see: one line on standard
# error names the cause and the way out, and the status is non-zero. A
# driver asked for by name is still used.
game="$1"
# A readable and writable DRM card lets SDL open a real screen without X.
for card in /dev/dri/card*; do
  if [ -r "$card" ] && [ -w "$card" ]; then echo "a DRM card is usable here: skipped"; exit 77; fi
done
# The system's video and sound drivers keep allocations to the end of the
# process; in the sanitizer build they are not the game's leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u GLIMSPARK_HEADLESS \
  GLIMSPARK_FRAMES=30 GLIMSPARK_HOME="$dir" "$game" > "$dir/out" 2> "$dir/err"
status=$?
cat "$dir/err"
[ "$status" -ne 0 ] || { echo "expected a non-zero status without a display"; exit 1; }
[ "$(grep -c '^glimspark: no display' "$dir/err")" -eq 1 ] || { echo "expected one line naming the cause"; exit 1; }
grep '^glimspark: no display' "$dir/err" | grep -q 'GLIMSPARK_HEADLESS=1' ||
  { echo "expected the line to name GLIMSPARK_HEADLESS=1"; exit 1; }
# The off-screen driver asked for by name runs the game.
env -u DISPLAY -u WAYLAND_DISPLAY -u GLIMSPARK_HEADLESS SDL_VIDEODRIVER=offscreen \
  GLIMSPARK_FRAMES=30 GLIMSPARK_HOME="$dir" "$game" > "$dir/out" 2> "$dir/err"
status=$?
[ "$status" -eq 0 ] || { cat "$dir/err"; echo "expected status 0 with SDL_VIDEODRIVER=offscreen"; exit 1; }
! grep -q 'no display' "$dir/err" || { echo "the asked-for driver was refused"; exit 1; }
exit 0
