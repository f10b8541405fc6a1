#!/usr/bin/env bash
# Runs the screen-grab tests (or those of the gtest filter given second) under a virtual
# X server; exit 77 (skipped) without xvfb-run.
set -euo pipefail
tests=$1
filter=${2:-XvfbGrab.*}
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed: skipped"; exit 77; }
export QT_QPA_PLATFORM=xcb
# The X libraries keep caches for the life of the process.
export ASAN_OPTIONS=detect_leaks=0
# xvfb-run hands Xvfb the path of its authority file, which it makes under TMPDIR,
# unquoted: under a TMPDIR whose path holds a blank the tests would find no X server. Its
# own files go under /tmp; the tests keep the run's TMPDIR.
exec env TMPDIR=/tmp xvfb-run -a -s "-screen 0 1280x800x24" \
  env TMPDIR="${TMPDIR:-/tmp}" "$tests" --gtest_filter="$filter" 2>&1
