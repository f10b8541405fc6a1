#!/usr/bin/env bash
# Installs what is missing, builds the program and the test servers, starts the test
# servers with the demo firm on loopback ports and the program against them, in a
# program directory of its own (build/run-home). The servers stop when the program ends.
#
#   tools/run.sh [--quote-rate N] [--quote-mix L1,PRINTS,DEPTH] [--quote-symbol-count N]
#                [--sample-orders N]
#
# The quote switches go to the quote test server: N quote messages a second (default 20),
# drawn in those parts from level 1, prints and depth, also over N made-up symbols.
# --sample-orders N adds N made-up orders, executions and positions to each download of
# the order test server, and N records to each history query, for trying the managers
# with many rows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server_args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --quote-rate | --quote-mix | --quote-symbol-count | --sample-orders)
      [[ $# -ge 2 ]] || { echo "$1 needs a value" >&2; exit 2; }
      server_args+=("$1" "$2")
      shift 2
      ;;
    *)
      echo "usage: tools/run.sh [--quote-rate N] [--quote-mix L1,PRINTS,DEPTH] [--quote-symbol-count N] [--sample-orders N]" >&2
      exit 2
      ;;
  esac
done
build=${VARENTA_RUN_BUILD:-$root/build/release}
home=${VARENTA_RUN_HOME:-$root/build/run-home}

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  cat >&2 <<'TEXT'
No display: the program needs a screen. Run it under a virtual X server:
    xvfb-run -a bash tools/run.sh
or without any screen (nothing visible, for a smoke run):
    QT_QPA_PLATFORM=offscreen bash tools/run.sh
TEXT
  exit 2
fi

source "$root/tools/build-config.sh"
source "$root/tools/run-demo.sh"

bash "$root/tools/install-deps.sh"
# Only what runs here: the program, its updater and the test servers.
[[ -f "$build/build.ninja" ]] || echo "The first run builds the program and the test servers: about 8 minutes on 2 cores."
varenta_configure_run "$root" "$build"
cmake --build "$build" -j "${VARENTA_JOBS:-$(nproc)}" --target "${varenta_run_targets[@]}"

# The test servers pick free ports and print the server line for the settings.
mkdir -p "$home"
log="$home/testserver.txt"
"$build/tools/testserver/varenta-testserver" --settings "$root/res" --update-folder "${VARENTA_RUN_UPDATES:-$root/res/demo-update}" \
  ${server_args[@]+"${server_args[@]}"} >"$log" 2>&1 &
servers=$!
trap 'kill "$servers" 2>/dev/null || true; wait "$servers" 2>/dev/null || true' EXIT
line=""
for _ in $(seq 1 100); do
  line=$(sed -n 's/^server line (SERVERS): //p' "$log")
  [[ -n "$line" ]] && break
  kill -0 "$servers" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[[ -n "$line" ]] || { echo "the test servers did not start" >&2; cat "$log" >&2; exit 1; }

# A fresh settings file each run, pointing at the servers (the update server too), with
# the demo firm filled in as an installation for the firm would have it: its Route
# Replace table names the inside market maker NITE (type i) for the audit and upload files.
domain=$(sed -n 's/^update domain (UPDATE DOMAIN): //p' "$log")
read -r update_login update_password < <(sed -n 's/^update login (UPDATE LOGIN, PASSWORD): //p' "$log")
listhost=$(sed -n 's/^symbol list host (LISTHOST): //p' "$log")
point_at_servers() { varenta_point_at_servers "$line" "$domain" "$update_login" "$update_password" "$listhost"; }
sed -z -e "s#<LOGIFO></LOGIFO>#<LOGIFO>DEMO|</LOGIFO>#" -e "s#<COMPANY></COMPANY>#<COMPANY>DEMO</COMPANY>#" \
  -e "s#<R1></R1>#<R1>NITE,NITE,i</R1>#" "$root/res/QelConfig.xml" | point_at_servers >"$home/QelConfig.xml"
echo "Test servers: $line"
grep '^user ' "$log" | sed 's/^/  /'
echo "Update server: $domain (Help > Check For Updates)"
echo "Log on with firm DEMO (filled in), user alice, password alice1."

# The home is a demo installation: the program and its updater lie in it, so that an
# update from the demo update folder installs there and the updater starts the program
# again. It ships with the version's notes, which the demo update replaces.
cp -f "$build/client/shell/Varenta" "$build/client/shell/Refitter" "$home/"
# The sample hot-key table (switched on), unless the user keeps one of their own.
[[ -f "$home/HotKey.cfg" ]] || cp "$root/res/HotKey.cfg" "$home/HotKey.cfg"
# A sample basket file for Trade > Basket Orders > Read File.
cp -n "$root/res/Basket-demo.txt" "$home/" 2>/dev/null || true
cp -n "$root/res/NYSE.wav" "$root/res/DefAlert.wav" "$home/" 2>/dev/null || true
# Sample files for PositionCheck, Corporate Action and Load History, and the position
# check's account filter that leaves out the desks the samples do not hold.
mkdir -p "$home/samples" && cp -n "$root"/res/samples/* "$home/samples/" 2>/dev/null || true
cp -n "$root/res/samples/PosCheckAccFilter.txt" "$home/" 2>/dev/null || true
[[ -f "$home/WhatsNew.txt" ]] || printf 'Varenta 4.0.0.0: the first demonstration version.\n' >"$home/WhatsNew.txt"

status=0
token="run.$$.$RANDOM.$(date +%s%N)"
VARENTA_RUN_TOKEN="$token" VARENTA_HOME="$home" "$home/Varenta" || status=$?
# An install or a roll back ends the program after starting the updater or the program
# again, which carry the run's token: the test servers stay up until the last of them
# has ended.
varenta_wait_for_run "$token"
exit "$status"
