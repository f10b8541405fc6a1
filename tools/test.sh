#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test through CTest. Any sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARENTA_TEST_BUILD:-$root/build/test}
jobs=${VARENTA_JOBS:-$(nproc)}

source "$root/tools/build-config.sh"

varenta_configure_test "$root" "$build"
cmake --build "$build" -j "$jobs"

varenta_test_environment
# Twice as many tests as cores: about half of a test's time is spent waiting on its
# sockets, timers and X server, not on a core.
ctest --test-dir "$build" --output-on-failure -j "$((2 * jobs))" "$@"
