#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing the program need (clang, its
# libFuzzer and sanitizer runtimes and llvm-symbolizer only for scripts/fuzz.sh).
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  qt6-serialport-dev libgtest-dev libxlsxwriter-dev
  libsqlite3-dev fonts-wqy-zenhei unzip
  libqt6sql6-psql postgresql          # the server store; the tests' private server
  libpq-dev                           # a server connection's state and its time-outs
  mdbtools-dev libmdb3 mdbtools       # reading an office's older database; the tests' check
  qt6-translations-l10n libqt6svg6 # Qt's Chinese texts; the SVG icons at run time
  dpkg-dev file                     # cpack's Debian package and its dependencies
  xvfb xauth x11-utils              # the installed package started on a virtual display
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
