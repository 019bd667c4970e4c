#!/usr/bin/env bash
# CI's aarch64 step: the DSP library, its tests, the five models and a probe of the C
# library's maths, built natively and cross-built for aarch64 with Debian's
# g++-aarch64-linux-gnu (-ffp-contract=off on both); then the renderer, the whole
# processor on JUCE, cross-built against Debian's arm64 libraries (unpacked by
# sysroot.sh, nothing installed). The DSP tests run under qemu-user, and the aarch64
# renders of every model and of the renderer's reference set are compared with the
# native ones (tools/aarch64/compare.py says what is compared and within what).
#
# Usage: tools/aarch64/ci.sh [native build folder] [aarch64 build folder]
#                            [native product build] [aarch64 product build folder]
#        (default: build-aarch64-host, build-aarch64, build, build-aarch64-product)
# Environment: AMBREL_AARCH64_LIBS  where the arm64 libraries are kept
#                                   (default: ~/.cache/ambrel-hx2710/aarch64)
set -euo pipefail
cd "$(dirname "$0")/../.."
host_build="${1:-build-aarch64-host}"
cross_build="${2:-build-aarch64}"
product_build="${3:-build}"
cross_product="${4:-build-aarch64-product}"
[ -x "$product_build/ambrel-render" ] || { echo "no ambrel-render in $product_build: build the product first"; exit 1; }
libs="${AMBREL_AARCH64_LIBS:-${XDG_CACHE_HOME:-$HOME/.cache}/ambrel-hx2710/aarch64}"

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
bash tools/aarch64/sysroot.sh "$libs"
cmake -S . -B "$cross_product" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/aarch64/product.cmake" -DAMBREL_AARCH64_LIBS="$libs" \
      -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
      -DAMBREL_BUILD_TESTS=OFF -DAMBREL_BUILD_BENCHMARKS=OFF >/dev/null
nice -n 10 cmake --build "$cross_product" -j"$jobs" --target ambrel-render >/dev/null
echo "aarch64 builds: $((SECONDS - start)) s"

# The DSP tests on aarch64 (CTest starts them through qemu-aarch64).
ctest --test-dir "$cross_build" --output-on-failure

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/host" "$work/arm"
emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
"$host_build/ambrel-model-render" "$work/host"
"${emulator[@]}" "$cross_build/ambrel-model-render" "$work/arm"

# The renderer's reference set, natively and on aarch64: the demo clip through every
# algorithm, each algorithm's impulse response at 44.1 kHz (StereoOn on) and 96 kHz
# (off, where the plate and the spring decimate), a factory preset, and automation
# that switches the algorithm and moves the tone mid-render (on the native room demo).
renderer_emulator=("${emulator[@]}" -E "LD_LIBRARY_PATH=$libs/usr/lib/aarch64-linux-gnu:$libs/lib/aarch64-linux-gnu")
render_set() # <folder> <renderer command...>
{
    local out="$1"
    shift
    mkdir -p "$out/demo"
    "$@" --demo "$out/demo" >/dev/null
    for f in "$out"/demo/*.wav; do mv "$f" "$out/render-$(basename "$f")"; done
    rmdir "$out/demo"
    for algorithm in room hall plate spring shimmer; do
        "$@" --algorithm "$algorithm" --stereo on --impulse 2 --rate 44100 "$out/render-$algorithm-44100.wav" >/dev/null
        "$@" --algorithm "$algorithm" --stereo off --impulse 1 --rate 96000 "$out/render-$algorithm-96000.wav" >/dev/null
    done
    "$@" --preset "$PWD/resources/presets/Plate/Vocal Plate.krvp" --impulse 2 --rate 48000 \
         "$out/render-preset.wav" >/dev/null
    "$@" --algorithm room --at 0.4 algorithm=spring,wet=0.3 --at 0.9 tone=0 --tail 1 \
         "$work/host/render-demo-room.wav" "$out/render-automation.wav" >/dev/null
}
# The renders keep out of the user's folders.
mkdir -p "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
render_set "$work/host" "$product_build/ambrel-render"
render_set "$work/arm" "${renderer_emulator[@]}" "$cross_product/ambrel-render"
"$host_build/ambrel-libm-probe" --values "$work/host.libm" >/dev/null
"${emulator[@]}" "$cross_build/ambrel-libm-probe" --values "$work/arm.libm" >/dev/null
python3 tools/aarch64/compare.py "$work"
echo "aarch64 step: $((SECONDS - start)) s"
