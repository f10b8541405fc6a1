#!/usr/bin/env bash
# The program itself in a desk's shared program folder (a group folder of 2775 used by
# two OS users under umask 002), installed there with its updater. Every message the
# program shows is also written to its standard error as "[Varenta] text", which is how
# this script reads what the user is told; a run ends at its first message box.
#
#   files:   User A's program makes the settings, the day's action log and journals.
#            User B's program saves the settings and both journals A made: they stay
#            A's, with their group and rights. B's start leaves A's own copies beside
#            them and A's save in progress, and removes what A's killed save left. Then A plants, one at a time, a link to
#            a file of B's as today's action log and mail journal, a pipe as today's
#            order journal, and Log as a link or a plain file: B's program writes
#            nothing through a link, does not wait on the pipe and says why.
#   install: User A's program staged an update. As B the updater refuses it (its lock
#            file a folder) and then fails it (the program folder made read-only): the
#            program it starts says why each time; the next start, with the folder put
#            right (the lock folder taken away), removes what was staged and says so.
#
# usage: shared-folder-program-test.sh files|install REFITTER VARENTA SETTINGS
# Skipped (77) where the machine cannot play two users: not root, or no setpriv.
set -euo pipefail

mode=$1
refitter=$2
program=$3
settings=$4
source "$(dirname "$0")/shared-folder-lib.sh"

# Installed as an administrator would: the program and its updater for everybody. The
# shipped settings are copied where the users can read them (the source folder may lie
# where they cannot enter).
install -m 775 -g "$group" "$program" "$desk/Varenta"
install -m 775 -g "$group" "$refitter" "$desk/Refitter"
install -m 644 "$settings" "$work/QelConfig.xml"
settings=$work/QelConfig.xml
runs=0

# The program's process by its executable, started by the updater (not a child here).
program_pid() {
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$desk/Varenta" ]] && echo "$pid" && return 0
  done
  return 1
}
stop_program() {
  local pid
  while pid=$(program_pid); do
    kill "$pid" 2>/dev/null || true
    wait_for '! kill -0 "$pid" 2>/dev/null' || fail "the program $pid does not end"
  done
  wait 2>/dev/null || true
}
# Starts a program of the folder as a user in the background; its output goes to $out.
start_as() {
  local user=$1
  shift
  runs=$((runs + 1))
  out=$work/out-$runs.txt
  # The reasons the C library gives are expected in its own words (English); the rest of
  # the run's locale stays.
  as "$user" env -u LC_ALL LANG="${LC_ALL:-${LANG:-C}}" LC_MESSAGES=C QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=0 "$@" >"$out" 2>&1 &
}
# What the program told from its first message on, in one line (empty while nothing).
told() { sed -n '/^\[Varenta\] /,$p' "$out" 2>/dev/null | tr '\n' ' ' | sed 's/^\[Varenta\] //; s/ $//' || true; }
expect_told() {
  wait_for '[[ -n $(told) ]]' || { cat "$out" >&2; fail "the program told nothing; expected: $1"; }
  [[ $(told) == *"$1"* ]] || fail "the program told: $(told); expected: $1"
}
owner() { stat -c '%u:%g %a' "$1"; }

check_files() {
  as "$user_a" bash -c 'cat "$1" > "$2"' as "$settings" "$desk/QelConfig.xml"
  # A's program makes the day's files.
  start_as "$user_a" "$desk/Varenta"
  wait_for 'compgen -G "$desk/Log/LogMail*.xml" >/dev/null && compgen -G "$desk/Log/LogOrderActive*.xml" >/dev/null &&
            grep -qs "Client Init" "$desk"/Log/LogAction*.txt' || { cat "$out" >&2; fail "A's program made no logs"; }
  stop_program
  [[ -z $(told) ]] || fail "A's program told: $(told)"
  local mail orders action
  mail=$(compgen -G "$desk/Log/LogMail*.xml")
  orders=$(compgen -G "$desk/Log/LogOrderActive*.xml")
  action=$(compgen -G "$desk/Log/LogAction*.txt")
  local a_file="$user_a:$group 664"
  for file in "$desk/QelConfig.xml" "$mail" "$orders" "$action"; do
    [[ $(owner "$file") == "$a_file" ]] || fail "$file is $(owner "$file"), not A's file of the desk"
  done

  # B's program saves what A's made: the settings (its old journal sections are emptied
  # at each start) and both journals (each gets the list element it lacks).
  as "$user_a" sed -i 's#<Mails />#<Mails><Mail>left by A</Mail></Mails>#' "$desk/QelConfig.xml"
  as "$user_a" bash -c 'printf "<LogMail />\n" > "$1"; printf "<LogOrderActive />\n" > "$2"' as "$mail" "$orders"
  # A's own copies beside the settings and a journal, A's save in progress (its temporary
  # file locked) and one a killed save of A's left: B's start removes only the last.
  local copies=("$desk/QelConfig.xml.backup" "$desk/QelConfig.xml.before" "$desk/QelConfig.xml.121726" "$mail.backup")
  as "$user_a" bash -c 'for copy in "${@:2}"; do cp "$1" "$copy"; done' as "$desk/QelConfig.xml" "${copies[@]}"
  local busy=$desk/QelConfig.xml.varenta-save.Busy01 killed=$desk/QelConfig.xml.varenta-save.Left01
  as "$user_a" bash -c 'printf "left\n" > "$1"' as "$killed"
  # The lock is held until $work/hold goes.
  touch "$work/hold"
  # (Not a child of this shell, whose stop_program waits for every child.)
  (as "$user_a" flock "$busy" bash -c 'while [[ -e $0 ]]; do sleep 0.1; done' "$work/hold" &)
  wait_for '[[ -f $busy ]]' || fail "A's save in progress did not begin"
  start_as "$user_b" "$desk/Varenta"
  wait_for '! grep -q "left by A" "$desk/QelConfig.xml" && grep -q "<Mails" "$mail" && grep -q "<OrderActives" "$orders" &&
            [[ $(grep -c "Client Init" "$action") == 2 ]]' ||
    { cat "$out" >&2; fail "B's program did not save A's settings and journals"; }
  sleep 2 # time for a message a failed save would queue
  stop_program
  for copy in "${copies[@]}" "$busy"; do
    [[ -f $copy ]] || fail "B's start removed $copy"
  done
  [[ ! -e $killed ]] || fail "B's start left $killed, which no save holds"
  grep -q "Removed $killed, left by a save" "$action" || fail "the removal of $killed is not in the action log"
  rm "$work/hold"
  wait_for 'flock -n "$busy" true' || fail "A's save in progress does not end"
  rm -f "$busy" "${copies[@]}"
  [[ -z $(told) ]] || fail "B's program told: $(told)"
  for file in "$desk/QelConfig.xml" "$mail" "$orders" "$action"; do
    [[ $(owner "$file") == "$a_file" ]] || fail "$file is $(owner "$file") after B's save, not A's file of the desk"
  done
  local left
  left=$(cd "$desk" && ls -a . Log | grep -E '\.varenta-(save|inplace)\.[A-Za-z0-9]{6}$' || true)
  [[ -z $left ]] || fail "left beside the files: $left"

  # A plants what would have B's program write into B's own files, or wait for good.
  as "$user_b" bash -c 'printf "B own\n" > "$1/victim.txt"; printf "<Mine/>\n" > "$1/victim.xml"' as "$work/home-$user_b"
  local victim=$work/home-$user_b/victim.txt victim_xml=$work/home-$user_b/victim.xml
  mkdir -m 777 "$work/elsewhere"
  plant() {
    local what=$1 expected=$2
    as "$user_a" bash -c "$what" as "$desk" "$victim" "$victim_xml" "$work/elsewhere" "$action" "$mail" "$orders"
    start_as "$user_b" "$desk/Varenta"
    expect_told "$expected"
    stop_program
    [[ $(cat "$victim") == "B own" && $(cat "$victim_xml") == "<Mine/>" ]] || fail "written through a link: $what"
    [[ -z $(ls -A "$work/elsewhere") ]] || fail "written into the linked folder: $what"
  }
  plant 'rm -f "$5" && ln -s "$2" "$5"' "temp log can not be opened, Please check!"
  [[ $(told) == *"$action (it is a link)"* ]] || fail "the action log link is not named: $(told)"
  plant 'rm -f "$5" && printf "" > "$5"; rm -f "$6" && ln -s "$3" "$6"' "LogMail.xml Error!"
  [[ $(told) == *"$mail is a link in a folder other users may write"* ]] || fail "the mail link is not named: $(told)"
  [[ -f $mail && ! -L $mail ]] || fail "no new mail journal in place of the link"
  plant 'rm -f "$7" && mkfifo "$7"' "LogOrderActive.xml Error!"
  [[ $(told) == *"$orders is not a plain file"* ]] || fail "the pipe is not named: $(told)"
  plant 'mv "$1/Log" "$1/Log.kept" && ln -s "$4" "$1/Log"' "temp log can not be opened, Please check!"
  [[ $(told) == *"Log is a link, not a plain folder"* ]] || fail "Log as a link is not named: $(told)"
  plant 'rm "$1/Log" && printf "x" > "$1/Log"' "temp log can not be opened, Please check!"
  [[ $(told) == *"Log is a file, not a plain folder"* ]] || fail "Log as a file is not named: $(told)"
  echo "B saved A's files and was told of every plant"
}

install_case() {
  # The update A's program staged: a data file and the settings with its patches.
  as "$user_a" bash -c '
    set -e
    cd "$1"
    printf "OLD\n" > data.txt
    printf "NEW\n" > data.txttmp
    printf "<QelConfig>\n    <UPDATE/>\n    <DEMOUPDATE>\n        <INSTALLED>4.0.1.0</INSTALLED>\n    </DEMOUPDATE>\n</QelConfig>\n" > QelConfig.xmltmp
  ' as "$desk"
  entry() { echo "<File name=\"$1\" operation=\"patch\" size=\"$(size "$desk/$1tmp")\" sha256=\"$(sha "$desk/$1tmp")\"/>"; }
  local manifest="<UpdateInfo><General><ApplicationName>Varenta</ApplicationName><ApplicationVersion>4.0.1.0</ApplicationVersion></General><UpdatePackage>$(entry data.txt)$(entry QelConfig.xml)</UpdatePackage></UpdateInfo>"
  as "$user_a" bash -c 'printf "%s" "$2" > "$1/UpdateInfo.xml"' as "$desk" "$manifest"
}
expect_cleared() {
  start_as "$user_b" "$desk/Varenta"
  expect_told "An update to version 4.0.1.0 staged in $desk/ was not installed"
  stop_program
  [[ $(cat "$desk/data.txt") == OLD ]] || fail "data.txt is not the old version"
  ! grep -q 4.0.1.0 "$desk/QelConfig.xml" || fail "the settings are the update's"
  local left
  left=$(cd "$desk" && ls -d UpdateInfo.xml ./*tmp ./*verified 2>/dev/null || true)
  [[ -z $left ]] || fail "left staged: $left"
}

check_installs() {
  as "$user_a" bash -c 'cat "$1" > "$2"' as "$settings" "$desk/QelConfig.xml"
  as "$user_a" touch "$desk/Refitter.lock"

  # Refused: the lock file a folder. The program the updater starts says why.
  install_case
  as "$user_a" bash -c 'rm "$1" && mkdir "$1"' as "$desk/Refitter.lock"
  start_as "$user_b" "$desk/Refitter"
  expect_told "The update could not be installed: the updater's lock file $desk/Refitter.lock cannot be used (Is a directory)."
  stop_program
  [[ -f $desk/data.txttmp && $(cat "$desk/data.txt") == OLD ]] || fail "the refused update changed files"
  as "$user_a" rmdir "$desk/Refitter.lock" # the administrator takes the folder away
  expect_cleared

  # Failed: the program folder read-only during the install.
  install_case
  chmod 2555 "$desk"
  start_as "$user_b" "$desk/Refitter"
  expect_told "The update could not be installed: the staged files do not match the update's manifest, so nothing was replaced (cannot create $desk/data.txtverified: Permission denied)"
  stop_program
  chmod 2775 "$desk"
  expect_cleared
  echo "B was told why the refused and the failed install are not in, and the next start cleared them"
}

case $mode in
  files) check_files ;;
  install) check_installs ;;
  *)
    echo "usage: $0 files|install REFITTER VARENTA SETTINGS" >&2
    exit 2
    ;;
esac
