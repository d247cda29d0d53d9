#!/usr/bin/env bash
# Builds plexbar and plexmenu, compiles the example menus from their JSON
# descriptions and generates the display file of the main menu.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPLEXBAR_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target plexbar plexmenu >/dev/null
cd examples
for json in *.json; do
  ../build/plexmenu/plexmenu build "$json"
done
../build/driver/plexbar main
ls -l MAIN.BBS
