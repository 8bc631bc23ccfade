#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The packages' lint step (scripts/lint-deb.sh) refuses a package that lintian only warns
# about, and passes a clean one. kodi-pvr-dunelo itself is free of warnings, so its build
# would not notice a step that failed on errors alone; two tiny packages made here in a
# second do: one that holds a file, one that holds nothing but its documentation (lintian's
# warning empty-binary-package, no error).
# Usage: lint_step_test.sh LINT_STEP; exits 77 (skipped) where lintian is not installed.
set -euo pipefail

lint=${1:?usage: lint_step_test.sh LINT_STEP}
for tool in lintian dpkg-deb; do
  if ! command -v "$tool" >/dev/null; then
    echo "no $tool: skipped (scripts/build-deb.sh installs it)"
    exit 77
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# make_package NAME WITH_FILE: a policy-abiding package of documentation, and a file if asked.
make_package() {
  local name=$1 with_file=$2 root="$scratch/$1"
  mkdir -p "$root/DEBIAN" "$root/usr/share/doc/$name"
  cat >"$root/DEBIAN/control" <<CONTROL
Package: $name
Version: 1.0
Architecture: all
Maintainer: The pvr.dunelo developers <maintainers@example.org>
Section: misc
Priority: optional
Description: package for checking the lint step
 A package made by a test so that it can see what the lint step says about
 a package that lintian finds clean, or that it only warns about.
CONTROL
  cat >"$root/usr/share/doc/$name/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/

Files: *
Copyright: 2024 The pvr.dunelo developers
License: GPL-2+
 On Debian systems the full text of the GNU General Public License version 2
 is in /usr/share/common-licenses/GPL-2.
COPYRIGHT
  printf '%s (1.0) unstable; urgency=medium\n\n  * Made by a test.\n\n -- %s  %s\n' "$name" \
    "The pvr.dunelo developers <maintainers@example.org>" "Mon, 01 Jan 2024 00:00:00 +0000" |
    gzip -9n >"$root/usr/share/doc/$name/changelog.gz"
  if [ "$with_file" = yes ]; then
    mkdir -p "$root/usr/share/$name"
    echo "what the package holds" >"$root/usr/share/$name/probe.dat"
  fi
  (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
  dpkg-deb --root-owner-group -b "$root" "$scratch/${name}_1.0_all.deb" >/dev/null
  echo "$scratch/${name}_1.0_all.deb"
}

clean=$(make_package lint-probe-clean yes)
flawed=$(make_package lint-probe-empty no)

if output=$("$lint" "$clean" 2>&1); then
  echo "the lint step passes the clean package"
else
  fail "the lint step refuses the clean package:"$'\n'"$output"
fi
# The flawed package is one lintian warns about and finds no error in: a step that fails on
# errors only lets it through.
if output=$("$lint" "$flawed" 2>&1); then
  fail "the lint step passes a package lintian warns about:"$'\n'"$output"
fi
grep -q '^W: lint-probe-empty: empty-binary-package' <<<"$output" ||
  fail "lintian gives the empty package no empty-binary-package warning:"$'\n'"$output"
! grep -q '^E: ' <<<"$output" || fail "lintian finds an error in the empty package:"$'\n'"$output"
echo "the lint step refuses the package lintian warns about"
