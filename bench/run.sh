#!/usr/bin/env bash
# Measures plexbar against the floor of its work. Builds in release mode into
# build-bench, then:
#  - times the whole plexbar process on the large benchmark menu against cp
#    copying a file of the same size in the same directory, the two
#    alternating in rounds, and prints the ratio of the medians;
#  - prints the peak resident memory of each (/usr/bin/time -v);
#  - runs the in-memory generation benchmark (display bytes per second);
#  - times replacing the display file with and without the flush of its
#    directory after the rename.
# Usage: bench/run.sh [--quick]   (--quick: fewer runs, for a first look)
set -euo pipefail
cd "$(dirname "$0")/.."

# Short rounds: the machine's load changes from one moment to the next, and
# each round should meet both sides under the same load.
rounds=50 runs=6 memory_runs=11
if [ "${1:-}" = "--quick" ]; then rounds=10 runs=4 memory_runs=5; fi

scripts/setup.sh hyperfine time jq libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPLEXBAR_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target plexbar plexbar_bench plexbar_bench_files plexbar_replace_bench >/dev/null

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

# hyperfine times one command after the other; many short rounds in
# alternating order keep a change in the load from landing on one side only.
# plexbar flushes the new display file to disk before renaming it over the
# old one (a crash must not leave an empty menu); cp does not flush. dd with
# and without conv=fsync measures what that flush costs here.
plexbar_cmd="$plexbar LARGE"
cp_cmd="cp SOURCE.BIN COPY.BIN"
dd_cmd="dd if=SOURCE.BIN of=COPY-DD.BIN status=none"
dd_fsync_cmd="dd if=SOURCE.BIN of=COPY-DD.BIN conv=fsync status=none"
commands=("$plexbar_cmd" "$cp_cmd" "$dd_cmd" "$dd_fsync_cmd")
for ((r = 0; r < rounds; r++)); do
  order=("${commands[@]}")
  if ((r % 2)); then order=("$dd_fsync_cmd" "$dd_cmd" "$cp_cmd" "$plexbar_cmd"); fi
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "round$r.json" "${order[@]}" \
    >/dev/null 2>>hyperfine.log
done
median_ms() {
  jq -r --arg c "$1" '.results[] | select(.command == $c) | .times[]' round*.json | median |
    awk '{ printf "%.3f", $1 * 1000 }'
}
plexbar_ms=$(median_ms "$plexbar_cmd")
cp_ms=$(median_ms "$cp_cmd")
dd_ms=$(median_ms "$dd_cmd")
dd_fsync_ms=$(median_ms "$dd_fsync_cmd")
flush_ms=$(awk -v a="$dd_fsync_ms" -v b="$dd_ms" 'BEGIN { d = a - b; printf "%.3f", (d > 0 ? d : 0) }')
cp_flush_ms=$(awk -v a="$cp_ms" -v b="$flush_ms" 'BEGIN { printf "%.3f", a + b }')

peak_kb() {
  for ((i = 0; i < memory_runs; i++)); do
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
  done | median
}
plexbar_kb=$(peak_kb "$plexbar" LARGE)
cp_kb=$(peak_kb cp SOURCE.BIN COPY.BIN)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "large menu: $options options, display file $display_bytes bytes"
echo "whole process, median of $((rounds * runs)) runs each, the commands alternating:"
printf '  %-24s %10s ms\n' "plexbar LARGE" "$plexbar_ms"
printf '  %-24s %10s ms   %-24s %s\n' "cp of the same size" "$cp_ms" "plexbar / cp" "$(ratio "$plexbar_ms" "$cp_ms")"
printf '  %-24s %10s ms   (dd conv=fsync %s ms - dd %s ms)\n' "flush to disk" "$flush_ms" "$dd_fsync_ms" "$dd_ms"
printf '  %-24s %10s ms   %-24s %s   target: at most 1.3\n' "cp + flush" "$cp_flush_ms" "plexbar / (cp + flush)" \
  "$(ratio "$plexbar_ms" "$cp_flush_ms")"
echo "peak resident memory, median of $memory_runs runs each:"
printf '  %-24s %10s kB\n' "plexbar LARGE" "$plexbar_kb"
printf '  %-24s %10s kB   %-24s %s   target: at most 1.5\n' "cp of the same size" "$cp_kb" "plexbar / cp" \
  "$(ratio "$plexbar_kb" "$cp_kb")"
echo "in memory (target: at least 200 MB/s of display bytes on the large menu):"
../bench/plexbar_bench --benchmark_filter=BM_Generation 2>/dev/null
echo "replacing the large display file, without and with the flush of its directory (medians):"
../bench/plexbar_replace_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions="$memory_runs" \
  --benchmark_min_time=0.5 --benchmark_report_aggregates_only=true 2>/dev/null | grep median
