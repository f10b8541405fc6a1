#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# With --always it refreshes the package lists and installs even when all are present.
set -euo pipefail

# No ccache: the build uses it where it is installed, but on a fresh machine its empty
# cache only adds work to the first build.
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6test6 qt6-qpa-plugins libgl-dev
  libpugixml-dev libsqlite3-dev
  # ftp downloads of the order-audit dialog's symbol list.
  libcurl4-openssl-dev
  # Sounds of the beepers and alerts (the program builds silent without it).
  qt6-multimedia-dev
  # ping and traceroute, which Tools > Network Tools starts.
  iputils-ping traceroute
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  locales
  # Time zones, so the option expiry tests can cross a clock change.
  tzdata
  # Faces drawn for the Windows fonts the screens name (ui/FontSubstitutes.h).
  fonts-liberation2 fonts-dejavu-core
  # A virtual X server for the screen-grab test and for running the program without a display.
  xvfb xauth
  # The window manager the whole-program bench starts on its own display (varenta_e2e_bench --e2e-x11).
  openbox
  # Keys typed through the X server in the screen tests under Xvfb.
  xdotool
  # pdftotext, with which the printing tests read their PDF print-outs back.
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
if [[ "${1:-}" == "--always" || ${#missing[@]} -gt 0 ]]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
fi

# A decimal-comma locale, so the tests can show that numbers never follow the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
# A Turkish locale ('i' has no capital among the bytes), so the tests can show that
# capitals and caseless compares never follow the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf-\?8$'; then
  $sudo localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
fi
