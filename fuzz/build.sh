#!/usr/bin/env bash
# Configures and builds the libFuzzer targets with clang in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
# -O1 keeps the checks' asserts (no NDEBUG) and fuzzes at a fair speed.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DBUILD_TESTING=OFF -DPLEXBAR_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_menu fuzz_configuration fuzz_generation fuzz_picture >/dev/null
