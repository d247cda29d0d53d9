#!/usr/bin/env bash
# Builds everything and runs every test. --sanitize: the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh valgrind  # the memcheck test runs on every set-up, CI too
source scripts/ccache-env.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  # Unoptimised, with line tables only (-g1): the sanitizers' stacks still
  # name every line, at a tenth less compile time than full debug information.
  flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPLEXBAR_SANITIZE=ON)
fi
# In CI a warning fails the build.
if [ "${CI:-}" = true ]; then
  flags+=(-DPLEXBAR_WERROR=ON)
else
  flags+=(-DPLEXBAR_WERROR=OFF)
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
cd "$dir"
ctest --output-on-failure -j"$(nproc)"
