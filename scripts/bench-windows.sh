#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the Windows program under Wine to its mapped window, beside an empty window
# cross-built the same way (the same framework library, the same link), both started under
# Wine in this run, taking turns, with the prefix's wineserver already running: the medians,
# the median of the rounds' ratios (panel / empty window) and the machine's load.
# The panel starts against the simulator with a Tamsel card plugged, through the bridge.
# Reports only: no figure makes it fail. Every process it starts is stopped at the end.
#   scripts/bench-windows.sh
#   SORELL_BENCH_RUNS=11   start-ups of each program
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
runs="${SORELL_BENCH_RUNS:-11}"
out="$root/build/windows"
tree="$root/build/bench"

scripts/build-windows.sh --bench
scripts/install-deps.sh --bench
echo "building the map timer and the simulator in build/bench ..."
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_BENCH=ON -DSORELL_SANITIZE_ADDRESS=OFF \
  -DSORELL_SANITIZE_THREAD=OFF -DSORELL_LIGHT_DEBUG_INFO=ON >/dev/null
cmake --build "$tree" -j"$(nproc)" --target sorell-map-timer sorell-cardsim >/dev/null

scratch="$(mktemp -d "$out/bench.XXXXXX")"
runtime="$scratch/rt"
mkdir -m 700 "$runtime"
export WINEPREFIX="$out/bench-prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
sim="$tree/panel/sorell-cardsim"
stop_all() {
  SORELL_RUNTIME_DIR="$runtime" "$sim" stop >/dev/null 2>&1 || true
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_all EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$scratch/display")"

[ -d "$WINEPREFIX" ] || timeout 300 wineboot -i >/dev/null 2>&1
# A persistent wineserver: every start finds it running, as on a desktop where Wine is in use.
wineserver -p

SORELL_RUNTIME_DIR="$runtime" "$sim" serve >/dev/null 2>&1 &
for _ in $(seq 200); do SORELL_RUNTIME_DIR="$runtime" "$sim" state >/dev/null 2>&1 && break; sleep 0.025; done
SORELL_RUNTIME_DIR="$runtime" "$sim" plug tamsel >/dev/null

panel="$out/panel/sorell-panel.exe"
empty="$out/cross/bench/sorell-empty-window.exe"
load1() { cut -d' ' -f1 /proc/loadavg; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# A program ended by the map timer leaves its window to Wine for a moment: the next start
# waits until no window of either program is left, so the panel's single instance never
# meets the one before.
settled() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name 'Sorell|Empty window' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
}

echo "start-up under Wine: $runs runs of each program ..."
: >"$scratch/startup"
start_load="$(load1)"
for i in $(seq "$runs"); do
  order=(panel empty)
  [ $((i % 2)) -eq 1 ] || order=(empty panel)
  for which in "${order[@]}"; do
    program="$panel"
    [ "$which" = panel ] || program="$empty"
    settled
    if line="$(SORELL_RUNTIME_DIR="$runtime" "$tree/sorell-map-timer" --any-window 0 wine "$program")"; then
      echo "$i $which $line" >>"$scratch/startup"
    else
      echo "run $i: the $which mapped no window; the round is left out"
    fi
  done
done
end_load="$(load1)"

field() { grep " $1 " "$scratch/startup" | sed -n "s/.*$2=\([0-9.-]*\).*/\1/p"; }
ratios() {
  awk '{ for (f = 3; f <= NF; f++) if (index($f, "map_us=") == 1) v[$1, $2] = substr($f, 8) }
    END { for (k in v) { split(k, p, SUBSEP); if (p[2] == "panel" && ((p[1], "empty") in v)) print v[k] / v[p[1], "empty"] } }' \
    "$scratch/startup"
}
ms() { awk -v us="$1" 'BEGIN { printf "%.0f ms", us / 1000 }'; }
printf '%-44s %10s\n' "start-up under Wine to a mapped window" "median"
printf '%-44s %10s\n' "  sorell-panel.exe (Tamsel card plugged)" "$(ms "$(field panel map_us | median)")"
printf '%-44s %10s\n' "  empty window 920x640, same framework" "$(ms "$(field empty map_us | median)")"
printf '%-44s %10.2f  (%d rounds)\n' "  ratio panel / empty window" "$(ratios | median)" "$(ratios | wc -l)"
printf '%-44s %10s\n' "  X map event round trip (the instrument)" "$(field '[a-z]*' floor_us | median) us"
echo "load average (1 min) at start and end: $start_load, $end_load on $(nproc) cores"
