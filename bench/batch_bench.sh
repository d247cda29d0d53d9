#!/usr/bin/env bash
# 100 large menus in one plexbar run, against 100 durable replaces of their
# display files by one process, each with its own flush of the directory
# (bench/durable_replace.c, each file its own source); the two alternate in
# rounds, and the ratio of the medians is printed. Builds in release mode into build-bench, as
# bench/run.sh does. Given another plexbar (an older build), times it too.
# Usage: bench/batch_bench.sh [--quick] [OTHER_PLEXBAR]
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=20 runs=3 menus=100
if [ "${1:-}" = "--quick" ]; then
  rounds=5 runs=2
  shift
fi
other="${1:-}"
[ -z "$other" ] || other=$(realpath "$other")

scripts/setup.sh hyperfine jq libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPLEXBAR_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target plexbar plexbar_bench_files plexbar_durable_replace >/dev/null

plexbar="$PWD/build-bench/driver/plexbar"
floor="$PWD/build-bench/bench/plexbar_durable_replace"
work="$PWD/build-bench/batch"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

../bench/plexbar_bench_files large . >/dev/null
names=() pairs=()
for ((i = 0; i < menus; i++)); do
  name=$(printf 'L%03d' "$i")
  cp LARGE.MNU "$name.MNU"
  names+=("$name")
  pairs+=("$name.BBS" "$name.BBS")
done
"$plexbar" "${names[@]}" >/dev/null 2>&1
display_bytes=$(stat -c %s L000.BBS)

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
plexbar_cmd="$plexbar ${names[*]}"
floor_cmd="$floor ${pairs[*]}"
commands=("$plexbar_cmd" "$floor_cmd")
[ -z "$other" ] || commands+=("$other ${names[*]}")
for ((r = 0; r < rounds; r++)); do
  order=("${commands[@]}")
  if ((r % 2)); then order=(); for ((k = ${#commands[@]} - 1; k >= 0; k--)); do order+=("${commands[k]}"); done; fi
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "round$r.json" "${order[@]}" \
    >/dev/null 2>>hyperfine.log
done
median_ms() {
  jq -r --arg c "$1" '.results[] | select(.command == $c) | .times[]' round*.json | median |
    awk '{ printf "%.1f", $1 * 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
plexbar_ms=$(median_ms "$plexbar_cmd")
floor_ms=$(median_ms "$floor_cmd")
echo "$menus large menus, display files of $display_bytes bytes; median of $((rounds * runs)) runs each, alternating:"
printf '  %-44s %8s ms\n' "plexbar, all $menus in one run" "$plexbar_ms"
printf '  %-44s %8s ms   plexbar / durable replaces %s   target: at most 1.0\n' \
  "$menus durable replaces, one process" "$floor_ms" "$(ratio "$plexbar_ms" "$floor_ms")"
if [ -n "$other" ]; then
  other_ms=$(median_ms "$other ${names[*]}")
  printf '  %-44s %8s ms   / durable replaces %s\n' "$other" "$other_ms" "$(ratio "$other_ms" "$floor_ms")"
fi
