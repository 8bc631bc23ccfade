#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package of the Kodi add-on, kodi-pvr-dunelo, for the Debian release this
# runs on (12 or 13), from a copy of the checkout's files in BUILD_DIR/deb/; checks it with
# lintian (scripts/lint-deb.sh) and puts it into BUILD_DIR/dist/.
# With --host-arch ARCH (arm64, armhf) the package is cross-built for ARCH, with the release's
# cross compilers and ARCH's build dependencies (as scripts/cross-root.sh roots have them).
# Usage: scripts/build-deb.sh [--host-arch ARCH] BUILD_DIR
set -euo pipefail

usage="usage: scripts/build-deb.sh [--host-arch ARCH] BUILD_DIR"
host_arch=""
while [ $# -gt 0 ]; do
  case "$1" in
    --host-arch) host_arch=${2:?$usage}; shift 2 ;;
    --host-arch=*) host_arch=${1#*=}; shift ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=${1:?$usage}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build"
build=$(cd "$build" && pwd)

fail() {
  echo "build-deb.sh: $*" >&2
  exit 1
}

release=$(. /etc/os-release && echo "${VERSION_ID:-}")
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case "$release" in
  12 | 13) ;;
  *) fail "Debian 12 or 13 only; this is $(. /etc/os-release && echo "${PRETTY_NAME:-unknown}")" ;;
esac

# debian/control's Build-Depends, what builds and checks the package, and git for the file list.
# Cross-built, the libraries and pkgconf (its ARCH-pkg-config) are ARCH's, the tools the machine's.
native=$(dpkg --print-architecture)
arch=${host_arch:-$native}
case "$arch" in
  "$native") target=() ;;
  arm64 | armhf) target=(-a "$arch") ;;
  *) fail "--host-arch takes arm64 or armhf, not $arch" ;;
esac
if [ ${#target[@]} -eq 0 ]; then
  "$top/scripts/ensure-packages.sh" build-essential cmake debhelper dpkg-dev fakeroot git \
    kodi-addons-dev libcurl4-openssl-dev libjsoncpp-dev lintian pkgconf
else
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    fail "dpkg knows no $arch here (dpkg --add-architecture $arch, or scripts/cross-root.sh)"
  fi
  "$top/scripts/ensure-packages.sh" build-essential cmake debhelper dpkg-dev fakeroot git \
    lintian "crossbuild-essential-$arch" "kodi-addons-dev:$arch" \
    "libcurl4-openssl-dev:$arch" "libjsoncpp-dev:$arch" "pkgconf:$arch"
fi

changelog="$top/debian/changelog"
source=$(dpkg-parsechangelog -l "$changelog" -S Source)
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
upstream=${version%-*}
# Both changelogs must start with the add-on's version (pvr.dunelo/addon.xml.in).
checked=$(cmake -P "$top/cmake/AddonVersion.cmake" 2>&1) || fail "$checked"

# The checkout's files as git sees them (new ones too, ignored ones not), nothing of a build.
work="$build/deb"
tree="$work/$source-$upstream"
rm -rf "$work"
mkdir -p "$tree"
git -c safe.directory='*' -C "$top" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do
    # A file deleted but not yet staged is still in the index.
    if [ -e "$top/$file" ] || [ -L "$top/$file" ]; then printf '%s\0' "$file"; fi
  done |
  tar -C "$top" --null -T - -cf - | tar -C "$tree" -xf -

# The release's entry on top, as a backport has it: 0.1.0-1~deb12 sorts before 0.1.0-1 and
# the Debian 13 build after the Debian 12 one. Dated by the last commit, not by the hour of
# the build, and later than the entry below it, as lintian wants.
package_version="$version~deb$release"
below=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
committed=$(git -c safe.directory='*' -C "$top" log -1 --format=%ct 2>/dev/null || echo 0)
[ "$committed" -gt "$below" ] || committed=$((below + 1))
{
  printf '%s (%s) %s; urgency=medium\n\n' "$source" "$package_version" "$codename"
  printf '  * Built for Debian %s ("%s").\n\n' "$release" "$codename"
  printf ' -- %s  %s\n\n' "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" \
    "$(LC_ALL=C date -u -R -d "@$committed")"
  cat "$changelog"
} >"$tree/debian/changelog"

if [ ${#target[@]} -gt 0 ]; then
  # The cross compilers by name, as debhelper would pick them, and no tests (none are built):
  # dpkg and dh otherwise warn of the machine's compiler and of tests in a cross build.
  triplet=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
  export CC="$triplet-gcc" CXX="$triplet-g++"
  export DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}"
  target+=("-Pcross,nocheck")
fi
(cd "$tree" && dpkg-buildpackage -us -uc -b -Jauto "${target[@]}")

changes="$work/${source}_${package_version}_$arch.changes"
"$top/scripts/lint-deb.sh" "$changes"

mkdir -p "$build/dist"
rm -f "$build/dist/${source}_"*"~deb${release}_$arch.deb"
shopt -s nullglob
made=("$work"/*.deb)
[ ${#made[@]} -gt 0 ] || fail "dpkg-buildpackage made no .deb in $work"
for file in "${made[@]}"; do
  cp "$file" "$build/dist/"
  echo "$build/dist/$(basename "$file")"
done
