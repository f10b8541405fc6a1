#!/usr/bin/env bash
# Runs the grid tests that read pixels back from a virtual X server; exit 77 (skipped)
# without xvfb-run.
exec bash "$(dirname "$0")/../client/xvfb-grab.sh" "$1" '*GridScreenPixels*'
