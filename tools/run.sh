#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARENTA_RUN_BUILD:-$root/build/release}

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARENTA_TESTS=OFF -DVARENTA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target Varenta
exec "$build/client/shell/Varenta"
