#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package of the Kodi add-on, kodi-pvr-dunelo, for the Debian release this
# runs on (12 or 13), from a copy of the checkout's files in BUILD_DIR/deb/; checks it with
# lintian (scripts/lint-deb.sh) and puts it into BUILD_DIR/dist/. With --kodi-zip also the zip
# of the add-on for this release's Kodi, from BUILD_DIR configured to stand alone
# (scripts/build-zips.sh): it loads wherever that Kodi is installed.
# Usage: scripts/build-deb.sh [--kodi-zip] BUILD_DIR
set -euo pipefail

usage="usage: scripts/build-deb.sh [--kodi-zip] BUILD_DIR"
zip=false
if [ "${1:-}" = "--kodi-zip" ]; then
  zip=true
  shift
fi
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
"$top/scripts/ensure-packages.sh" build-essential cmake debhelper dpkg-dev fakeroot git \
  kodi-addons-dev libcurl4-openssl-dev libjsoncpp-dev lintian pkgconf

changelog="$top/debian/changelog"
source=$(dpkg-parsechangelog -l "$changelog" -S Source)
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
upstream=${version%-*}
# The add-on's version (pvr.dunelo/addon.xml.in), once both changelogs are found to start with it.
project=$(cmake -P "$top/cmake/AddonVersion.cmake" 2>&1) || fail "$project"
[ "$upstream" = "$project" ] || fail "debian/changelog is at $upstream, pvr.dunelo/addon.xml.in at $project"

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

(cd "$tree" && dpkg-buildpackage -us -uc -b -Jauto)

changes="$work/${source}_${package_version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
"$top/scripts/lint-deb.sh" "$changes"

mkdir -p "$build/dist"
rm -f "$build/dist/${source}_"*"~deb${release}_"*.deb
shopt -s nullglob
made=("$work"/*.deb)
[ ${#made[@]} -gt 0 ] || fail "dpkg-buildpackage made no .deb in $work"
for file in "${made[@]}"; do
  cp "$file" "$build/dist/"
  echo "$build/dist/$(basename "$file")"
done
if $zip; then
  # Not the package's build, which links the release's libcurl4 and libjsoncpp: one that
  # stands alone, into BUILD_DIR/dist/ itself.
  "$top/scripts/build-zips.sh" "$build" | grep -- '-kodi[0-9]*-'
fi
