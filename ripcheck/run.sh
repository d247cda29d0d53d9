#!/usr/bin/env bash
# Draws every level of the golden display files, of the bundled examples and
# of generated menus (ripcheck/make_menus.py: every font and size, letters of
# code page 437's upper half, black bevel bands, corner colour 0, swapped
# corners) on RIPscrip terminals and checks what each caller gets (ripcheck.py):
# RIPtermJS (third_party/RIPtermJS, in headless Chromium) for every command
# understood and every click, and plexview's picture of each level against
# it; then, where the original RIPterm 1.54 is found, plexview's pictures
# against the original's, letters included (drawn with the original's own
# .CHR fonts): every distinct screen of the examples, the SYSOP screen of each
# golden file and generated menu. Picture differences listed in
# ripcheck/known_differences.txt are reported, not failed.
# The original terminal (a freeware binary outside the repository) is looked
# for in $RIPTERM154 or else in ../shared/ripterm154 beside the repository;
# where it is not found its comparison is skipped, and said so.
# Installs chromium and python3 when missing, and dosbox, xvfb, xdotool and
# imagemagick when the original terminal is there. About one minute for
# RIPtermJS and three to four for the original terminal on two cores.
#   --out DIR  keep each level's RIP stream and the pictures
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
original=${RIPTERM154:-$top/../shared/ripterm154}
extra=()
command -v chromium >/dev/null || extra+=(chromium)
command -v python3 >/dev/null || extra+=(python3)
with_original=()
if [ -f "$original/show.sh" ]; then
  command -v dosbox >/dev/null || extra+=(dosbox)
  command -v Xvfb >/dev/null || extra+=(xvfb)
  command -v xdotool >/dev/null || extra+=(xdotool)
  command -v import >/dev/null || extra+=(imagemagick)
  with_original=(--original "$(cd "$original" && pwd)")
else
  echo "ripcheck: the original RIPterm 1.54 is not found (RIPTERM154, or $original):" \
    "its comparison with plexview is skipped" >&2
fi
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
python3 ripcheck/make_menus.py --plexmenu build/plexmenu/plexmenu --plexbar build/driver/plexbar \
  "$work/generated"
python3 ripcheck/ripcheck.py --plexview build/plexview/plexview "${with_original[@]}" \
  --every-level "$work/examples" --known ripcheck/known_differences.txt "$@" \
  testdata/golden/*/expected.BBS "$work"/examples/*.BBS "$work"/generated/*/GEN.BBS
