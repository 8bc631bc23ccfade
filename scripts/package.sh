#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the add-on's installable zip in BUILD_DIR and copies it into dist/.
# Usage: scripts/package.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: scripts/package.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)

rm -f "$build"/dist/pvr.dunelo-*.zip
cmake --build "$build" --target package_zip
# The Kodi 20 zip, where the build has the Kodi add-on (Kodi's development kit installed).
targets=$(cmake --build "$build" --target help)
if grep -q package_kodi_zip <<<"$targets"; then
  cmake --build "$build" --target package_kodi_zip
fi
shopt -s nullglob
packages=("$build"/dist/pvr.dunelo-*.zip)
if [ ${#packages[@]} -lt 1 ]; then
  echo "package.sh: no package in $build/dist" >&2
  exit 1
fi
mkdir -p "$root/dist"
for package in "${packages[@]}"; do
  cp "$package" "$root/dist/"
  echo "dist/$(basename "$package")"
done
