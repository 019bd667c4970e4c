#!/usr/bin/env bash
# CI's Windows step: installs the packages, cross-builds the Windows product and its
# tests (the third-party libraries come from the cache after the first run), and runs
# the Wine tests, comparing the Windows renderer with the Linux build's.
#
# Usage: tools/windows/ci.sh [Linux build folder]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build="$(cd "${1:-build}" && pwd)"
[ -x "$linux_build/ambrel-render" ] || { echo "no Linux ambrel-render in $linux_build: build Linux first"; exit 1; }

bash tools/windows/setup.sh
start=$SECONDS
bash tools/windows/build.sh build-windows -DAMBREL_LINUX_RENDERER="$linux_build/ambrel-render"
echo "Windows build: $((SECONDS - start)) s"
ctest --test-dir build-windows --output-on-failure
echo "Windows build and Wine tests: $((SECONDS - start)) s"
