#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tools and the tests need.
# Idempotent: installs only what is missing and prints nothing when all is present.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache dpkg-dev
    juce-modules-source lv2-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    liblilv-dev lilv-utils libsndfile1-dev
    fonts-dejavu-core fonts-dejavu-extra
    xvfb xdotool python3-pil
    pandoc groff img2pdf poppler-utils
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
