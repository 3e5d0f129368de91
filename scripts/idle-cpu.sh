#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The idle panel's CPU beside an empty JUCE window of the same size, measured side by side
# in one run on one private X server: the simulator's driver up and a card plugged, both
# programs left alone for a warm-up, then their CPU time over the same interval. Prints
# each as a share of one core and the ratio panel / empty window. Reports only.
#   scripts/idle-cpu.sh [SECONDS [PANEL]]    (default 30 s, build/panel/sorell-panel)
# PANEL may be another build of the panel placed in build/panel/, to compare two versions.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
warmup=5

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target sorell-panel sorell_program_folder sorell-empty-window >/dev/null

work="$(mktemp -d)"
mkdir -m 700 "$work/rt"
export SORELL_RUNTIME_DIR="$work/rt" HOME="$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -noreset -nolisten tcp -screen 0 1920x1080x24 >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

sim=build/panel/sorell-cardsim
"$sim" serve >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do "$sim" state >/dev/null 2>&1 && break; sleep 0.05; done
"$sim" plug tamsel >/dev/null

"${2:-build/panel/sorell-panel}" >"$work/panel.log" 2>&1 &
panel=$!
pids+=($panel)
build/sorell-empty-window >"$work/empty.log" 2>&1 &
empty=$!
pids+=($empty)
xdotool search --sync --onlyvisible --pid "$panel" >/dev/null
xdotool search --sync --onlyvisible --pid "$empty" >/dev/null
sleep "$warmup"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
panel_before="$(ticks "$panel")"; empty_before="$(ticks "$empty")"; start="$(date +%s%N)"
sleep "$seconds"
panel_after="$(ticks "$panel")"; empty_after="$(ticks "$empty")"; end="$(date +%s%N)"

awk -v p=$((panel_after - panel_before)) -v e=$((empty_after - empty_before)) -v hz="$hz" \
    -v ns=$((end - start)) 'BEGIN {
  wall = ns / 1e9
  pp = 100 * p / hz / wall; ep = 100 * e / hz / wall
  printf "idle panel (driver up, card plugged): %.2f %% of one core\n", pp
  printf "empty JUCE window of the same size:   %.2f %% of one core\n", ep
  if (e > 0) printf "ratio panel / empty window: %.2f (over %.0f s)\n", pp / ep, wall
  else printf "ratio: the empty window used no measurable CPU over %.0f s\n", wall
}'
