#!/usr/bin/env bash
# The install script installs the package of every program the client starts by name.
#   install-deps-test.sh <source folder>
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

# The packages of the script's list, comments left out.
listed=$(sed -n '/^packages=(/,/^)/p' "$1/tools/install-deps.sh" | sed 's/#.*//' | tr -s ' \t' '\n\n')
# program: Debian package
for entry in ping:iputils-ping traceroute:traceroute; do
  grep -qx "${entry#*:}" <<<"$listed" || fail "${entry%%:*} (${entry#*:}) is not installed by tools/install-deps.sh"
done
echo "PASS"
