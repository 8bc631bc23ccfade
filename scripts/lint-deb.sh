#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages' lint step, one for the build (scripts/build-deb.sh) and for the test that
# checks the step itself (tests/kodi/package/lint_step_test.sh): lintian on the given .changes
# or .deb files, failing on a warning as on an error.
# Usage: scripts/lint-deb.sh FILE...
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: scripts/lint-deb.sh FILE..." >&2; exit 2; }
exec lintian --fail-on error,warning "$@"
