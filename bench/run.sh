#!/usr/bin/env bash
# Measures plexbar against the floor of its work. Builds in release mode into
# build-bench, then:
#  - times the whole plexbar process on the large benchmark menu against cp
#    copying a file of the same size in the same directory, the two
#    alternating in rounds, and prints the ratio of the medians;
#  - prints the peak resident memory of each (/usr/bin/time -v);
#  - runs the in-memory generation benchmark (display bytes per second).
# Usage: bench/run.sh [--quick]   (--quick: fewer runs, for a first look)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=10 runs=30 memory_runs=11
if [ "${1:-}" = "--quick" ]; then rounds=4 runs=10 memory_runs=5; fi

scripts/setup.sh hyperfine time jq libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPLEXBAR_TESTS=OFF -DPLEXBAR_BENCH=ON >/dev/null
cmake --build build-bench -j2 >/dev/null

plexbar="$PWD/build-bench/driver/plexbar"
work="$PWD/build-bench/timing"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

options=$(../bench/plexbar_bench_files large . | awk '{print $2}')
"$plexbar" LARGE >/dev/null
display_bytes=$(stat -c %s LARGE.BBS)
# cp's source: a file of the display file's size, in the same directory.
cp LARGE.BBS SOURCE.BIN

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# hyperfine times one command after the other; alternating rounds keep a
# change in the machine's load from landing on one side only.
plexbar_cmd="$plexbar LARGE"
cp_cmd="cp SOURCE.BIN COPY.BIN"
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then first=$plexbar_cmd second=$cp_cmd; else first=$cp_cmd second=$plexbar_cmd; fi
  hyperfine -N --style none --warmup 3 --runs "$runs" --export-json "round$r.json" "$first" "$second" >/dev/null
done
times_of() { jq -r --arg c "$1" '.results[] | select(.command == $c) | .times[]' round*.json; }
plexbar_ms=$(times_of "$plexbar_cmd" | median | awk '{ printf "%.3f", $1 * 1000 }')
cp_ms=$(times_of "$cp_cmd" | median | awk '{ printf "%.3f", $1 * 1000 }')

peak_kb() {
  for ((i = 0; i < memory_runs; i++)); do
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
  done | median
}
plexbar_kb=$(peak_kb "$plexbar" LARGE)
cp_kb=$(peak_kb cp SOURCE.BIN COPY.BIN)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "large menu: $options options, display file $display_bytes bytes"
echo "whole process, median of $((rounds * runs)) runs each, alternating:"
printf '  plexbar LARGE      %8s ms\n' "$plexbar_ms"
printf '  cp of that size    %8s ms\n' "$cp_ms"
printf '  ratio              %8s     (target: at most 1.3)\n' "$(ratio "$plexbar_ms" "$cp_ms")"
echo "peak resident memory, median of $memory_runs runs each:"
printf '  plexbar LARGE      %8s kB\n' "$plexbar_kb"
printf '  cp of that size    %8s kB\n' "$cp_kb"
printf '  ratio              %8s     (target: at most 1.5)\n' "$(ratio "$plexbar_kb" "$cp_kb")"
echo "in memory (target: at least 200 MB/s of display bytes on the large menu):"
../bench/plexbar_bench --benchmark_filter=BM_Generation 2>/dev/null
