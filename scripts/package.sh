#!/usr/bin/env bash
# Builds the Debian package in build/, shows its dependencies and contents and checks that apt
# can satisfy it. Run as root (CI) it then installs the package for real, creates a database
# and starts the installed program under a virtual display until its login window is on screen,
# and removes the package again; otherwise it unpacks it into a scratch root and asks the
# program there for its version.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target zlv
(cd build && cpack -G DEB)
deb=$(ls -t build/zlv_*.deb | head -n 1)

echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
dpkg-deb --contents "$deb"
for needed in libqt6widgets6 libqt6sql6-sqlite libqt6svg6 qt6-translations-l10n libmdb3; do
  dpkg-deb --field "$deb" Depends | grep -q "$needed" || { echo "missing dependency: $needed"; exit 1; }
done
for helper in xdg-utils fonts-noto-cjk; do
  dpkg-deb --field "$deb" Recommends | grep -q "$helper" || { echo "not recommended: $helper"; exit 1; }
done
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
for f in usr/lib/zlv/htm/zv.htm usr/lib/zlv/text/jg.txt usr/share/applications/zlv.desktop \
         usr/share/icons/hicolor/scalable/apps/zlv.svg; do
  [ -f "$scratch/root/$f" ] || { echo "not in the package: $f"; exit 1; }
done
version=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen "$scratch/root/usr/bin/zlv" --version)
echo "$version"
[ "$version" = "zlv 2.2" ]
# the options are told without a display
env -u DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/zlv" --help | grep -q -- "--copy-database"

if [ "$(id -u)" -ne 0 ]; then
  echo "package check passed (not root: the package was not installed)"
  exit 0
fi
if dpkg-query -W -f='${Status}' zlv 2>/dev/null | grep -q "install ok installed"; then
  echo "package check passed (zlv is installed on this computer already: left as it is)"
  exit 0
fi

# Installed for real, started as an office would start it, removed again.
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
trap 'apt-get remove -y -qq zlv >/dev/null || true; rm -rf "$scratch"' EXIT
[ "$(readlink -f /usr/bin/zlv)" = /usr/lib/zlv/zlv ]

# a program folder with the installed pages and phrase lists and a database with its first
# administrator, so that the start goes straight to the login window
home="$scratch/home"
mkdir -p "$home/data" "$home/bak"
cp -r /usr/lib/zlv/htm /usr/lib/zlv/text "$home/"
echo secret | zlv --create-database "$home/data/kindergarten.zvd" --user admin

xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  env -u QT_QPA_PLATFORM zlv --home "$1" >"$1/zlv.log" 2>&1 &
  program=$!
  shown=0
  for _ in $(seq 60); do
    # the login window, by its title, on the display
    if xwininfo -name "Zelvo幼教系统" 2>/dev/null | grep -q "IsViewable"; then
      shown=1
      break
    fi
    sleep 0.5
  done
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  [ "$shown" = 1 ] || { echo "the installed program showed no login window:"; cat "$1/zlv.log"; exit 1; }
' _ "$home"
echo "the installed program started to its login window"

apt-get remove -y -qq zlv >/dev/null
trap 'rm -rf "$scratch"' EXIT
[ ! -e /usr/bin/zlv ] || { echo "/usr/bin/zlv is left after removing the package"; exit 1; }
echo "package check passed"
