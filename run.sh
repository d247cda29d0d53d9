#!/usr/bin/env bash
# Builds plexbar and generates the display file of the bundled example menu.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPLEXBAR_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
cp menu/testdata/WORKED.MNU examples/MAIN.MNU  # until the example menus are built from their descriptions
cd examples
../build/driver/plexbar main
ls -l MAIN.BBS
