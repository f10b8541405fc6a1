#!/usr/bin/env bash
# Builds a clean tree in a temporary folder, without a compiler cache, and prints the
# wall time and the CPU-seconds (user + system of every compiler and linker it ran), a
# figure that holds on a busy machine.
#
#   bash tools/build-time.sh              the sanitizer build of tools/test.sh and CI
#   bash tools/build-time.sh --release    what the first tools/run.sh builds
#   options: --jobs N (default: the machine's cores), --keep (keep the build folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/build-config.sh"

kind=sanitizer
jobs=$(nproc)
keep=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --release) kind=release ;;
    --jobs) jobs=$2; shift ;;
    --keep) keep=1 ;;
    *) echo "usage: bash tools/build-time.sh [--release] [--jobs N] [--keep]" >&2; exit 2 ;;
  esac
  shift
done

build=$(mktemp -d "${TMPDIR:-/tmp}/varenta-build-time.XXXXXX")
[[ $keep -eq 1 ]] || trap 'rm -rf "$build"' EXIT

# No compiler cache: neither the launcher nor a cache that a launcher set elsewhere.
export CCACHE_DISABLE=1
if [[ $kind == release ]]; then
  varenta_configure_run "$root" "$build" -DVARENTA_CCACHE=OFF
  targets=("${varenta_run_targets[@]}")
else
  varenta_configure_test "$root" "$build" -DVARENTA_CCACHE=OFF
  targets=(all)
fi

TIMEFORMAT='%R %U %S'
times=$( { time cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/build-log.txt" 2>&1; } 2>&1 ) || {
  tail -40 "$build/build-log.txt" >&2
  echo "the build failed" >&2
  exit 1
}
read -r wall user sys <<<"$times"
steps=$(sed -n 's#^\[[0-9]*/\([0-9]*\)\].*#\1#p' "$build/build-log.txt" | tail -1)
warnings=$(grep -c 'warning:' "$build/build-log.txt" || true)
cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')
printf '%s build of %s, %s jobs on %s cores, %s steps\n' "$kind" "$(git -C "$root" rev-parse --short HEAD)" \
  "$jobs" "$(nproc)" "$steps"
printf 'wall time:    %.0f s (%s)\n' "$wall" "$(date -u -d "@${wall%.*}" +%M:%S)"
printf 'CPU-seconds:  %s (user %.0f, system %.0f)\n' "$cpu" "$user" "$sys"
printf 'warnings:     %s\n' "$warnings"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
[[ $keep -eq 1 ]] && echo "build folder: $build"
exit 0
