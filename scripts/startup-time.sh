#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reports the panel's start-up time to a mapped window under Xvfb (median of N runs) and its
# resident memory once started. Reports only; expects a built program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
panel="$PWD/build/panel/sorell-panel"
home="$(mktemp -d)"
Xvfb :77 -noreset -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
sleep 1
export DISPLAY=:77

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  HOME="$home" "$panel" &
  pid=$!
  xdotool search --sync --onlyvisible --name Sorell >/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
  sleep 1
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  kill $pid; wait $pid 2>/dev/null || true
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "start-up to mapped window: ${times[*]} ms; median ${median} ms"
echo "resident memory after start-up: ${rss} kB"
