#!/usr/bin/env bash
# Draws every level of the golden display files and of the bundled examples
# on a real RIPscrip terminal, checks what each caller gets and compares
# plexview's picture of each level with the terminal's (ripcheck.py; picture
# differences listed in ripcheck/known_differences.txt are reported, not
# failed). The terminal, RIPtermJS, is looked for in ../shared/ripterm beside
# the repository. Installs chromium and python3 when missing. About two to
# three minutes on two cores, most of it one headless browser start drawing
# some fifty distinct screens.
#   --out DIR  keep each level's RIP stream and both pictures
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
ripterm=$(git rev-parse --show-toplevel)/../shared/ripterm
if [ ! -f "$ripterm/RIPtermJS/src/ripterm.js" ]; then
  echo "ripcheck: no RIPtermJS in $ripterm" >&2
  exit 2
fi
extra=()
command -v chromium >/dev/null || extra+=(chromium)
command -v python3 >/dev/null || extra+=(python3)
scripts/setup.sh "${extra[@]}"

# The same configuration as test.sh and run.sh, so that neither undoes the other's.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)" --target plexbar plexmenu plexview >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/examples"
cp examples/* "$work/examples/"
(
  cd "$work/examples"
  for json in *.json; do "$top/build/plexmenu/plexmenu" build "$json" >/dev/null; done
  for mnu in *.MNU; do "$top/build/driver/plexbar" "${mnu%.MNU}" >/dev/null; done
)
python3 ripcheck/ripcheck.py --ripterm "$ripterm" --plexview build/plexview/plexview \
  --known ripcheck/known_differences.txt "$@" testdata/golden/*/expected.BBS "$work"/examples/*.BBS
