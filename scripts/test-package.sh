#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package for the release this runs on (scripts/build-deb.sh) and runs the
# test that installs it into this very system, has the real Kodi here show the add-on, and
# purges it again (tests/kodi/package). Takes root, and one run at a time on a system.
# Usage: scripts/test-package.sh [--deb FILE] BUILD_DIR
#   --deb FILE  test this package as it is (one cross-built for the system this runs on)
#               rather than build one; BUILD_DIR has package_install_tests built already, as
#               a cross build folder cannot be built in the system it is tested in
set -euo pipefail

deb=""
if [ "${1:-}" = "--deb" ]; then
  deb=${2:?usage: scripts/test-package.sh [--deb FILE] BUILD_DIR}
  shift 2
fi
build=${1:?usage: scripts/test-package.sh [--deb FILE] BUILD_DIR}
top=$(cd "$(dirname "$0")/.." && pwd)
release=$(. /etc/os-release && echo "${VERSION_ID:-}")

if [ -n "$deb" ]; then
  [ -f "$deb" ] || { echo "test-package.sh: no package $deb" >&2; exit 1; }
  [ -x "$build/tests/kodi/package/package_install_tests" ] || {
    echo "test-package.sh: $build has no package_install_tests built" >&2
    exit 1
  }
else
  "$top/scripts/build-deb.sh" "$build"
  # A build folder of its own where none is configured (the Debian 13 root's), as make build
  # configures one, without the benchmarks.
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUNELO_BUILD_BENCH=OFF
  fi
  cmake --build "$build" --target package_install_tests -j "$(nproc)"

  shopt -s nullglob
  # This system's architecture: the folder may hold the ARM packages of make package too.
  debs=("$build"/dist/kodi-pvr-dunelo_*~deb"${release}_$(dpkg --print-architecture)".deb)
  [ ${#debs[@]} -eq 1 ] || { echo "test-package.sh: not one package in $build/dist" >&2; exit 1; }
  deb=${debs[0]}
fi
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
cd "$build"
DUNELO_PACKAGE_DEB="$deb" ctest --output-on-failure --timeout 600 -L package
