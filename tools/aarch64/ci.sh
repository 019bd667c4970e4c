#!/usr/bin/env bash
# CI's aarch64 step: the DSP library, its tests, the five models and a probe of the C
# library's maths, built natively and cross-built for aarch64 with Debian's
# g++-aarch64-linux-gnu (-ffp-contract=off on both); the DSP tests run under
# qemu-user, and the aarch64 renders of every model are compared with the native
# ones (tools/aarch64/compare.py says what is compared and within what).
#
# Usage: tools/aarch64/ci.sh [native build folder] [aarch64 build folder]
#        (default: build-aarch64-host, build-aarch64)
set -euo pipefail
cd "$(dirname "$0")/../.."
host_build="${1:-build-aarch64-host}"
cross_build="${2:-build-aarch64}"

packages=(g++-aarch64-linux-gnu qemu-user googletest cmake juce-modules-source python3)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    run() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    run apt-get update -qq
    run apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

start=$SECONDS
jobs="$(nproc)"
cmake -S tools/aarch64 -B "$host_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$host_build" -j"$jobs" >/dev/null
cmake -S tools/aarch64 -B "$cross_build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/aarch64/toolchain.cmake" >/dev/null
cmake --build "$cross_build" -j"$jobs" >/dev/null
echo "aarch64 builds: $((SECONDS - start)) s"

# The DSP tests on aarch64 (CTest starts them through qemu-aarch64).
ctest --test-dir "$cross_build" --output-on-failure

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/host" "$work/arm"
emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
"$host_build/ambrel-model-render" "$work/host"
"${emulator[@]}" "$cross_build/ambrel-model-render" "$work/arm"
"$host_build/ambrel-libm-probe" --values "$work/host.libm" >/dev/null
"${emulator[@]}" "$cross_build/ambrel-libm-probe" --values "$work/arm.libm" >/dev/null
python3 tools/aarch64/compare.py "$work"
echo "aarch64 step: $((SECONDS - start)) s"
