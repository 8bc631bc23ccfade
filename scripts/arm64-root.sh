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
# Kodi headless on Xvfb with software GL, localedef and unzip for the German run, cmake for
# ctest and the cmake scripts the tests run, the libraries the cross-built add-on and tests
# link, and Kodi's kit for the API versions the package test reads from its kodi/versions.h.
base_packages=(kodi xvfb libgl1-mesa-dri locales unzip cmake libcurl4t64 libjsoncpp26
               libcpp-httplib0.18 libssl3t64 kodi-addons-dev)

say() { echo "arm64-root: $*" >&2; }

logged() {
  if ! "$@" >>"$root.log" 2>&1; then
    say "failed: $*; the end of $root.log:"
    tail -n 40 "$root.log" >&2
    exit 1
  fi
}

usage() {
  sed -n 's/^# \{0,1\}//; 7,12p' "$self" >&2
  exit 2
}

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    say "the arm64 root needs root (debootstrap, binfmt_misc, mounts and chroot); run this as root"
    exit 1
  fi
}

# Whether arm64 programs run in the root at $1: natively, or through a binfmt_misc entry whose
# interpreter the kernel opened at registration (flag F), so that it works inside a chroot.
runs_arm64() {
  chroot "$1" /usr/bin/true 2>/dev/null
}

need_arm64() {
  if ! runs_arm64 "$1"; then
    say "arm64 programs do not run here: register qemu-aarch64 with binfmt_misc, flag F" \
      "(scripts/binfmt.sh ensure)"
    exit 1
  fi
}

# The host's Debian mirror, as scripts/debian13-root.sh finds it: the first deb entry of
# debian.sources, else of sources.list, that is no security suite.
host_mirror() {
  local mirror=""
  if [ -r /etc/apt/sources.list.d/debian.sources ]; then
    mirror=$(awk '
      function flush() {
        if (!found && types ~ /(^| )deb( |$)/ && uri != "" && suites !~ /-security|\/updates/) {
          print uri; found = 1
        }
        types = ""; uri = ""; suites = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      tolower($1) == "types:" { $1 = ""; types = $0 }
      tolower($1) == "uris:" { uri = $2 }
      tolower($1) == "suites:" { $1 = ""; suites = $0 }
      END { flush() }' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$mirror" ] && [ -r /etc/apt/sources.list ]; then
    mirror=$(awk '
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        if ($(i + 1) !~ /-security|\/updates/) { print $i; exit }
      }' /etc/apt/sources.list)
  fi
  if [ -z "$mirror" ]; then
    say "no Debian mirror in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"
    exit 1
  fi
  echo "$mirror"
}

# Runs CMD in the root at $1 the way debian13-root.sh runs it in its own: chrooted, in a mount
# namespace of its own, with the checkout of the current directory at the same path.
in_root() {
  local dir=$1
  shift
  DUNELO_DEBIAN13_ROOT=$dir exec "$here/debian13-root.sh" run "$@"
}

install_into() {
  local dir=$1
  shift
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
  (cd / && in_root "$dir" env DEBIAN_FRONTEND=noninteractive sh -ec '
    dpkg --configure -a
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "$@"
    apt-get clean' apt "$@")
}

missing_in() {
  local dir=$1 package
  shift
  for package in "$@"; do
    dpkg-query --admindir="$dir/var/lib/dpkg" -W -f='${Status}' "$package" 2>/dev/null |
      grep -q "install ok installed" || echo "$package"
  done
}

# A foreign debootstrap into $root.part: the first stage unpacks on the host, the second runs
# the arm64 maintainer scripts under qemu. Renamed when everything is in, so that a root at
# $root is always complete. The caller holds the lock.
create() {
  "$here/ensure-packages.sh" debootstrap >&2
  local mirror part="$root.part"
  mirror=$(host_mirror)
  rm -rf --one-file-system "$part"
  mkdir -p "$part"
  say "creating the arm64 Debian 13 root in $root from $mirror (its second stage under qemu)"
  : >"$root.log"
  logged unshare --mount --propagation private -- \
    debootstrap --foreign --arch=arm64 --variant=minbase trixie "$part" "$mirror"
  need_arm64 "$part"
  # Before the second stage, so that it already leaves the documentation out.
  printf '%s\n' 'path-exclude=/usr/share/doc/*' 'path-exclude=/usr/share/man/*' \
    'path-exclude=/usr/share/info/*' 'path-exclude=/usr/share/locale/*/LC_MESSAGES/*.mo' \
    >"$part/etc/dpkg/dpkg.cfg.d/90pvr-dunelo"
  logged unshare --mount --propagation private -- \
    chroot "$part" /debootstrap/debootstrap --second-stage
  # A foreign debootstrap writes no /etc/hosts; without localhost Kodi never opens its
  # JSON-RPC port.
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' \
    >"$part/etc/hosts"
  # No services start in the root, no recommends.
  printf '#!/bin/sh\nexit 101\n' >"$part/usr/sbin/policy-rc.d"
  chmod 755 "$part/usr/sbin/policy-rc.d"
  printf 'APT::Install-Recommends "false";\nAcquire::Languages "none";\n' \
    >"$part/etc/apt/apt.conf.d/90pvr-dunelo"
  say "installing the base set (${#base_packages[@]} packages and what they depend on)"
  logged install_into "$part" "${base_packages[@]}"
  mv "$part" "$root"
}

ensure() {
  need_root
  mkdir -p "$(dirname "$root")"
  exec 9>"$root.lock"
  flock 9
  if [ ! -e "$root" ]; then
    create
  elif [ ! -e "$root/etc/debian_version" ] || [ ! -x "$root/usr/bin/apt-get" ]; then
    say "$root exists but is no Debian root; remove it or set DUNELO_ARM64_ROOT"
    exit 1
  fi
  need_arm64 "$root"
  local missing
  mapfile -t missing < <(missing_in "$root" "${base_packages[@]}" "$@")
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing into the arm64 root: ${missing[*]}"
    logged install_into "$root" "${missing[@]}"
  fi
  flock -u 9
  echo "$root"
}

run() {
  need_root
  [ "${1:-}" = "--" ] && shift
  [ $# -gt 0 ] || usage
  if [ ! -x "$root/usr/bin/env" ]; then
    say "no arm64 root at $root: make it with '$0 ensure'"
    exit 1
  fi
  need_arm64 "$root"
  in_root "$root" "$@"
}

case "${1:-}" in
  ensure) shift; ensure "$@" ;;
  run) shift; run "$@" ;;
  *) usage ;;
esac
