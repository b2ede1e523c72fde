#!/usr/bin/env bash
# Builds and runs every test: the Release build's tests, then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
run_ctest() {
    # Some tests open windows: give them a virtual display. -noreset keeps the server
    # (and its atoms) up between clients, so a test never meets it mid-reset.
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 900
}

build=${SORVELA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs"
run_ctest "$build"

if [ "${SORVELA_SKIP_SANITIZERS:-0}" != 1 ]; then
    sanitize=${SORVELA_SANITIZE_BUILD_DIR:-build-sanitize}
    CC=clang CXX=clang++ cmake -S . -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" -DCMAKE_C_FLAGS_DEBUG="-gline-tables-only -O1" \
        -DSORVELA_SANITIZE=ON -DSORVELA_FUZZ=ON -DSORVELA_BENCHMARKS=OFF
    cmake --build "$sanitize" --parallel "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_ctest "$sanitize"
fi
