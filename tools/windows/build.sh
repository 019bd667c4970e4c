#!/usr/bin/env bash
# Cross-builds the Windows product on Debian with MinGW-w64: the VST3 (AmbrelHX2710.vst3),
# the Standalone, ambrel-render.exe, the Windows tests and the NSIS installer
# (AmbrelHX2710-1.0.0-win64-setup.exe), from the same sources and with the same compiler
# settings as the Linux build.
#
# Usage: tools/windows/build.sh [build folder [CMake options...]]   (default: build-windows)
# Environment: AMBREL_WINDOWS_CACHE  where the cross-built libraries are kept
#                                    (default: ~/.cache/ambrel-hx2710/windows)
#              AMBREL_JOBS           parallel jobs (default: 2)
# Needs the Debian packages that tools/windows/setup.sh installs.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
build_dir="${1:-$source_dir/build-windows}"
shift || true
cache="${AMBREL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ambrel-hx2710/windows}"
deps="$cache/deps"
jobs="${AMBREL_JOBS:-2}"
juce_dir="/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5"

AMBREL_JOBS="$jobs" bash "$here/third-party.sh" "$deps"

# pkg-config finds only the cross-built libraries, never the host's.
export PKG_CONFIG_LIBDIR="$deps/lib/pkgconfig"
export PKG_CONFIG_PATH=""

# The cross toolchain searches packages only below the MinGW root; JUCE's CMake package
# (with its host tool juceaide, which runs on the build machine) is named directly.
cmake -S "$source_dir" -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DJUCE_DIR="$juce_dir" \
    -DAMBREL_WINDOWS_DEPS="$deps" \
    "$@"
nice -n 10 cmake --build "$build_dir" -j"$jobs"
