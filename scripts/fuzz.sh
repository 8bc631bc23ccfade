#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fuzzes every reader of a service answer for SECONDS each, all targets at once.
# The corpus grows in BUILD_DIR/fuzz-work/<target> (seeded from BUILD_DIR/fuzz-corpus);
# crashing inputs land in BUILD_DIR/fuzz-crashes/<target>/. Exits non-zero on any crash.
# Usage: fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)/fuzz
# The build lists its targets, each with the folder of its seeds.
list=$build/fuzz/targets.txt
if [ ! -f "$list" ]; then
  echo "$list is missing: configure $build with -DDUNELO_FUZZ=ON and build its 'fuzzers' target" >&2
  exit 2
fi
targets=()
declare -A seeds_of
while read -r target seeds; do
  [ -n "$target" ] || continue
  targets+=("$target")
  seeds_of[$target]=$seeds
done <"$list"
export UBSAN_OPTIONS=print_stacktrace=1

declare -A pids
for target in "${targets[@]}"; do
  binary=$build/fuzz/$target
  seeds=$build/fuzz-corpus/${seeds_of[$target]}
  if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
    echo "$binary or its seeds are missing: build the 'fuzzers' target of $build" >&2
    exit 2
  fi
  work=$build/fuzz-work/$target
  crashes=$build/fuzz-crashes/$target
  mkdir -p "$work" "$crashes" "$build/fuzz-logs"
  cp -n "$seeds/"* "$work/" 2>/dev/null || true
  "$binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$source_dir/answers.dict" -artifact_prefix="$crashes/" \
    "$work" "$source_dir/regressions/$target" >"$build/fuzz-logs/$target.log" 2>&1 &
  pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
  log=$build/fuzz-logs/$target.log
  if wait "${pids[$target]}"; then
    # The last status line: "#RUNS DONE cov: N ft: N corp: N/SIZE exec/s: N ..."
    status=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$status")
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$status")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$status")
    corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$status")
    printf '%-20s ok     %10s runs  cov %s  ft %s  corpus %s\n' \
      "$target" "$runs" "$cov" "$ft" "$corp"
  else
    printf '%-20s CRASH  see %s and %s\n' "$target" "$log" "$build/fuzz-crashes/$target/"
    failed=1
  fi
done
exit $failed
