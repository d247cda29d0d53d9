#!/usr/bin/env bash
# A long fuzzing campaign, on demand: fuzz/campaign.sh [SECONDS] [TARGET...]
# Runs each target (default: menu configuration generation) for SECONDS
# (default 1800) with a random seed, from its seeds and the corpus grown by
# earlier runs in build-fuzz/corpus/. Prints executions per target; a failing
# input is written to fuzz/regressions/TARGET/ (commit it with the fix).
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang libclang-rt-14-dev
fuzz/build.sh || exit 1
seconds=${1:-1800}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(menu configuration generation picture)
failed=0
for target in "${targets[@]}"; do
  case $target in
    menu) options=(-max_len=8192 -dict=fuzz/menu.dict) ;;
    generation) options=(-max_len=12288 -dict=fuzz/generation.dict) ;;
    picture) options=(-max_len=4096 -dict=fuzz/picture.dict) ;;
    *) options=(-max_len=12288 -dict=fuzz/configuration.dict) ;;
  esac
  corpus=build-fuzz/corpus/$target log=build-fuzz/campaign-$target.log
  mkdir -p "$corpus" "fuzz/regressions/$target"
  "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="fuzz/regressions/$target/" "${options[@]}" "$corpus" "fuzz/seeds/$target" >"$log" 2>&1
  status=$?
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
  corpusSize=$(ls "$corpus" | wc -l)
  if [ $status -eq 0 ]; then
    echo "fuzz_$target: ${runs:-?} executions in ${seconds}s, corpus $corpusSize inputs, no failure"
  else
    failed=1
    grep -E 'invariant broken|ERROR|SUMMARY' "$log" | head -n 5
    echo "fuzz_$target: failed after ${runs:-?} executions; see $log and fuzz/regressions/$target/"
  fi
done
exit $failed
