#!/usr/bin/env bash
# Runs screen tests under a virtual X server (by default the screen-grab test, else the
# gtest filter given second); exit 77 (skipped) without xvfb-run.
set -euo pipefail
tests=$1
filter=${2:-XvfbGrab.*}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed: skipped"; exit 77; }
export QT_QPA_PLATFORM=xcb
# The X libraries keep caches for the life of the process.
export ASAN_OPTIONS=detect_leaks=0
exec xvfb-run -a -s "-screen 0 1280x800x24" "$tests" --gtest_filter="$filter" 2>&1
