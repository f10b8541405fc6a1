#!/usr/bin/env bash
# tools/run.sh points a settings file at its run's test servers: the shipped file with
# its empty values, and the file an earlier run's install kept for a roll back, which
# names that run's servers. Nothing else of the file changes.
#   run-settings-test.sh <source folder>
set -euo pipefail
source "$1/tools/run-demo.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

earlier=$(varenta_point_at_servers "127.0.0.1:4001|127.0.0.1:4002" "127.0.0.1:4003" u1 p1 "127.0.0.1:4004" <"$1/res/QelConfig.xml")
this=$(varenta_point_at_servers "127.0.0.1:5001|127.0.0.1:5002" "127.0.0.1:5003" u2 p2 "127.0.0.1:5004" <<<"$earlier")
fresh=$(varenta_point_at_servers "127.0.0.1:5001|127.0.0.1:5002" "127.0.0.1:5003" u2 p2 "127.0.0.1:5004" <"$1/res/QelConfig.xml")
[[ "$this" == "$fresh" ]] || fail "the kept file does not name this run's servers: $(diff <(echo "$fresh") <(echo "$this"))"
for value in "<content>127.0.0.1:5001|127.0.0.1:5002</content>" "<DOMAIN>127.0.0.1:5003</DOMAIN>" "<LOGIN>u2</LOGIN>" \
  "<PASSWORD>p2</PASSWORD>" "<LISTHOST>127.0.0.1:5004</LISTHOST>"; do
  grep -qF "$value" <<<"$this" || fail "no $value"
done
# Only those five lines differ from the shipped file.
changed=$(diff <(cat "$1/res/QelConfig.xml") <(echo "$this") | grep -c '^>' || true)
((changed == 5)) || fail "$changed lines changed, not 5"

# Values holding the characters of sed and of XML are written as they are, as XML text.
odd=$(varenta_point_at_servers 'a&b|#1' '/x\y/&z' 'u&1' 'p#<2>\1' '/tmp/a b&c#d' <"$1/res/QelConfig.xml")
for value in '<content>a&amp;b|#1</content>' '<DOMAIN>/x\y/&amp;z</DOMAIN>' '<LOGIN>u&amp;1</LOGIN>' \
  '<PASSWORD>p#&lt;2&gt;\1</PASSWORD>' '<LISTHOST>/tmp/a b&amp;c#d</LISTHOST>'; do
  grep -qF "$value" <<<"$odd" || fail "no $value"
done
changed=$(diff <(cat "$1/res/QelConfig.xml") <(echo "$odd") | grep -c '^>' || true)
((changed == 5)) || fail "$changed lines changed by odd values, not 5"
echo "PASS"
