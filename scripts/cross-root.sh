#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Debian roots for cross-building the tree for arm64 and armhf and running its tests under
# qemu-user (scripts/binfmt.sh): amd64 roots with both ARM architectures added, the cross
# compilers and the ARM builds of the libraries the tree needs. cross12 is Debian 12
# ("bookworm"), cross13 Debian 13 ("trixie"). They live outside the checkout, so every clone
# on the machine shares them.
#
# Usage: cross-root.sh ensure NAME [PACKAGE...]   make or reuse root NAME (cross12 or
#                                                 cross13), install what it lacks (the base
#                                                 set and PACKAGE...); prints its path
#        cross-root.sh run NAME [--] CMD...       run CMD as root inside it, in the current
#                                                 directory; exits with CMD's status
# DUNELO_CROSS_ROOTS  the folder of the roots (default /var/cache/pvr-dunelo)
# DUNELO_ROOT_ENV     names of variables handed to CMD besides PATH, HOME, LANG and TERM
set -euo pipefail

self=$(readlink -f "${BASH_SOURCE[0]}")
here=$(dirname "$self")
prefix=cross-root
architectures=(arm64 armhf)
# The ARM side of what the whole tree with its tools and tests builds with; the benchmarks
# stay off on ARM (no libbenchmark-dev).
arm_packages=(pkgconf libcurl4-openssl-dev libjsoncpp-dev libcpp-httplib-dev libssl-dev libgtest-dev
              libtinyxml2-dev libutf8proc-dev kodi-addons-dev)
# The build side: the compilers and the tools the build and the tests run (xmllint and unzip
# run as the host's own programs, at full speed), what builds and checks a Debian package, and
# dpkg-source, which unpacks JsonCpp's source for the zips.
base_packages=(cmake make pkgconf git unzip libxml2-utils build-essential debhelper dpkg-dev
               fakeroot lintian)

usage() {
  sed -n '9,15s/^# \{0,1\}//p' "$self" >&2
  exit 2
}

# Which root, from its name.
pick() {
  # The zips link the libcurl Kodi brings, by its release's package name.
  local gnutls
  case "${1:-}" in
    cross12) suite=bookworm gnutls=libcurl3-gnutls ;;
    cross13) suite=trixie gnutls=libcurl3t64-gnutls ;;
    *) usage ;;
  esac
  root=${DUNELO_CROSS_ROOTS:-/var/cache/pvr-dunelo}
  root=${root%/}/$1
  kind="$1 root"
  root_variable=DUNELO_CROSS_ROOTS
  ensure_command="$0 ensure $1"
  local architecture package
  for architecture in "${architectures[@]}"; do
    base_packages+=("crossbuild-essential-$architecture")
    for package in "${arm_packages[@]}" "$gnutls"; do
      base_packages+=("$package:$architecture")
    done
  done
}

# The ARM architectures are known to dpkg before apt reads the package lists.
prepare_root() {
  local architecture
  for architecture in "${architectures[@]}"; do
    enter "$1" / dpkg --add-architecture "$architecture"
  done
}

# shellcheck source-path=SCRIPTDIR source=root-common.sh
. "$here/root-common.sh"

case "${1:-}" in
  ensure) pick "${2:-}"; shift 2; ensure "$@" ;;
  run) pick "${2:-}"; shift 2; run "$@" ;;
  __inside) shift; inside "$@" ;;
  *) usage ;;
esac
