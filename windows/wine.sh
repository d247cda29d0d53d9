#!/bin/sh
# Runs a 64-bit Windows program under Wine: wine.sh PREFIX PROGRAM [ARGUMENTS]
# PREFIX is the Wine directory to use (made on first use). Wine's own
# diagnostics are silenced; the program's output and status pass through.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all
# The 64-bit loader directly: the 32-bit one needs a kernel that runs 32-bit
# programs, which a 64-bit program does not.
for loader in /usr/lib/wine/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64; do
  if [ -x "$loader" ]; then
    export WINELOADER="$loader"
    exec "$loader" "$@"
  fi
done
exec wine64 "$@"
