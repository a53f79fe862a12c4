#!/bin/sh
# Usage: media_bad_input_script.sh GAME_BINARY
game="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
printf '# fine\n10 key 28\n11-20 jump 205\n' > "$dir/input.txt"
GLIMSPARK_HEADLESS=1 GLIMSPARK_FRAMES=30 GLIMSPARK_HOME="$dir" GLIMSPARK_INPUT="$dir/input.txt" \
  "$game" > "$dir/out" 2> "$dir/err"
status=$?
cat "$dir/err"
if [ "$status" -eq 0 ]; then echo "expected a non-zero status"; exit 1; fi
grep -q "line 3" "$dir/err" || { echo "expected the line number on stderr"; exit 1; }
# A missing file is refused the same way.
GLIMSPARK_HEADLESS=1 GLIMSPARK_FRAMES=30 GLIMSPARK_HOME="$dir" GLIMSPARK_INPUT="$dir/none.txt" \
  "$game" > "$dir/out" 2> "$dir/err"
status=$?
cat "$dir/err"
[ "$status" -ne 0 ] || { echo "expected a non-zero status for a missing file"; exit 1; }
exit 0
