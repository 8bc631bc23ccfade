#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the zips that load wherever Kodi is installed (and XBMC 12's beside them) into
# BUILD_DIR/dist/: BUILD_DIR configured with DUNELO_KODI_ZIP_STANDALONE=ON, which links Kodi's
# own libcurl (libcurl-gnutls) and a static JsonCpp (scripts/static-jsoncpp.sh, made for the
# toolchain's target). A folder configured before keeps its other settings; a new one builds
# the add-ons alone. Prints the zips.
# Usage: scripts/build-zips.sh [--toolchain FILE] BUILD_DIR [-- CMAKE-ARGUMENT...]
#   e.g. scripts/build-zips.sh --toolchain arm64.cmake build-arm64 -- -DDUNELO_XBMC=OFF
set -euo pipefail

usage="usage: scripts/build-zips.sh [--toolchain FILE] BUILD_DIR [-- CMAKE-ARGUMENT...]"
configure=()
if [ "${1:-}" = "--toolchain" ]; then
  configure+=("-DCMAKE_TOOLCHAIN_FILE=$(readlink -f "${2:?$usage}")")
  shift 2
fi
build=${1:?$usage}
shift
if [ "${1:-}" = "--" ]; then
  shift
  configure+=("$@")
elif [ $# -gt 0 ]; then
  echo "$usage" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)

if [ ! -f "$build/CMakeCache.txt" ]; then
  # The add-ons alone: a zip build, whose Kodi zip is packed by the kit's CPack (PACKAGE_ZIP).
  configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUNELO_BUILD_TOOLS=OFF -DBUILD_TESTING=OFF
    -DDUNELO_BUILD_BENCH=OFF -DPACKAGE_ZIP=ON "${configure[@]}")
fi
mkdir -p "$build"
cmake -S "$top" -B "$build" -DDUNELO_KODI_ZIP_STANDALONE=ON "${configure[@]}" \
  >"$build/configure-zips.log" 2>&1 || { cat "$build/configure-zips.log" >&2; exit 1; }

rm -f "$build"/dist/pvr.dunelo-*.zip
jobs=${DUNELO_JOBS:-$(nproc)}
# Everything first, in parallel: the kit's packing builds what is missing itself, through a
# make of its own that gets no jobserver and so compiles one file at a time.
cmake --build "$build" -j "$jobs" >&2
targets=$(cmake --build "$build" --target help)
for target in package_zip package_kodi_zip; do
  if grep -qw "$target" <<<"$targets"; then
    cmake --build "$build" -j "$jobs" --target "$target" >&2
  fi
done

shopt -s nullglob
zips=("$build"/dist/pvr.dunelo-*.zip)
if [ ${#zips[@]} -eq 0 ]; then
  echo "build-zips.sh: no zip in $build/dist (neither add-on is built)" >&2
  exit 1
fi
for zip in "${zips[@]}"; do
  echo "$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")"
done
