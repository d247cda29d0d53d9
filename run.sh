#!/usr/bin/env bash
# Builds plexbar, plexmenu and plexview, compiles the example menus from their
# JSON descriptions and generates the display file of the main menu.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The same configuration as test.sh, so that neither undoes the other's.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)" --target plexbar plexmenu plexview >/dev/null
cd examples
for json in *.json; do
  ../build/plexmenu/plexmenu build "$json"
done
../build/driver/plexbar main
ls -l MAIN.BBS
