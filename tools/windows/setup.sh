#!/usr/bin/env bash
# Installs the Debian 12 packages the Windows build and its tests need (MinGW-w64, Wine,
# NSIS, MinGW's zlib, GoogleTest's sources; Xvfb, xdotool and Pillow for the window
# test; dpkg-dev for apt-get source). Idempotent, like tools/setup.sh.
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    wine nsis googletest dpkg-dev cmake pkg-config
    xvfb xdotool python3-pil
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

run() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
run apt-get update -qq
run apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
