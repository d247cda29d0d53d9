#!/usr/bin/env bash
# The studio's speed. First its work on the server for one edit of
# plexbars.cfg, without the browser (bench/studio_preview_bench.cpp: the run
# in memory and --check's report, then the screen in focus, as processor
# time, which the load of other processes stretches less than the clock);
# then in headless Chromium, from an edit in the page until the caller in
# focus shows it, and until every screen of the menu does
# (bench/studio_bench.mjs). Uses the programs in build/ and the browser
# test's puppeteer-core.
# Usage: bench/studio_bench.sh [EDITS]   (edits in the browser, each kind;
# STUDIO_PREVIEW_EDITS edits on the server, 200 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh libbenchmark-dev
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DPLEXBAR_BENCH=ON >/dev/null
cmake --build build -j2 --target plexmenu plexview plexbar_studio_preview_bench >/dev/null

# The example menus built, as the browser's studio serves them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/*.json examples/*.cfg examples/*.ICN "$work"/
for menu in "$work"/*.json; do (cd "$work" && "$OLDPWD/build/plexmenu/plexmenu" build "$(basename "$menu")"); done
echo "On the server, one edit (findMenu, makePreview; then drawCallerScreen):"
build/bench/plexbar_studio_preview_bench "$work" "${STUDIO_PREVIEW_EDITS:-200}"
echo

(cd studio/browser_test && npm ci --no-audit --no-fund --loglevel=error)
STUDIO_BENCH_EDITS="${1:-30}" node bench/studio_bench.mjs
