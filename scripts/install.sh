#!/usr/bin/env bash
# Builds Sorvela in Release and installs it: the VST2 plug-in into the user's VST
# folder (VST_PATH when set, else ~/.vst) and the shared data into
# /opt/Application Support/Tessiq/Sorvela.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${SORVELA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)"

vst_dir=${VST_PATH:-$HOME/.vst}
vst_dir=${vst_dir%%:*}
mkdir -p "$vst_dir"
install -m 0755 "$build/vst/Sorvela.so" "$vst_dir/Sorvela.so"
echo "Installed $vst_dir/Sorvela.so"

shared_dir="/opt/Application Support/Tessiq/Sorvela"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ -d "$build/shared-data" ]; then
    $SUDO mkdir -p "$shared_dir"
    # Each folder the build makes replaces the installed one, so nothing stale stays behind.
    for entry in "$build/shared-data"/*; do
        $SUDO rm -rf "$shared_dir/$(basename "$entry")"
        $SUDO cp -R "$entry" "$shared_dir/"
    done
    echo "Installed shared data into $shared_dir"
fi
