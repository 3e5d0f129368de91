#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the Windows program under Wine, on a private X server, in a fresh Wine prefix under
# build/windows/: the Windows unit tests, then the real sorell-panel.exe against the Linux
# simulator (reached through its loopback bridge): the driver page's rate box reaches the
# driver, a plugged Tamsel card shows its page and the status line names it, a slider
# dragged with the mouse reaches the card, unplugging empties the page, and a second start
# ends at once. The checks read the panel's texts off the screen with OCR. Then the setup file
# installs, upgrades and uninstalls the panel in the same prefix (scripts/test-windows-setup.sh).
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
# The prefix is made without offering to fetch a browser or a .NET runtime (nothing is
# downloaded, no dialog waits for an answer) and without menu entries in the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
runtime="$out/test-rt"
failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

cleanup() {
  SORELL_RUNTIME_DIR="$runtime" "$sim" stop >/dev/null 2>&1 || true
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# The X server picks a free display itself and names it.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$shots/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$shots/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$shots/display")"
xdpyinfo >/dev/null 2>&1 || { echo "FAILED: the X server did not start"; exit 1; }

step "a fresh Wine prefix"
if ! timeout 300 wineboot -i >"$shots/wineboot.log" 2>&1 || ! timeout 120 wineserver -w; then
  import -window root "$shots/wineboot.png"
  echo "FAILED: making the Wine prefix (what the screen showed: build/test-artifacts/windows/wineboot.png)"
  exit 1
fi

# No window manager runs on the private X server: Wine is told so, or it waits two seconds for
# one on every window it hides (a dialog that closes, a panel that quits).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null

step "unit tests under Wine"
timeout 600 wine "$out/cross/tests/sorell-windows-unit-tests.exe" || fail "the Windows unit tests"

step "the panel under Wine against the simulator"
client() { SORELL_RUNTIME_DIR="$runtime" "$sim" "$@"; }
SORELL_RUNTIME_DIR="$runtime" "$sim" serve >"$shots/cardsim.log" 2>&1 &
for _ in $(seq 100); do client state >/dev/null 2>&1 && break; sleep 0.1; done
client state >/dev/null || { echo "FAILED: the simulator did not start"; exit 1; }

# The panel is started from the checkout's root, as a person would from a shell; it is ended
# with the prefix's wineserver, with every other Windows process of the prefix.
SORELL_RUNTIME_DIR="$runtime" wine build/windows/panel/sorell-panel.exe >"$shots/panel.log" 2>&1 &
disown

window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name 'Sorell' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAILED: the panel's window never appeared"; exit 1; }

driver_field() { client state | python3 -c "import json, sys; print(json.load(sys.stdin)['driver'][sys.argv[1]])" "$1"; }
card_byte() { # family block index
  client state | python3 -c "
import json, sys
d = json.load(sys.stdin)
print(bytes.fromhex(d['cards'][sys.argv[1]][sys.argv[2]])[int(sys.argv[3])])" "$1" "$2" "$3"
}
driver_is() { [ "$(driver_field "$1")" = "$2" ]; } # field value
card_byte_is() { [ "$(card_byte "$1" "$2" "$3")" = "$4" ]; } # family block index value
wait_for() { # seconds command...
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# The window's origin on the screen; the main content starts inside its one-pixel border,
# below its 30-pixel title bar. Places below are in the main content's coordinates.
eval "$(xdotool getwindowgeometry --shell "$window")"
content_x=$((X + 1))
content_y=$((Y + 31))
at() { xdotool mousemove $((content_x + $1)) $((content_y + $2)); }
click_at() { at "$1" "$2"; xdotool click 1; }
shot() { import -window root "$shots/$1.png"; }
# The words of one line of text in a rectangle of the main content (name x y w h) on the
# screenshot of that name, without spaces: the texts are Chinese, whose characters OCR may
# space apart. The skin's light texts on dark ground are turned dark on light for the OCR.
read_text() {
  convert "$shots/$1.png" -crop "$4x$5+$((content_x + $2))+$((content_y + $3))" +repage -colorspace Gray -negate \
    -resize 300% "$shots/$1-read-$2-$3.png"
  tesseract "$shots/$1-read-$2-$3.png" - -l chi_sim+eng --psm 7 2>/dev/null | tr -d ' \n'
}
# What the panel shows at the places a person reads: the status line; the first caption of
# the driver page (its ducking speed bar's); the first two of the Tamsel page (its strength
# bar's and charging switch's); the rate box; the strength bar.
status_line() { read_text "$1" 20 550 800 26; }
driver_caption() { read_text "$1" 60 166 110 26; }
tamsel_captions() { echo "$(read_text "$1" 60 191 90 26)$(read_text "$1" 335 191 90 26)"; }
rate_box() { read_text "$1" 132 88 88 26; }
strength_bar() { read_text "$1" 147 191 160 26; }
# Shoots the screen as NAME until the text read by READER contains every word given.
screen_shows() { # name reader words...
  local name="$1" reader="$2" text word; shift 2
  shot "$name"
  text="$("$reader" "$name")"
  for word in "$@"; do [[ "$text" == *"$word"* ]] || return 1; done
}

step "the driver page's rate box"
wait_for 30 screen_shows started status_line "已经连上设备驱动" "没找到HID设备" ||
  fail "the status line does not tell of the driver: '$(status_line started)'"
# "驱动设置", the second page button (82 × 58, 32 apart, from x 34).
click_at 189 29
wait_for 15 screen_shows driver-page driver_caption "闪避速度" ||
  fail "the driver page is not shown: '$(driver_caption driver-page)'"
# The rate box of the rate bar (x 132, y 58 + 30, 88 × 26) opens the driver's rate list in a
# window of its own; the list's "96000Hz" is found by reading it, and clicked.
before="$(xdotool search --onlyvisible --name '' | sort)"
click_at 176 101
# The list: the largest window that appeared with the click (its shadow's strips are narrow).
rate_item=""
find_rate_item() {
  local id popup="" best=0
  for id in $(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '' | sort)); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -gt 40 ] && [ "$HEIGHT" -gt 40 ] && [ $((WIDTH * HEIGHT)) -gt "$best" ] &&
      { best=$((WIDTH * HEIGHT)); popup=$id; }
  done
  [ -n "$popup" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$popup")"
  import -window "$popup" -resize 300% "$shots/rate-list.png"
  # Tesseract's word boxes (left top width height ... text), at three times the size: the
  # middle of "96000Hz" on the screen.
  rate_item="$(tesseract "$shots/rate-list.png" - -l eng --psm 6 tsv 2>/dev/null |
    awk -F'\t' -v x="$X" -v y="$Y" '$12 ~ /^96000Hz/ { print x + int(($7 + $9 / 2) / 3), y + int(($8 + $10 / 2) / 3); exit }')"
  [ -n "$rate_item" ]
}
chosen=""
if wait_for 10 find_rate_item; then
  read -r item_x item_y <<<"$rate_item"
  xdotool mousemove "$item_x" "$item_y" click 1
  chosen=yes
else
  fail "the rate box opened no list offering 96000Hz (build/test-artifacts/windows/rate-list.png)"
fi
if [ -n "$chosen" ]; then
  wait_for 15 driver_is rate 96000 || fail "the rate box did not reach the driver (rate $(driver_field rate))"
  wait_for 10 screen_shows rate rate_box "96000Hz" || fail "the rate box does not show 96000Hz: '$(rate_box rate)'"
fi

step "a plugged Tamsel card"
# Back to "声卡设置", the first page button: a card that needs no driver controls hides the
# driver's buttons, but not the page on show.
click_at 75 29
client plug tamsel --model Tamsel --software 1.2.0 --hardware 1.0.1 >/dev/null
client set tamsel ui 25 5 --event none >/dev/null
wait_for 30 screen_shows plugged status_line "找到HID设备" "硬件版本(1.0.1)" "软件版本(1.2.0)" "型号(Tamsel)" ||
  fail "the status line does not name the Tamsel card: '$(status_line plugged)'"
# The captions of the Tamsel page's strength bar and charging switches.
wait_for 10 screen_shows tamsel-page tamsel_captions "电音幅度" "声卡充电" || fail "the Tamsel page is not shown: '$(tamsel_captions tamsel-page)'"

step "the strength bar dragged with the mouse"
# The Tamsel page's strength bar: page (47, 137), bar (100, 54, 160, 26) in the page.
at 227 204
xdotool mousedown 1
for dx in 20 40 60 80 100; do at $((227 + dx)) 204; sleep 0.05; done
xdotool mouseup 1
wait_for 15 card_byte_is tamsel ui 25 20 || fail "the strength bar did not reach the card (byte 25 is $(card_byte tamsel ui 25))"
wait_for 10 screen_shows strength strength_bar "20" || fail "the strength bar does not show 20: '$(strength_bar strength)'"

step "unplugging"
client unplug tamsel >/dev/null
wait_for 15 screen_shows unplugged status_line "没找到HID设备" ||
  fail "the status line still names the card after unplugging: '$(status_line unplugged)'"
page_left="$(tamsel_captions unplugged)"
[[ "$page_left" != *"电音幅度"* && "$page_left" != *"声卡充电"* ]] ||
  fail "the Tamsel page is still shown after unplugging: '$page_left'"

step "a second start"
SORELL_RUNTIME_DIR="$runtime" timeout 60 wine build/windows/panel/sorell-panel.exe >"$shots/second.log" 2>&1 ||
  fail "the second start did not end by itself"
[ "$(xdotool search --onlyvisible --name 'Sorell' | wc -l)" -eq 1 ] || fail "a second panel window appeared"

# The setup file, in the same prefix, with the same simulator.
. scripts/test-windows-setup.sh
setup_checks

step "done, $failures failure(s)"
[ "$failures" -eq 0 ]
