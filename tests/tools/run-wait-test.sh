#!/usr/bin/env bash
# tools/run.sh's wait for the programs of its run, over the road of an update: the
# program starts the updater and ends, the updater ends, and the program started again
# appears one look later. The wait ends only a few empty looks after the last one ended.
#   run-wait-test.sh <source folder>
set -euo pipefail
source "$1/tools/run-demo.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
token="wait-test.$$.$RANDOM"
declare -A pids

fail() { echo "FAIL: $*" >&2; exit 1; }

# A program of the run: it lives until its file is removed.
start() {
  touch "$dir/$1"
  VARENTA_RUN_TOKEN=$token bash -c 'while [[ -e "$0" ]]; do sleep 0.01; done' "$dir/$1" &
  pids[$1]=$!
  # carried once the child has exec'd bash, not yet in the moment after the fork;
  # a child that died first never carries it
  until grep -qzx -- "VARENTA_RUN_TOKEN=$token" "/proc/${pids[$1]}/environ" 2>/dev/null; do
    kill -0 "${pids[$1]}" 2>/dev/null || fail "the program $1 ended before it could be found"
    sleep 0.01
  done
}
finish() {
  rm -f "$dir/$1"
  wait "${pids[$1]}"
}

# Runs between two looks of the wait: each look is one step of the update's road.
looks=0
ended_at=0
step() {
  looks=$((looks + 1))
  case $looks in
    1) start updater && finish program ;; # the install hands over
    2) finish updater ;;                   # a look with no program of the run
    3) start program2 ;;                   # the program comes back
    6) finish program2 && ended_at=$looks ;;
    20) echo "FAIL: the wait did not end" >&2 && exit 1 ;;
  esac
}

start program
# the program is found (its own children, here its sleeps, carry the token too)
grep -qx "${pids[program]}" <<<"$(varenta_run_programs "$token")" || fail "the program is not found by its token"
varenta_wait_for_run "$token" 3 step
((ended_at == 6)) || fail "the wait ended before the last program did (at look $looks)"
((looks >= 8)) || fail "the wait ended $looks looks in, not 3 empty looks after the last program"
[[ -z "$(varenta_run_programs "$token")" ]] || fail "a program of the run is left"
echo "PASS"
