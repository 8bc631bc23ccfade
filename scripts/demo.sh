#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A first tour: starts the Dunelo.TV service emulator on a free loopback port and
# shows, through pvrhost, what the add-on gives XBMC: its facts, the channels, the
# groups, a stream URL, a day's guide and a guide grid. Stops the emulator after.
# Usage: scripts/demo.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: scripts/demo.sh BUILD_DIR}
build=$(cd "$build" && pwd)
pvrhost="$build/bin/pvrhost"
emulator="$build/bin/dunelo-emulator"
for program in "$pvrhost" "$emulator"; do
  if [ ! -x "$program" ]; then
    echo "demo.sh: $program is missing; build first (make build)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/dunelo-demo.XXXXXX")
emulator_pid=""
cleanup() {
  if [ -n "$emulator_pid" ]; then
    kill "$emulator_pid" 2>/dev/null || true
    wait "$emulator_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$emulator" --port 0 --port-file "$work/port" >"$work/emulator.log" 2>&1 &
emulator_pid=$!
# The port file appears, complete, once the emulator accepts connections.
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  if ! kill -0 "$emulator_pid" 2>/dev/null; then
    echo "demo.sh: the emulator did not start:" >&2
    cat "$work/emulator.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$work/port" ]; then
  echo "demo.sh: the emulator did not listen within 10 seconds" >&2
  exit 1
fi
port=$(cat "$work/port")

# libcurl in the add-on sends every request through the emulator; demo/demo is its account.
export http_proxy="http://127.0.0.1:$port" no_proxy=""
unset NO_PROXY HTTPS_PROXY https_proxy ALL_PROXY all_proxy
export DUNELO_LOGIN=demo DUNELO_PASSWORD=demo

host() { "$pvrhost" --addon "$build/xbmc/pvr.dunelo" --userdata "$work/userdata" "$@"; }
if [ -t 1 ]; then
  heading() { printf '\n\033[1m== %s ==\033[0m\n' "$*"; }
else
  heading() { printf '\n== %s ==\n' "$*"; }
fi

echo "Dunelo.TV emulator listening on 127.0.0.1:$port"

heading "pvrhost info: the add-on as XBMC sees it after start"
host info

host channels >"$work/tv.txt"
tv_count=$(($(wc -l <"$work/tv.txt") - 1))
heading "pvrhost channels: the first 20 of $tv_count TV channels"
head -n 21 "$work/tv.txt"

heading "pvrhost channels --radio"
host channels --radio

heading "pvrhost groups"
host groups

# The first channel's id, from the column headed "ID".
channel=$(awk 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "ID") column = i }
               NR == 2 { print $column }' "$work/tv.txt")
heading "pvrhost url $channel: the live stream"
host url "$channel"

heading "pvrhost guide $channel: today's programmes"
host guide "$channel"

heading "pvrhost grid --group News: the next three hours"
host grid --group News

printf '\nMore: %s --help\n' "$pvrhost"
printf '\nTo try the add-on in a media centre without an account, start the emulator and the\n'
printf 'media centre with it as the HTTP proxy, then enter demo / demo as login and password:\n'
printf '  %s --port 8080\n' "$emulator"
printf '  http_proxy=http://127.0.0.1:8080 xbmc     # or: http_proxy=http://127.0.0.1:8080 kodi\n'
