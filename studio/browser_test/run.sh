#!/usr/bin/env bash
# The studio's browser test: plexview --serve driven by headless Chromium
# (Debian's chromium) through puppeteer-core, on a copy of the examples and
# on a directory of 200 menus. Installs chromium, node and npm when missing,
# and puppeteer-core from package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/../.."
extra=()
command -v chromium >/dev/null || extra+=(chromium)
command -v node >/dev/null || extra+=(nodejs)
command -v npm >/dev/null || extra+=(npm)
scripts/setup.sh "${extra[@]}"

# The same configuration as test.sh and run.sh, so that neither undoes the other's.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)" --target plexbar plexmenu plexview >/dev/null

cd studio/browser_test
npm ci --no-audit --no-fund --loglevel=error
exec node studio_test.mjs
