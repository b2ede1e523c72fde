#!/usr/bin/env bash
# Fetches the four fonts the build embeds (and the one the asset archive carries)
# from the npm registry at pinned, checksummed versions into third_party/fonts/.
# The fonts are never committed. Quick and quiet when they are already in place.
set -euo pipefail
cd "$(dirname "$0")/.."

dest=third_party/fonts
stamp="$dest/.fetched-v1"

# package@version  sha256 of the tarball  files taken from it (tarball path:name in dest)
packages=(
    "@expo-google-fonts/overpass@0.4.2"
    "@expo-google-fonts/roboto-mono@0.4.2"
)
checksums=(
    "0d4d2f0e02324752129a941f0801cb2cebb71be42d1baa90ac7c9b483ea96c5f"
    "c3107268606cc6a5dae023b4436af6b9bba9789a76f7cd4fe5a60d3987d5b63d"
)
contents=(
    "package/400Regular/Overpass_400Regular.ttf:Overpass-Regular.ttf package/600SemiBold/Overpass_600SemiBold.ttf:Overpass-SemiBold.ttf package/LICENSE_FONT:Overpass-OFL.txt"
    "package/400Regular/RobotoMono_400Regular.ttf:RobotoMono-Regular.ttf package/500Medium/RobotoMono_500Medium.ttf:RobotoMono-Medium.ttf package/LICENSE_FONT:RobotoMono-OFL.txt"
)

if [ -f "$stamp" ]; then
    complete=1
    for list in "${contents[@]}"; do
        for pair in $list; do
            [ -s "$dest/${pair##*:}" ] || complete=0
        done
    done
    if [ "$complete" = 1 ]; then
        exit 0
    fi
fi

command -v npm >/dev/null || { echo "fetch-fonts: npm is needed (scripts/install-deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dest"

for i in "${!packages[@]}"; do
    package=${packages[$i]}
    (cd "$work" && npm pack --silent "$package" >/dev/null)
    name=${package#@}
    name=${name//\//-}
    tarball="$work/${name%@*}-${package##*@}.tgz"
    [ -f "$tarball" ] || { echo "fetch-fonts: npm pack gave no $tarball" >&2; exit 1; }
    actual=$(sha256sum "$tarball" | cut -d' ' -f1)
    if [ "$actual" != "${checksums[$i]}" ]; then
        echo "fetch-fonts: checksum mismatch for $package: $actual" >&2
        exit 1
    fi
    mkdir -p "$work/$i"
    tar -xzf "$tarball" -C "$work/$i"
    for pair in ${contents[$i]}; do
        install -m 0644 "$work/$i/${pair%%:*}" "$dest/${pair##*:}"
    done
done

touch "$stamp"
echo "Fetched fonts into $dest"
