#!/usr/bin/env bash
# Measures plexbar against the floor of its work. Builds in release mode into
# build-bench, then:
#  - times the whole plexbar process on the large benchmark menu against the
#    floor of a run, a durable replace of the same bytes (bench/
#    durable_replace.c: the bytes into a new file beside the display file,
#    flushed, renamed over it, the directory flushed), and against cp of
#    the same bytes, the commands alternating in rounds, and prints the
#    ratios of the medians;
#  - prints the peak resident memory of plexbar and cp (/usr/bin/time -v);
#  - runs the in-memory generation benchmark (display bytes per second);
#  - times replacing the display file with and without the flush of its
#    directory after the rename.
# Usage: bench/run.sh [--quick]   (--quick: fewer runs, for a first look)
set -euo pipefail
cd "$(dirname "$0")/.."

# Short rounds: the machine's load changes from one moment to the next, and
# each round should meet every side under the same load.
rounds=50 runs=6 memory_runs=11
if [ "${1:-}" = "--quick" ]; then rounds=10 runs=4 memory_runs=5; fi

scripts/setup.sh hyperfine time jq libbenchmark-dev
source scripts/ccache-env.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPLEXBAR_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target plexbar plexbar_bench plexbar_bench_files plexbar_replace_bench \
  plexbar_durable_replace >/dev/null

plexbar="$PWD/build-bench/driver/plexbar"
floor="$PWD/build-bench/bench/plexbar_durable_replace"
work="$PWD/build-bench/timing"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

options=$(../bench/plexbar_bench_files large . | awk '{print $2}')
"$plexbar" LARGE >/dev/null 2>&1
display_bytes=$(stat -c %s LARGE.BBS)
# The floor's and cp's source: the display file's bytes, in the same directory.
cp LARGE.BBS SOURCE.BIN
"$floor" SOURCE.BIN FLOOR.BBS
cmp -s FLOOR.BBS LARGE.BBS || { echo "bench: the durable replace wrote other bytes" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# hyperfine times one command after the other; many short rounds in
# alternating order keep a change in the load from landing on one side only.
# plexbar's console lines go where the others' nothing goes: nowhere.
plexbar_cmd="$plexbar LARGE"
floor_cmd="$floor SOURCE.BIN FLOOR.BBS"
cp_cmd="cp SOURCE.BIN COPY.BIN"
commands=("$plexbar_cmd" "$floor_cmd" "$cp_cmd")
for ((r = 0; r < rounds; r++)); do
  order=("${commands[@]}")
  if ((r % 2)); then order=("$cp_cmd" "$floor_cmd" "$plexbar_cmd"); fi
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "round$r.json" "${order[@]}" \
    >/dev/null 2>>hyperfine.log
done
median_ms() {
  jq -r --arg c "$1" '.results[] | select(.command == $c) | .times[]' round*.json | median |
    awk '{ printf "%.3f", $1 * 1000 }'
}
plexbar_ms=$(median_ms "$plexbar_cmd")
floor_ms=$(median_ms "$floor_cmd")
cp_ms=$(median_ms "$cp_cmd")

peak_kb() {
  for ((i = 0; i < memory_runs; i++)); do
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
  done | median
}
plexbar_kb=$(peak_kb "$plexbar" LARGE)
cp_kb=$(peak_kb cp SOURCE.BIN COPY.BIN)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "large menu: $options options, display file $display_bytes bytes; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "whole process, median of $((rounds * runs)) runs each, the commands alternating:"
printf '  %-26s %10s ms\n' "plexbar LARGE" "$plexbar_ms"
printf '  %-26s %10s ms   %-24s %s   target: at most 1.15\n' "durable replace (floor)" "$floor_ms" \
  "plexbar / floor" "$(ratio "$plexbar_ms" "$floor_ms")"
printf '  %-26s %10s ms   %-24s %s\n' "cp of the same bytes" "$cp_ms" "plexbar / cp" "$(ratio "$plexbar_ms" "$cp_ms")"
echo "peak resident memory, median of $memory_runs runs each:"
printf '  %-26s %10s kB\n' "plexbar LARGE" "$plexbar_kb"
printf '  %-26s %10s kB   %-24s %s   target: at most 1.5\n' "cp of the same bytes" "$cp_kb" "plexbar / cp" \
  "$(ratio "$plexbar_kb" "$cp_kb")"

echo "in memory, processor time per run and display bytes per second, medians of 5" \
  "(target: at least 1 GB/s on the large menu):"
../bench/plexbar_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2>/dev/null >generation.json
jq -r '.benchmarks[] | select(.aggregate_name == "median") |
  [.run_name, (.cpu_time / 1000), (if .bytes_per_second then (.bytes_per_second / 1e9) else null end)] |
  @tsv' generation.json |
  awk -F'\t' '{ if ($3 != "") printf "  %-26s %9.1f µs   %6.2f GB/s\n", $1, $2, $3;
                else printf "  %-26s %9.1f µs\n", $1, $2 }'

echo "replacing the large display file, without and with the flush of its directory (medians):"
../bench/plexbar_replace_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions="$memory_runs" \
  --benchmark_min_time=0.5 --benchmark_report_aggregates_only=true 2>/dev/null | grep median
