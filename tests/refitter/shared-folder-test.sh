#!/usr/bin/env bash
# A desk's shared program folder (owned by a group both users are in, 2775, umask 002)
# used by two OS users with made-up ids. User A's install is cut short: A's updater is
# killed before step STEP. User B starts the program: it hands over to the updater,
# whose run as B finishes the install with A's checked copies (files and settings of
# the new version, nothing left over), appends to the same log and starts the program
# of the new version as B.
#
# usage: shared-folder-test.sh REFITTER VARENTA [STEP]
# Skipped (77) where the machine cannot play two users: not root, or no setpriv.
set -euo pipefail

refitter=$1
program=$2
step=${3:-5}
source "$(dirname "$0")/shared-folder-lib.sh"

# The users run copies: the build folder may lie where they cannot enter (a home of 0700).
mkdir -m 755 "$work/bin"
cp "$refitter" "$work/bin/Refitter"
cp "$program" "$work/bin/$(basename "$program")"
chmod 755 "$work/bin"/*
refitter=$work/bin/Refitter
program=$work/bin/$(basename "$program")

# Version 4.0.0.0 as A installed it, and the update A's program staged: a client stub
# that notes which version ran as whom, a data file, a new file and the settings file
# with the update's patches, as the program stages them for the updater.
stub() { printf '#!/bin/sh\necho "%s $(id -u)" > "$(dirname "$0")/started"\n' "$1"; }
as "$user_a" bash -c '
  set -e
  cd "$1"
  cp "$2" Refitter
  printf "%s" "$3" > Client && chmod 775 Client
  printf "OLD\n" > data.txt
  printf "<QelConfig>\n    <UPDATE/>\n</QelConfig>\n" > QelConfig.xml
  printf "%s" "$4" > Clienttmp
  printf "NEW\n" > data.txttmp
  printf "ADDED\n" > new.txttmp
  printf "<QelConfig>\n    <UPDATE/>\n    <DEMOUPDATE>\n        <INSTALLED>4.0.1.0</INSTALLED>\n    </DEMOUPDATE>\n</QelConfig>\n" > QelConfig.xmltmp
' as "$desk" "$refitter" "$(stub old)" "$(stub new)"
entry() { echo "<File name=\"$1\" operation=\"$2\" size=\"$(size "$desk/$1tmp")\" sha256=\"$(sha "$desk/$1tmp")\"/>"; }
manifest="<UpdateInfo><General><ApplicationName>Client</ApplicationName><ApplicationVersion>4.0.1.0</ApplicationVersion></General><UpdatePackage>$(entry new.txt add)$(entry data.txt patch)$(entry Client patch)$(entry QelConfig.xml patch)</UpdatePackage></UpdateInfo>"
as "$user_a" bash -c 'printf "%s" "$2" > "$1/UpdateInfo.xml"' as "$desk" "$manifest"

# A's updater, stopped before the step and killed there (one process from setpriv on).
HOME=$work/home-$user_a setpriv --reuid="$user_a" --regid="$user_a" --groups="$group" -- \
  bash -c 'umask 002; exec "$@"' as env VARENTA_REFITTER_STOP_BEFORE_STEP="$step" "$desk/Refitter" &
pid=$!
wait_for '[[ $(cut -d" " -f3 /proc/$pid/stat 2>/dev/null) == T ]]' || fail "A's updater did not stop before step $step"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
[[ -f $desk/UpdateJournal.xml ]] || fail "A's updater left no journal"
[[ ! -e $desk/started ]] || fail "a program started before the install was whole"

# B starts the program: it hands over to the updater and ends.
status=0
as "$user_b" env VARENTA_HOME="$desk" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 timeout 60 "$program" \
  >"$work/program.txt" 2>&1 ||
  status=$?
[[ $status == 0 ]] || { cat "$work/program.txt" >&2; fail "the program as B did not hand over (exit $status)"; }
wait_for '[[ -s $desk/started ]]' || fail "the updater as B started no program"
wait_for '[[ ! -e $desk/UpdateJournal.xml ]]' || fail "the journal stayed"

[[ $(cat "$desk/started") == "new $user_b" ]] || fail "started: $(cat "$desk/started"), not the new version as B"
[[ $(cat "$desk/data.txt") == NEW && $(cat "$desk/new.txt") == ADDED ]] || fail "the files are not the new version"
grep -q "<INSTALLED>4.0.1.0</INSTALLED>" "$desk/QelConfig.xml" || fail "the settings are not the new version's"
left=$(cd "$desk" && ls -d UpdateInfo.xml ./*tmp ./*verified ./*backup 2>/dev/null | grep -vx './Clientbackup' || true)
[[ -z $left ]] || fail "left over: $left"
log=$desk/Log/Refitter.log
grep -q "Recovered: rolled forward to version 4.0.1.0." "$log" || fail "B's updater did not log its recovery"
[[ $(stat -c %g "$log") == "$group" && $(stat -c %A "$log") == -rw-rw-* ]] ||
  fail "the log is not the desk's to append to: $(stat -c '%A %U:%G' "$log")"
echo "B finished A's install: $(cat "$desk/started"); log $(stat -c '%A %U:%G' "$log")"
