#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# An arm64 Debian 13 ("trixie") root with Debian's Kodi 21, where the arm64 cross build's Kodi
# tests and package test run, under qemu-user through binfmt_misc on an amd64 machine. It lives
# outside the checkout, made once per machine; it holds no compiler, only what they run with.
#
# Usage: arm64-root.sh ensure [PACKAGE...]   make or reuse the root, install what it lacks
#                                            (the base set and PACKAGE...); prints its path
#        arm64-root.sh run [--] CMD...       run CMD as root inside it, in the current
#                                            directory; exits with CMD's status
# DUNELO_ARM64_ROOT  where the root is (default /var/cache/pvr-dunelo/debian13-arm64)
# DUNELO_ROOT_ENV    names of variables handed to CMD besides PATH, HOME, LANG and TERM
set -euo pipefail

root=${DUNELO_ARM64_ROOT:-/var/cache/pvr-dunelo/debian13-arm64}
root=${root%/}
self=$(readlink -f "${BASH_SOURCE[0]}")
here=$(dirname "$self")
suite=trixie
kind="arm64 root"
prefix=arm64-root
root_variable=DUNELO_ARM64_ROOT
ensure_command="$0 ensure"
# Kodi headless on Xvfb with software GL, localedef and unzip for the German run, cmake for
# ctest and the cmake scripts the tests run, the libraries the cross-built add-on and tests
# link, and Kodi's kit for the API versions the package test reads from its kodi/versions.h.
base_packages=(kodi xvfb libgl1-mesa-dri locales unzip cmake libcurl4t64 libjsoncpp26
               libcpp-httplib0.18 libssl3t64 kodi-addons-dev)

usage() {
  sed -n '7,12s/^# \{0,1\}//p' "$self" >&2
  exit 2
}

# shellcheck source-path=SCRIPTDIR source=root-common.sh
. "$here/root-common.sh"

# Whether arm64 programs run in the root at $1: natively, or through a binfmt_misc entry whose
# interpreter the kernel opened at registration (flag F), so that it works inside a chroot.
need_arm64() {
  if ! chroot "$1" /usr/bin/true 2>/dev/null; then
    say "arm64 programs do not run here: register qemu-aarch64 with binfmt_misc, flag F" \
      "(scripts/binfmt.sh ensure)"
    exit 1
  fi
}

# A foreign debootstrap: the first stage unpacks on the host, the second runs the arm64
# maintainer scripts under qemu. Replaces the shared bootstrap.
bootstrap() {
  local part=$1 mirror=$2
  say "the second stage runs under qemu"
  logged unshare --mount --propagation private -- \
    debootstrap --foreign --arch=arm64 --variant=minbase "$suite" "$part" "$mirror"
  need_arm64 "$part"
  # Before the second stage, so that it already leaves the documentation out.
  leave_out_documentation "$part"
  logged unshare --mount --propagation private -- \
    chroot "$part" /debootstrap/debootstrap --second-stage
  # A foreign debootstrap writes no /etc/hosts; without localhost Kodi never opens its
  # JSON-RPC port.
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' \
    >"$part/etc/hosts"
}

case "${1:-}" in
  ensure)
    shift
    need_root
    # Packages go in by the root's own (arm64) apt, and the root is used once made.
    [ -x "$root/usr/bin/env" ] && need_arm64 "$root"
    path=$(ensure "$@")
    need_arm64 "$path"
    echo "$path"
    ;;
  run)
    shift
    need_root
    [ -x "$root/usr/bin/env" ] && need_arm64 "$root"
    run "$@"
    ;;
  __inside) shift; inside "$@" ;;
  *) usage ;;
esac
