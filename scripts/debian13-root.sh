#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A Debian 13 ("trixie") root for building and testing against Debian 13's toolchain and
# Kodi 21. It lives outside the checkout, so every clone on the machine shares one.
#
# Usage: debian13-root.sh ensure [PACKAGE...]   make or reuse the root, install what it lacks
#                                               (the base set and PACKAGE...); prints its path
#        debian13-root.sh run [--] CMD...       run CMD as root inside it, in the current
#                                               directory; exits with CMD's status
# DUNELO_DEBIAN13_ROOT  where the root is (default /var/cache/pvr-dunelo/debian13)
# DUNELO_ROOT_ENV       names of variables handed to CMD besides PATH, HOME, LANG and TERM
set -euo pipefail

root=${DUNELO_DEBIAN13_ROOT:-/var/cache/pvr-dunelo/debian13}
root=${root%/}
self=$(readlink -f "${BASH_SOURCE[0]}")
here=$(dirname "$self")
suite=trixie
kind="Debian 13 root"
prefix=debian13-root
root_variable=DUNELO_DEBIAN13_ROOT
ensure_command="$0 ensure"
# What building the tree with its tools and running the Kodi tests takes.
base_packages=(kodi kodi-addons-dev xvfb libgl1-mesa-dri cmake make g++ pkg-config
               libcurl4-openssl-dev libjsoncpp-dev libgtest-dev libcpp-httplib-dev libssl-dev
               libtinyxml2-dev libutf8proc-dev unzip locales)
# shellcheck source-path=SCRIPTDIR source=root-common.sh
. "$here/root-common.sh"

usage() {
  sed -n '6,11s/^# \{0,1\}//p' "$self" >&2
  exit 2
}

case "${1:-}" in
  ensure) shift; ensure "$@" ;;
  run) shift; run "$@" ;;
  __inside) shift; inside "$@" ;;
  *) usage ;;
esac
