#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Lets this machine run ARM programs through qemu-user: installs qemu-user-static and
# registers its interpreters with binfmt_misc. The F flag makes the kernel open the
# interpreter when it is registered, so ARM programs run inside a chroot too, where
# /usr/bin/qemu-*-static is not. No systemd here to read /usr/lib/binfmt.d, so this writes
# its lines into binfmt_misc's register file itself.
#
# Usage: binfmt.sh ensure [NAME...]   register what is missing (default: aarch64 arm, the
#                                     interpreters of arm64 and armhf); exits non-zero when
#                                     one cannot be
#        binfmt.sh status [NAME...]   say what is registered, with its flags
set -euo pipefail

self=$(readlink -f "${BASH_SOURCE[0]}")
here=$(dirname "$self")
fs=/proc/sys/fs/binfmt_misc
confs=/usr/lib/binfmt.d

say() { echo "binfmt: $*" >&2; }

usage() {
  sed -n '9,13s/^# \{0,1\}//p' "$self" >&2
  exit 2
}

# The flags of a registered entry, empty when it is not registered.
flags_of() {
  [ -e "$fs/qemu-$1" ] || return 0
  sed -n 's/^flags: *//p' "$fs/qemu-$1"
}

enabled() {
  [ -e "$fs/qemu-$1" ] && [ "$(head -n 1 "$fs/qemu-$1")" = enabled ]
}

register() {
  local name=$1 conf="$confs/qemu-$1.conf" flags
  if [ ! -r "$conf" ]; then
    say "qemu-user-static has no $conf: no interpreter for $name"
    return 1
  fi
  flags=$(flags_of "$name")
  if [ -n "$flags" ]; then
    if [[ $flags == *F* ]]; then
      enabled "$name" || echo 1 >"$fs/qemu-$name"
      return 0
    fi
    # Registered without F (binfmt-support's default): it fails inside a chroot, so it goes.
    say "qemu-$name is registered without the F flag ($flags): registering it again"
    echo -1 >"$fs/qemu-$name"
  fi
  # The line as the package ships it: :name:type:offset:magic:mask:interpreter:flags, the
  # kernel decoding its \x escapes. Debian's flags are OPF; F is what matters here.
  local line
  line=$(grep -v '^[[:space:]]*\(#\|$\)' "$conf" | head -n 1)
  case "${line##*:}" in
    *F*) ;;
    *) line="${line}F" ;;
  esac
  if ! printf '%s' "$line" >"$fs/register" 2>/dev/null; then
    # Another run may have registered it meanwhile.
    [[ $(flags_of "$name") == *F* ]] && return 0
    say "the kernel refused $conf"
    return 1
  fi
  say "registered qemu-$name ($(flags_of "$name"))"
}

ensure() {
  if [ "$(id -u)" -ne 0 ]; then
    say "registering interpreters with binfmt_misc needs root"
    exit 1
  fi
  [ $# -gt 0 ] || set -- aarch64 arm
  "$here/ensure-packages.sh" qemu-user-static >&2
  if [ ! -e "$fs/register" ]; then
    modprobe binfmt_misc 2>/dev/null || true
    mount -t binfmt_misc binfmt_misc "$fs" ||
      { say "cannot mount binfmt_misc on $fs"; exit 1; }
  fi
  [ -w "$fs/register" ] || { say "$fs/register is not writable here"; exit 1; }
  # One run at a time writes the register file.
  exec 8>/tmp/dunelo-binfmt.lock
  flock 8
  local name status=0
  for name in "$@"; do
    register "$name" || status=1
  done
  flock -u 8
  return $status
}

status() {
  [ $# -gt 0 ] || set -- aarch64 arm
  local name
  for name in "$@"; do
    if [ -e "$fs/qemu-$name" ]; then
      echo "qemu-$name: $(head -n 1 "$fs/qemu-$name"), flags $(flags_of "$name")," \
        "$(sed -n 's/^interpreter //p' "$fs/qemu-$name")"
    else
      echo "qemu-$name: not registered"
    fi
  done
}

case "${1:-}" in
  ensure) shift; ensure "$@" ;;
  status) shift; status "$@" ;;
  *) usage ;;
esac
