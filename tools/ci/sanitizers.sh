#!/usr/bin/env bash
# The test suites built with AddressSanitizer and UndefinedBehaviorSanitizer (any
# report fails the run). CI runs it after the Release build and tests.
#   tools/ci/sanitizers.sh [BUILD_DIR]      (default: build-asan)
# The tail-length test and the manual's decay tables render minutes of audio per
# algorithm and are left to the Release run. Leak checking is off: the framework
# keeps a few singletons for the life of the process.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-asan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DAMBREL_SANITIZE=address,undefined -DAMBREL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ambrel_dsp_tests ambrel_tests
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
"$build/tests/ambrel_dsp_tests" --gtest_brief=1
AMBREL_BUILD_DIR="$PWD/$build" "$build/tests/ambrel_tests" --gtest_brief=1 --gtest_filter=-TailLength.*:Manual.*
