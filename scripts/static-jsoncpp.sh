#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A static JsonCpp for the zips' libraries, which must load where only Kodi is installed and
# Kodi brings no JsonCpp. Debian ships no libjsoncpp.a, so this builds one from Debian's own
# source package of the libjsoncpp-dev the system has (its patches applied): position
# independent, every symbol hidden, so that nothing of it leaves a library linked with it.
# Built once per machine, release, target and compiler, outside the checkout; later calls only
# print where it is.
#
# Usage: static-jsoncpp.sh ensure [--toolchain FILE] [--version VERSION]
#   --toolchain FILE  a CMake toolchain file, for a cross target (else $CC/$CXX or the default
#                     compilers build it for this machine)
#   --version V       the source package's version (else that of the installed libjsoncpp-dev)
# Prints the install prefix: PREFIX/include/json/*.h, PREFIX/lib/libjsoncpp.a.
# DUNELO_STATIC_CACHE  where the builds are kept (default /var/cache/pvr-dunelo/static-jsoncpp,
#                      for a user other than root ~/.cache/pvr-dunelo/static-jsoncpp)
# DUNELO_JOBS          parallel compile jobs (default 4)
set -euo pipefail

self=$(readlink -f "${BASH_SOURCE[0]}")
say() { echo "static-jsoncpp: $*" >&2; }
fail() {
  say "$*"
  exit 1
}
usage() {
  sed -n '10,17s/^# \{0,1\}//p' "$self" >&2
  exit 2
}

[ "${1:-}" = ensure ] || usage
shift
toolchain=""
version=""
while [ $# -gt 0 ]; do
  case "$1" in
    --toolchain) toolchain=$(readlink -f "${2:?--toolchain needs a file}"); shift 2 ;;
    --version) version=${2:?--version needs a version}; shift 2 ;;
    *) usage ;;
  esac
done
[ -z "$toolchain" ] || [ -f "$toolchain" ] || fail "no toolchain file $toolchain"

if [ -n "${DUNELO_STATIC_CACHE:-}" ]; then
  cache=$DUNELO_STATIC_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/pvr-dunelo/static-jsoncpp
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/pvr-dunelo/static-jsoncpp
fi
mkdir -p "$cache"
jobs=${DUNELO_JOBS:-4}

source_package=libjsoncpp
if [ -z "$version" ]; then
  # The source of the headers the rest of the system would compile against; the same for every
  # architecture of a release.
  read -r source_package version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' \
    'libjsoncpp-dev:*' 2>/dev/null | awk 'NF == 2' | head -n 1) ||
    fail "libjsoncpp-dev is not installed: install it, or name the source's --version"
fi
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-unknown}")

# What the compilers build for: a small CMake project configured as the real build will be.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
cat >"$probe/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.13)
project(probe CXX)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE machine
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(WRITE "${CMAKE_BINARY_DIR}/target" "${machine}-${CMAKE_CXX_COMPILER_ID}${CMAKE_CXX_COMPILER_VERSION}\n")
EOF
probe_args=()
[ -z "$toolchain" ] || probe_args+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
cmake -S "$probe" -B "$probe/build" "${probe_args[@]}" >"$probe/log" 2>&1 ||
  { cat "$probe/log" >&2; fail "the compilers do not configure"; }
target=$(cat "$probe/build/target")

# Hidden visibility: JSON_API is empty in a static build, so the preset reaches every class.
# A section per function lets the linking library's --gc-sections drop what it never calls.
build_args=(-DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -g -DNDEBUG -ffunction-sections -fdata-sections"
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_CXX_VISIBILITY_PRESET=hidden
  -DCMAKE_VISIBILITY_INLINES_HIDDEN=ON -DCMAKE_POLICY_DEFAULT_CMP0063=NEW
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF
  -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DJSONCPP_WITH_EXAMPLE=OFF
  -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON -DJSONCPP_WITH_CMAKE_PACKAGE=OFF
  -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include)
# The recipe's own hash, so that changed settings build anew.
recipe=$(printf '%s\n' "${build_args[@]}" | sha256sum | cut -c1-8)
key="$codename-$target-jsoncpp$version-$recipe"
key=${key//[^A-Za-z0-9.+_-]/_}
prefix="$cache/$key"

# One build of a key at a time; whoever comes second finds it made.
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.built" ]; then
  echo "$prefix"
  exit 0
fi

say "building JsonCpp $version ($source_package) statically for $target into $prefix"
started=$(date +%s)
work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/source"

# deb-src beside every deb source apt has, in a list of our own with lists of our own: the
# system's apt configuration and state stay as they are.
signed=/usr/share/keyrings/debian-archive-keyring.gpg
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
  sort -u | while read -r uri suite component; do
    if [ -r "$signed" ]; then
      echo "deb-src [signed-by=$signed] $uri $suite $component"
    else
      echo "deb-src $uri $suite $component"
    fi
  done >"$work/apt/sources.list"
[ -s "$work/apt/sources.list" ] || fail "apt has no package sources to take deb-src from"
apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
  -o "APT::Sandbox::User=$(id -un)")
apt-get "${apt_options[@]}" -qq update >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get update of the deb-src lists failed"; }
(cd "$work/source" && apt-get "${apt_options[@]}" -qq source "$source_package=$version") \
  >>"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get source $source_package=$version failed"; }
tree=$(find "$work/source" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -f "$tree/CMakeLists.txt" ] || fail "no CMakeLists.txt in the unpacked source $tree"

build_args+=("-DCMAKE_INSTALL_PREFIX=$prefix")
[ -z "$toolchain" ] || build_args+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
{
  cmake -S "$tree" -B "$work/build" "${build_args[@]}" &&
    cmake --build "$work/build" -j "$jobs" &&
    cmake --install "$work/build"
} >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; fail "building JsonCpp failed"; }
[ -f "$prefix/lib/libjsoncpp.a" ] || fail "the build installed no $prefix/lib/libjsoncpp.a"

# Nothing of JsonCpp may be exported by the library that takes it in.
# (The standard library's templates it instantiates keep theirs, as in any object: the linking
# library's version script hides those.)
if readelf -sW "$prefix/lib/libjsoncpp.a" |
  awk '($5 == "GLOBAL" || $5 == "WEAK") && $6 == "DEFAULT" && $7 != "UND" && $8 ~ /4Json/' |
  grep -q .; then
  fail "$prefix/lib/libjsoncpp.a has JsonCpp symbols of default visibility"
fi
{
  echo "source $source_package $version"
  echo "target $target"
  echo "toolchain ${toolchain:-none}"
  echo "seconds $(($(date +%s) - started))"
} >"$prefix/.built"
rm -rf "$work"
say "built in $(($(date +%s) - started)) s"
echo "$prefix"
