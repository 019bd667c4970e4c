#!/usr/bin/env bash
# The threaded tests built with ThreadSanitizer (any report fails the run): the host
# torture run, ambrel-hostcheck --torture on the VST3 and LV2 bundles built with the
# sanitizer too (with their windows when Xvfb is there), and the unit tests that run
# threads. CI runs it after the other sanitizers.
#   tools/ci/tsan.sh [BUILD_DIR]      (default: build-tsan)
# Races inside JUCE are suppressed in tools/ci/tsan.supp, each with its reason;
# races in our own code are fixed, never suppressed.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-tsan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DAMBREL_SANITIZE=thread -DAMBREL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ambrel-hostcheck ambrel_tests
export TSAN_OPTIONS="suppressions=$PWD/tools/ci/tsan.supp second_deadlock_stack=1"

# This runtime expects the address-space layout of kernels with less mmap
# randomisation than some have ("FATAL: ThreadSanitizer: unexpected memory
# mapping"): run without randomisation where setarch may turn it off.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    norandom=(setarch "$(uname -m)" -R)
fi

"${norandom[@]}" "$build/tests/ambrel_tests" --gtest_brief=1 \
    --gtest_filter='Threads.*:ReverbModel.ChannelArrangementNoticeOncePerChange:StateFuzz.DeepestAcceptedNestingParsesOnASmallThreadStack'
"${norandom[@]}" ctest --test-dir "$build" -R '^HostCheck\.TortureVst3AndLv2$' --no-tests=error --output-on-failure
