#!/usr/bin/env bash
# The fuzz step of CI: builds the libFuzzer targets with clang in build-fuzz/
# and runs each for a fixed time from its seed corpus (FUZZ_SECONDS, 30 by
# default: a step that stays bounded as targets are added). A
# crash, a sanitizer report, a hang or a broken invariant fails the step; the
# input that did it is written to fuzz/regressions/TARGET/, where the ordinary
# test suite (fuzz_replay_test) replays it once it is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang libclang-rt-14-dev
fuzz/build.sh

seconds=${FUZZ_SECONDS:-30}
run() {
  local target=$1
  shift
  local corpus=build-fuzz/corpus/$target log=build-fuzz/$target.log
  mkdir -p "$corpus" "fuzz/regressions/$target"
  if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -seed=1 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="fuzz/regressions/$target/" "$@" "$corpus" "fuzz/seeds/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target failed: the reproducer is in fuzz/regressions/$target/; commit it with the fix"
    exit 1
  fi
  echo "fuzz_$target: $(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') executions, no failure"
}
run menu -max_len=8192 -dict=fuzz/menu.dict
run configuration -max_len=4096 -dict=fuzz/configuration.dict
run generation -max_len=12288 -dict=fuzz/generation.dict
echo "fuzz: 3 passed, 0 failed"
