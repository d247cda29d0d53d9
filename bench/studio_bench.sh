#!/usr/bin/env bash
# The studio's speed in headless Chromium: from an edit of plexbars.cfg in
# the page until the caller in focus shows it, and until every screen of the
# menu does (bench/studio_bench.mjs). Uses the programs in build/ and the
# browser test's puppeteer-core. Usage: bench/studio_bench.sh [EDITS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j2 --target plexmenu plexview >/dev/null
(cd studio/browser_test && npm ci --no-audit --no-fund --loglevel=error)
STUDIO_BENCH_EDITS="${1:-30}" exec node bench/studio_bench.mjs
