# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash disable=SC2154
# What the Debian roots (scripts/debian13-root.sh, scripts/cross-root.sh, scripts/arm64-root.sh)
# share: making a root once per machine with debootstrap from the host's mirror, installing
# into it, and running a command inside it in the same folder of the checkout. Sourced, never
# run.
#
# The sourcing script sets:
#   self            its own path, run again as "$self" __inside DIR CWD CMD... inside the root
#   here            the scripts folder
#   root            where the root is
#   suite           the Debian suite debootstrap makes it of
#   kind            what messages call it ("Debian 13 root": "the Debian 13 root needs root")
#   prefix          what messages start with
#   root_variable   the variable that moves the root, named when something else is in its way
#   base_packages   what it always has (an array)
#   ensure_command  how to make it, for the message when it is missing
# and may define prepare_root DIR, run on a fresh root before the base set goes in, and
# replace bootstrap DIR MIRROR, which makes the base system.

say() { echo "$prefix: $*" >&2; }

# Runs "$@" with its output in $root.log, which is shown in part when the command fails.
logged() {
  if ! "$@" >>"$root.log" 2>&1; then
    say "failed: $*; the end of $root.log:"
    tail -n 40 "$root.log" >&2
    exit 1
  fi
}

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    say "the $kind needs root (debootstrap, mounts and chroot); run this as root"
    exit 1
  fi
}

# The host's Debian mirror: the main entry of debian.sources, else of sources.list.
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
    # deb [options] URI SUITE COMPONENT...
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

# Runs "$@" chrooted into $1 in directory $2, in a mount namespace of its own, so that no
# mount outlives the command or shows on the host.
enter() {
  local dir=$1 cwd=$2
  shift 2
  unshare --mount --propagation private -- "$self" __inside "$dir" "$cwd" "$@"
}

inside() {
  local dir=$1 cwd=$2
  shift 2
  mount --rbind /dev "$dir/dev"
  mount --bind /proc "$dir/proc"
  mount --rbind /sys "$dir/sys"
  mount --bind /tmp "$dir/tmp"
  local top
  top=$(git -c safe.directory="*" -C "$cwd" rev-parse --show-toplevel 2>/dev/null || true)
  if [ -n "$top" ] && [ "$top" != / ]; then
    mkdir -p "$dir$top"
    mount --bind "$top" "$dir$top"
    # A worktree's repository lies outside it; git in the root reads it, and only reads it.
    local common
    common=$(git -c safe.directory="*" -C "$cwd" rev-parse --path-format=absolute \
      --git-common-dir 2>/dev/null || true)
    case "$common" in
      "" | "$top"/*) ;;
      *)
        mkdir -p "$dir$common"
        mount --bind "$common" "$dir$common"
        mount -o remount,bind,ro "$dir$common"
        ;;
    esac
  fi
  # Elsewhere the root has folders of its own, which may share the name but not the content.
  local seen=false
  case "$cwd/" in
    // | /tmp/*) seen=true ;;
    "${top:-/}"/*) [ -n "$top" ] && seen=true ;;
  esac
  if ! $seen; then
    say "$cwd is neither in a git checkout nor under /tmp, so the root cannot see it"
    exit 1
  fi
  local environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
                     HOME=/root LANG=C.UTF-8)
  [ -n "${TERM:-}" ] && environment+=("TERM=$TERM")
  local name
  for name in ${DUNELO_ROOT_ENV:-}; do
    [ -n "${!name+set}" ] && environment+=("$name=${!name}")
  done
  exec chroot "$dir" /usr/bin/env -i -C "$cwd" "${environment[@]}" "$@"
}

# Installs the named packages into the root at $1 (apt-get, without recommends); the package
# lists stay for apt in the root, the packages do not.
install_into() {
  local dir=$1
  shift
  # Name service as the host has it now; apt is the only one in the root that needs it.
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
  enter "$dir" / env DEBIAN_FRONTEND=noninteractive sh -ec '
    dpkg --configure -a
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "$@"
    apt-get clean' apt "$@"
}

missing_in() {
  local dir=$1 package
  shift
  for package in "$@"; do
    dpkg-query --admindir="$dir/var/lib/dpkg" -W -f='${Status}' "$package" 2>/dev/null |
      grep -q "install ok installed" || echo "$package"
  done
}

# The base system of the root at $1 from mirror $2; a root of another architecture replaces it.
bootstrap() {
  logged unshare --mount --propagation private -- \
    debootstrap --variant=minbase "$suite" "$1" "$2"
}

# Debootstraps into $root.part and renames it when everything is in: a root at $root is
# always complete. The caller holds the lock.
# dpkg installs no documentation, manual pages or translations into the root at DIR.
leave_out_documentation() {
  printf '%s\n' 'path-exclude=/usr/share/doc/*' 'path-exclude=/usr/share/man/*' \
    'path-exclude=/usr/share/info/*' 'path-exclude=/usr/share/locale/*/LC_MESSAGES/*.mo' \
    >"$1/etc/dpkg/dpkg.cfg.d/90pvr-dunelo"
}

create() {
  "$here/ensure-packages.sh" debootstrap >&2
  local mirror part="$root.part"
  mirror=$(host_mirror)
  # What an interrupted run left; its mounts died with its namespace.
  rm -rf --one-file-system "$part"
  mkdir -p "$part"
  say "creating the $kind in $root from $mirror"
  : >"$root.log"
  bootstrap "$part" "$mirror"
  # No services start in the root, no recommends, no documentation.
  printf '#!/bin/sh\nexit 101\n' >"$part/usr/sbin/policy-rc.d"
  chmod 755 "$part/usr/sbin/policy-rc.d"
  printf 'APT::Install-Recommends "false";\nAcquire::Languages "none";\n' \
    >"$part/etc/apt/apt.conf.d/90pvr-dunelo"
  leave_out_documentation "$part"
  if declare -F prepare_root >/dev/null; then
    prepare_root "$part"
  fi
  say "installing the base set (${#base_packages[@]} packages and what they depend on)"
  logged install_into "$part" "${base_packages[@]}"
  mv "$part" "$root"
}

ensure() {
  need_root
  mkdir -p "$(dirname "$root")"
  # One clone at a time makes or changes the root; the others wait and then reuse it.
  exec 9>"$root.lock"
  flock 9
  if [ ! -e "$root" ]; then
    create
  elif [ ! -e "$root/etc/debian_version" ] || [ ! -x "$root/usr/bin/apt-get" ]; then
    say "$root exists but is no Debian root; remove it or set $root_variable"
    exit 1
  fi
  local missing
  mapfile -t missing < <(missing_in "$root" "${base_packages[@]}" "$@")
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing into the $kind: ${missing[*]}"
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
    say "no $kind at $root: make it with '$ensure_command'"
    exit 1
  fi
  # The same process all the way down to CMD, so that a signal to this one reaches CMD.
  exec unshare --mount --propagation private -- "$self" __inside "$root" "$(pwd -P)" "$@"
}
