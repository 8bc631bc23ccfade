#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the add-on's packages into BUILD_DIR/dist/: the XBMC 12 zip; where Kodi's kit is
# installed, the zip for the machine's Kodi, both loading wherever that Kodi is installed
# (scripts/build-zips.sh); the Debian package for the machine's release.
# With DEBIAN13_BUILD_DIR also, in the Debian 13 root (scripts/debian13-root.sh), the Debian 13
# package in that folder and the Kodi 21 zip from DEBIAN13_BUILD_DIR/zips, copied into
# BUILD_DIR/dist/.
# Each --cross ROOT:ARCH:DIR also the Debian package cross-built for ARCH (arm64, armhf) in
# the cross root ROOT (scripts/cross-root.sh: cross12, cross13) in folder DIR, and the zips
# of that release for ARCH from DIR/zips (XBMC 12's from Debian 12 only), copied likewise.
# Usage: scripts/package.sh [--cross ROOT:ARCH:DIR]... BUILD_DIR [DEBIAN13_BUILD_DIR]
set -euo pipefail

usage="usage: scripts/package.sh [--cross ROOT:ARCH:DIR]... BUILD_DIR [DEBIAN13_BUILD_DIR]"
cross=()
while [ "${1:-}" = "--cross" ]; do
  cross+=("${2:?$usage}")
  shift 2
done
build=${1:?$usage}
debian13=${2:-}
top=$(cd "$(dirname "$0")/.." && pwd)
dist="$build/dist"

rm -f "$dist"/pvr.dunelo-*.zip "$dist"/kodi-pvr-dunelo_*.deb
# The zips stand alone (scripts/build-zips.sh); the package depends on the release's libraries.
"$top/scripts/build-zips.sh" "$build" >/dev/null
"$top/scripts/build-deb.sh" "$build"

if [ -n "$debian13" ]; then
  # What building a Debian package takes besides the root's own set.
  "$top/scripts/debian13-root.sh" ensure build-essential debhelper dpkg-dev fakeroot git \
    lintian >/dev/null
  made=$("$top/scripts/debian13-root.sh" run "$top/scripts/build-deb.sh" "$debian13" |
    tee /dev/stderr | tail -n 1)
  cp "$made" "$dist/"
  # A zip build of its own: the tests' build folder keeps its settings.
  "$top/scripts/debian13-root.sh" run "$top/scripts/build-zips.sh" "$debian13/zips" |
    grep -- -kodi | xargs -r cp -t "$dist/"
fi

for entry in "${cross[@]}"; do
  IFS=: read -r root arch dir <<<"$entry"
  if [ -z "$root" ] || [ -z "$arch" ] || [ -z "$dir" ]; then
    echo "$usage" >&2
    exit 2
  fi
  case "$arch" in
    arm64) toolchain=cmake/toolchain-aarch64-linux-gnu.cmake ;;
    armhf) toolchain=cmake/toolchain-arm-linux-gnueabihf.cmake ;;
    *) echo "package.sh: no toolchain for $arch" >&2; exit 2 ;;
  esac
  "$top/scripts/cross-root.sh" ensure "$root" >/dev/null
  made=$("$top/scripts/cross-root.sh" run "$root" "$top/scripts/build-deb.sh" --host-arch "$arch" \
    "$dir" | tee /dev/stderr | tail -n 1)
  cp "$made" "$dist/"
  # The XBMC 12 zips come from Debian 12 as on amd64; Debian 13 adds its Kodi's zip.
  filter=.
  [ "$root" = cross12 ] || filter=-kodi
  "$top/scripts/cross-root.sh" run "$root" "$top/scripts/build-zips.sh" --toolchain \
    "$top/$toolchain" "$dir/zips" | grep -- "$filter" | xargs -r cp -t "$dist/"
done

shopt -s nullglob
packages=("$dist"/pvr.dunelo-*.zip "$dist"/kodi-pvr-dunelo_*.deb)
if [ ${#packages[@]} -lt 1 ]; then
  echo "package.sh: no package in $dist" >&2
  exit 1
fi
for package in "${packages[@]}"; do
  echo "$package"
done
