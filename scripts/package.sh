#!/usr/bin/env bash
# Builds the Debian package in build/, shows its dependencies and contents, checks that apt can
# satisfy it on this system, unpacks it into a scratch root and starts the program from there.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target zlv
(cd build && cpack -G DEB)
deb=$(ls -t build/zlv_*.deb | head -n 1)

echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
dpkg-deb --contents "$deb"
for needed in libqt6widgets6 libqt6sql6-sqlite libqt6svg6 qt6-translations-l10n libmdb3; do
  dpkg-deb --field "$deb" Depends | grep -q "$needed" || { echo "missing dependency: $needed"; exit 1; }
done
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
for f in usr/lib/zlv/htm/zv.htm usr/lib/zlv/text/jg.txt usr/share/applications/zlv.desktop \
         usr/share/icons/hicolor/scalable/apps/zlv.svg; do
  [ -f "$root/$f" ] || { echo "not in the package: $f"; exit 1; }
done
version=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen "$root/usr/bin/zlv" --version)
echo "$version"
[ "$version" = "zlv 2.2" ]
echo "package check passed"
