#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang lld libclang-rt-14-dev
    juce-modules-source fst-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libx11-dev libxext-dev libxtst-dev zlib1g-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libgl-dev
    xvfb xauth ca-certificates
    openbox  # a real window manager for the window tests
    qemu-user  # runs tests on emulated processors without AVX2 or AVX
)
# The fonts come from the npm registry; Debian's npm only where no npm is installed.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -x "$(dirname "$0")/fetch-fonts.sh" ]; then
    "$(dirname "$0")/fetch-fonts.sh"
fi
