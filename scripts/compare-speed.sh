#!/usr/bin/env bash
# Compares processBlock's speed with an earlier commit's, in one run: builds the
# benchmark at that commit (by default the signal path as it was before its speed
# work) beside this tree's, checks both against the recorded identity table, then
# runs them in turns on one core and prints the medians and the ratio.
#
#   scripts/compare-speed.sh [commit] [rounds]
#
# Run it on an idle machine; build this tree first (build/).
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-e3c3f9e}
rounds=${2:-6}
core=${SORVELA_BENCH_CORE:-1}
table=tests/identity/signal-path-identity.txt
current=build/benchmarks/SorvelaBenchmarks

[ -x "$current" ] || { echo "build this tree first: $current is missing" >&2; exit 1; }

work=$(mktemp -d)
cleanup() { git worktree remove --force "$work/src" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT

git worktree add --detach --quiet "$work/src" "$base"
# The fonts the build embeds are fetched, not committed.
if [ -d third_party/fonts ]; then
    mkdir -p "$work/src/third_party"
    cp -r third_party/fonts "$work/src/third_party/"
fi
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVELA_TESTS=OFF >/dev/null
cmake --build "$work/build" --parallel "$(nproc)" --target SorvelaBenchmarks >/dev/null
earlier=$work/build/benchmarks/SorvelaBenchmarks

for bench in "$earlier" "$current"; do
    "$bench" --check-identity="$table" | tail -n 1
done

for round in $(seq "$rounds"); do
    for side in earlier current; do
        bench=$earlier
        [ "$side" = current ] && bench=$current
        taskset -c "$core" "$bench" --benchmark_filter='Stereo' --benchmark_min_time=0.2 --benchmark_format=csv 2>/dev/null \
            | awk -F, -v side="$side" '/^"BM/ { gsub (/"/, "", $1); print side, $1, $4 }'
    done
done | sort -k2,2 -k1,1 -k3,3g | awk '
    { key = $2 " " $1; times[key, ++count[key]] = $3; names[$2] = 1 }
    function median (key,   n) {
        n = count[key]
        return n % 2 ? times[key, (n + 1) / 2] : (times[key, n / 2] + times[key, n / 2 + 1]) / 2
    }
    END {
        for (name in names) {
            e = median(name " earlier"); c = median(name " current")
            printf "%s: earlier %.3f us, current %.3f us per block, %.2f times as fast\n", name, e, c, e / c
        }
    }'
