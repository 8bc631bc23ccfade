#!/usr/bin/env bash
# Builds the add-on's installable zip in BUILD_DIR and copies it into dist/.
# Usage: scripts/package.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: scripts/package.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)

cmake --build "$build" --target package_zip
shopt -s nullglob
packages=("$build"/dist/pvr.dunelo-*.zip)
if [ ${#packages[@]} -ne 1 ]; then
  echo "package.sh: expected one package in $build/dist, found ${#packages[@]}" >&2
  exit 1
fi
mkdir -p "$root/dist"
cp "${packages[0]}" "$root/dist/"
echo "dist/$(basename "${packages[0]}")"
