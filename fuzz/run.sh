#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ (clang) and runs each for SECONDS,
# as many at once as there are cores. Seeds come from the release build's
# default data set; the corpus each target grows stays in build-fuzz/corpus/.
# A finding is kept in build-fuzz/findings/ and makes the run fail.
# Usage: fuzz/run.sh SECONDS   (from ./test; expects build/ to be configured)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=$1
jobs=$(nproc 2>/dev/null || echo 2)
targets=(fuzz_overlay fuzz_texture fuzz_converter fuzz_module_header fuzz_command_line)

echo "== build-fuzz: configure and build"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_FUZZ=ON -DVELMORA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target velmora_fuzz
cmake --build build -j "$jobs" --target velmora_data >/dev/null

rm -rf build-fuzz/seeds
fuzz/make_seeds.sh "build/data/My Documents/Data" build-fuzz/seeds
rm -rf build-fuzz/findings
mkdir -p build-fuzz/findings build-fuzz/logs

run_target() {
    local t=$1
    mkdir -p "build-fuzz/corpus/$t"
    # -timeout: one input running this long counts as a hang.
    build-fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$t-" "build-fuzz/corpus/$t" "build-fuzz/seeds/$t" \
        >"build-fuzz/logs/$t.log" 2>&1
}

echo "== fuzzing: ${#targets[@]} targets, $seconds s each"
status=0
pids=()
for t in "${targets[@]}"; do
    run_target "$t" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || true
        pids=("${pids[@]:1}")
    fi
done
wait || true

for t in "${targets[@]}"; do
    log="build-fuzz/logs/$t.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    found=$(ls build-fuzz/findings/"$t"-* 2>/dev/null || true)
    if [ -n "$found" ] || [ -z "$runs" ]; then
        echo "$t: FINDING (log: $log)"
        [ -n "$found" ] && echo "  $found"
        status=1
    else
        echo "$t: $runs inputs in $seconds s, no finding"
    fi
done
exit "$status"
