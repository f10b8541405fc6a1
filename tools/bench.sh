#!/usr/bin/env bash
# Builds every benchmark in Release (tests off) into build/bench and runs them all, one
# after the other, after printing the facts of the machine they ran on. Arguments go to
# every benchmark program (for example --benchmark_filter=lookup). Each program ends
# with a summary of our figure, the baseline's and their ratio. The whole-program run
# (varenta_e2e_bench) feeds the program for VARENTA_E2E_SECONDS seconds (default 10; its
# full run is 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARENTA_BENCH_BUILD:-$root/build/bench}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARENTA_TESTS=OFF -DVARENTA_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target varenta_benchmarks

cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
memory=$(awk '/^MemTotal:/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
qt=$(pkg-config --modversion Qt6Core 2>/dev/null || qtpaths6 --qt-version 2>/dev/null || echo unknown)
echo "== Machine"
echo "CPU:       ${cpu:-unknown}"
echo "Cores:     $(nproc) online ($(lscpu 2>/dev/null | sed -n 's/^Thread(s) per core:[[:space:]]*/threads per core: /p'))"
echo "Memory:    $memory"
echo "Kernel:    $(uname -srm)"
echo "Compiler:  $("${cxx:-c++}" --version | head -n 1)"
echo "Qt:        $qt"
echo "Load:      $(cut -d ' ' -f 1-3 /proc/loadavg) (1, 5, 15 minutes)"
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
git -C "$root" diff --quiet HEAD 2>/dev/null || commit+=" with uncommitted changes"
echo "Commit:    $commit"

export QT_QPA_PLATFORM=offscreen
failed=0
while read -r program; do
  [[ -n "$program" ]] || continue
  echo
  echo "== $(basename "$program")"
  own=()
  if [[ "$(basename "$program")" == varenta_e2e_bench ]]; then
    own=("--e2e-seconds=${VARENTA_E2E_SECONDS:-10}")
  fi
  "$program" "${own[@]}" "$@" || failed=1
done <"$build/bench/benchmarks.txt"
exit "$failed"
