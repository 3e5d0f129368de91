#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the Windows program under Wine, on a private X server, in a fresh Wine prefix under
# build/windows/: the Windows unit tests, then the real sorell-panel.exe against the Linux
# simulator (reached through its loopback bridge): a plugged Tamsel card shows its page and
# the status line names it, a slider dragged with the mouse reaches the card, unplugging
# empties the page, and a second start ends at once.
# Screenshots are kept in build/test-artifacts/windows/. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
started=$SECONDS
step() { echo "== windows tests: $1 ($((SECONDS - started)) s)"; }

scripts/build-windows.sh --tests

out="$root/build/windows"
shots="$root/build/test-artifacts/windows"
sim="$root/build/checked/panel/sorell-cardsim"
cmake --build build/checked -j"$(nproc)" --target sorell-cardsim >/dev/null
rm -rf "$shots" "$out/wine-prefix" "$out/test-rt"
mkdir -p "$shots" "$out/test-rt"
chmod 700 "$out/test-rt"

export WINEPREFIX="$out/wine-prefix" WINEDEBUG=-all WINEARCH=win64
# No browser or .NET runtime is wanted: the prefix is made without offering to fetch them.
export WINEDLLOVERRIDES="mscoree,mshtml="
runtime="$out/test-rt"
failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

display=""
cleanup() {
  SORELL_RUNTIME_DIR="$runtime" "$sim" stop >/dev/null 2>&1 || true
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

step "a fresh Wine prefix"
wineboot -i >/dev/null 2>&1
wineserver -w

step "unit tests under Wine"
wine "$out/cross/tests/sorell-windows-unit-tests.exe" || fail "the Windows unit tests"

step "the panel under Wine against the simulator"
client() { SORELL_RUNTIME_DIR="$runtime" "$sim" "$@"; }
SORELL_RUNTIME_DIR="$runtime" "$sim" serve >"$shots/cardsim.log" 2>&1 &
for _ in $(seq 100); do client state >/dev/null 2>&1 && break; sleep 0.1; done
client plug tamsel --model Tamsel --software 1.2.0 --hardware 1.0.1 >/dev/null
client set tamsel ui 25 5 --event none >/dev/null

# The panel is started from the checkout's root, as a person would from a shell.
SORELL_RUNTIME_DIR="$runtime" wine build/windows/panel/sorell-panel.exe >"$shots/panel.log" 2>&1 &

window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name 'Sorell' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { fail "the panel's window never appeared"; exit 1; }

shot() { import -window root "$shots/$1.png"; }
card_byte() { # family block index
  client state | python3 -c "
import json, sys
d = json.load(sys.stdin)
print(bytes.fromhex(d['cards'][sys.argv[1]][sys.argv[2]])[int(sys.argv[3])])" "$1" "$2" "$3"
}
wait_for() { # seconds command...
  local limit=$(($1 * 10)); shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The window's origin on the screen; the main content starts inside its one-pixel border,
# below its 30-pixel title bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
at() { xdotool mousemove $((X + 1 + $1)) $((Y + 31 + $2)); }
# Reads the words of a rectangle of the main content (x y w h) on the last screenshot.
read_text() {
  convert "$shots/$1.png" -crop "$4x$5+$((X + 1 + $2))+$((Y + 31 + $3))" -resize 300% "$shots/$1-crop.png"
  tesseract "$shots/$1-crop.png" - 2>/dev/null | tr -s ' \n' ' '
}

step "a plugged Tamsel card"
status_names() {
  shot plugged
  read_text plugged 20 550 800 24 | grep -q 'Tamsel'
}
wait_for 30 status_names || fail "the status line does not name the Tamsel card: '$(read_text plugged 20 550 800 24)'"

step "the strength bar dragged with the mouse"
# The Tamsel page's strength bar: page (47, 137), bar (100, 54, 160, 26) in the page.
at 227 204
xdotool mousedown 1
for dx in 20 40 60 80 100; do at $((227 + dx)) 204; sleep 0.05; done
xdotool mouseup 1
wait_for 15 test "$(card_byte tamsel ui 25)" = 20 || fail "the strength bar did not reach the card (byte 25 is $(card_byte tamsel ui 25))"
shot strength

step "unplugging"
client unplug tamsel >/dev/null
status_cleared() {
  shot unplugged
  ! read_text unplugged 20 550 800 24 | grep -q 'Tamsel'
}
wait_for 15 status_cleared || fail "the page and the status line still show the card after unplugging"

step "a second start"
second_started=$SECONDS
SORELL_RUNTIME_DIR="$runtime" timeout 60 wine build/windows/panel/sorell-panel.exe >"$shots/second.log" 2>&1 ||
  fail "the second start ended with an error"
echo "the second start ended after $((SECONDS - second_started)) s"
[ "$(xdotool search --onlyvisible --name 'Sorell' | wc -l)" -eq 1 ] || fail "a second panel window appeared"

step "done, $failures failure(s)"
[ "$failures" -eq 0 ]
