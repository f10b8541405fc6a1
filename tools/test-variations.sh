#!/usr/bin/env bash
# Runs the tests of a built test folder (tools/test.sh builds it) once per machine
# variation, to show that no test depends on the machine it runs on rather than on the
# code: where the temporary folder lies, the time zone, the locale, the user, how many
# tests run at once. Each variation prints its result; the exit status is that of the
# worst. Arguments name the variations to run (default: all) and, after --, go to ctest.
#
#   long-tmpdir    TMPDIR a folder whose path is 120 characters long
#   tz-kiritimati  TZ=Pacific/Kiritimati (UTC+14: the local day starts on the previous UTC day)
#   tz-adak        TZ=America/Adak (UTC-10, with a summer time)
#   lang-c         LANG=C, LC_ALL=C
#   lang-utf8      LANG=C.UTF-8, LC_ALL=C.UTF-8
#   lang-de        LANG=de_DE.UTF-8, LC_ALL=de_DE.UTF-8 (a decimal comma)
#   lang-tr        LANG=tr_TR.UTF-8, LC_ALL=tr_TR.UTF-8 ('i' has no capital among the bytes)
#   plain-user     as the plain user varenta-test (made if missing; run as root)
#   j1             one test at a time
#   j16            sixteen tests at a time
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARENTA_TEST_BUILD:-$root/build/test}
jobs=${VARENTA_JOBS:-$(nproc)}
source "$root/tools/build-config.sh"

all=(long-tmpdir tz-kiritimati tz-adak lang-c lang-utf8 lang-de lang-tr plain-user j1 j16)
chosen=()
while [[ $# -gt 0 && "$1" != "--" ]]; do chosen+=("$1"); shift; done
[[ "${1:-}" == "--" ]] && shift
[[ ${#chosen[@]} -eq 0 ]] && chosen=("${all[@]}")

if [[ ! -f "$build/CTestTestfile.cmake" ]]; then
  echo "no test build in $build: run tools/test.sh first" >&2
  exit 2
fi
varenta_test_environment

# A folder for the run's temporary files, 120 characters long (or as named).
long_tmpdir() {
  local base path
  base=$(mktemp -d)
  chmod 755 "$base" # as a machine's temporary folder is: others may pass
  path=$base/
  while [[ ${#path} -lt 119 ]]; do path+=x; done
  path=${path:0:119}/
  mkdir -p "$path"
  echo "${path%/}"
}

plain_user=varenta-test
# Makes the plain user and lets it write where ctest writes in the build folder.
prepare_plain_user() {
  id "$plain_user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$plain_user"
  if ! setpriv --reuid="$plain_user" --regid="$plain_user" --init-groups test -r "$build/CTestTestfile.cmake"; then
    echo "plain-user: $plain_user cannot read $build (a folder above it is closed to others)" >&2
    return 1
  fi
  mkdir -p "$build/Testing"
  chown -R "$plain_user" "$build/Testing"
}

run() {
  local name=$1 ; shift
  local started=$SECONDS status
  "$@" ctest --test-dir "$build" --output-on-failure "${ctest_args[@]}" >"$log_dir/$name.log" 2>&1
  status=$?
  printf '%-14s %s in %d s (%s)\n' "$name" "$([[ $status -eq 0 ]] && echo passed || echo FAILED)" \
    $((SECONDS - started)) "$(grep -E 'tests passed|tests failed' "$log_dir/$name.log" | tail -n 1)"
  [[ $status -eq 0 ]] || grep -E '^\s+[0-9]+ - ' "$log_dir/$name.log" | sed 's/^/    /'
  return $status
}

log_dir=$(mktemp -d)
echo "logs in $log_dir"
worst=0
for variation in "${chosen[@]}"; do
  ctest_args=(-j "$((2 * jobs))" "$@")
  case $variation in
    long-tmpdir)   tmp=$(long_tmpdir); run "$variation" env TMPDIR="$tmp"; s=$? ;;
    tz-kiritimati) run "$variation" env TZ=Pacific/Kiritimati; s=$? ;;
    tz-adak)       run "$variation" env TZ=America/Adak; s=$? ;;
    lang-c)        run "$variation" env LANG=C LC_ALL=C; s=$? ;;
    lang-utf8)     run "$variation" env LANG=C.UTF-8 LC_ALL=C.UTF-8; s=$? ;;
    lang-de)       run "$variation" env LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8; s=$? ;;
    lang-tr)       run "$variation" env LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8; s=$? ;;
    plain-user)
      if [[ $(id -u) -ne 0 ]]; then
        echo "plain-user     skipped: already a plain user ($(id -un))"; s=0
      else
        prepare_plain_user || { worst=2; continue; }
        tmp=$(mktemp -d) && chown "$plain_user" "$tmp"
        run "$variation" setpriv --reuid="$plain_user" --regid="$plain_user" --init-groups --reset-env \
          env TMPDIR="$tmp" ASAN_OPTIONS="$ASAN_OPTIONS" UBSAN_OPTIONS="$UBSAN_OPTIONS" \
          QT_QPA_PLATFORM="$QT_QPA_PLATFORM"
        s=$?
        chown -R root "$build/Testing"
      fi ;;
    j1)  ctest_args=(-j 1 "$@"); run "$variation" env; s=$? ;;
    j16) ctest_args=(-j 16 "$@"); run "$variation" env; s=$? ;;
    *) echo "unknown variation: $variation (one of: ${all[*]})" >&2; s=2 ;;
  esac
  [[ $s -gt $worst ]] && worst=$s
done
exit "$worst"
