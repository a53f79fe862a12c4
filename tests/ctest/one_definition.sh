#!/bin/sh
# Every function and global of the game library is defined once. A second
# body (say a do-nothing stand-in left behind when the real routine landed)
# would otherwise be picked or dropped by the linker silently, depending on
# which object file it pulls from the archive first.
lib="$1"
dups=$(nm --defined-only -g "$lib" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort | uniq -d)
if [ -n "$dups" ]; then
  echo "defined more than once in $lib:"
  echo "$dups" | c++filt
  exit 1
fi
exit 0
