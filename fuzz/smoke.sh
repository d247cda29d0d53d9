#!/usr/bin/env bash
# The fuzz step of CI: builds the libFuzzer targets with clang in build-fuzz/
# and runs each for a fixed time from its seed corpus (FUZZ_SECONDS, 20 by
# default: a step that stays bounded as targets are added). A
# crash, a sanitizer report, a hang or a broken invariant fails the step; the
# input that did it is written to fuzz/regressions/TARGET/, where the ordinary
# test suite (fuzz_replay_test) replays it once it is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang libclang-rt-14-dev
fuzz/build.sh

seconds=${FUZZ_SECONDS:-20}
# Each target runs on one core: two at a time, each into a log of its own,
# the results printed in order once both have ended.
run() {
  local target=$1
  shift
  local corpus=build-fuzz/corpus/$target log=build-fuzz/$target.log
  mkdir -p "$corpus" "fuzz/regressions/$target"
  if ! "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -seed=1 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="fuzz/regressions/$target/" "$@" "$corpus" "fuzz/seeds/$target" >"$log" 2>&1; then
    return 1
  fi
}
report() {
  local target=$1 status=$2 log=build-fuzz/$1.log
  if [ "$status" != 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$target failed: the reproducer is in fuzz/regressions/$target/; commit it with the fix"
    return 1
  fi
  echo "fuzz_$target: $(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') executions, no failure"
}
pair() {
  local first=$1 second=$2 firstStatus=0 secondStatus=0
  local -n firstArgs=$3 secondArgs=$4
  run "$first" "${firstArgs[@]}" &
  local pid=$!
  run "$second" "${secondArgs[@]}" || secondStatus=$?
  wait "$pid" || firstStatus=$?
  report "$first" "$firstStatus" || failed=$((failed + 1))
  report "$second" "$secondStatus" || failed=$((failed + 1))
}
failed=0
menuArgs=(-max_len=8192 -dict=fuzz/menu.dict)
configurationArgs=(-max_len=4096 -dict=fuzz/configuration.dict)
generationArgs=(-max_len=12288 -dict=fuzz/generation.dict)
pictureArgs=(-max_len=4096 -dict=fuzz/picture.dict)
pair menu configuration menuArgs configurationArgs
pair generation picture generationArgs pictureArgs
echo "fuzz: $((4 - failed)) passed, $failed failed"
[ "$failed" = 0 ]
