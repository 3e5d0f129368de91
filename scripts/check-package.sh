#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package sorell-panel from a plain (unsanitized) tree, build/package,
# checks its desktop entry, AppStream metadata and icons, unpacks it into a scratch root and
# starts the unpacked panel on a private X server against the unpacked simulator: the
# window must show a Tamsel card's page once the card is plugged, and every library the
# running panel loaded must come from a package the .deb depends on. Stops everything it
# started. The package stays in build/package, the screenshot in build/test-artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=build/package
artifacts=build/test-artifacts
app=org.sorell.panel
fail() { echo "check-package: $*" >&2; exit 1; }

# Objects are cached under paths relative to the checkout, so another clone reuses them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

# Only what the package holds is built; CPack would otherwise build every target (the tests
# included) before it installs. The package strips the line tables; with them the framework's
# objects are those the test trees already compiled, and the compiler cache hands them over.
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_LIGHT_DEBUG_INFO=ON -DSORELL_WERROR=ON \
  -DSORELL_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$tree" -j"$(nproc)" --target sorell_install_files
rm -f "$tree"/sorell-panel_*.deb
(cd "$tree" && cpack -G DEB >cpack.log) || { cat "$tree/cpack.log"; fail "cpack failed"; }
deb=$(echo "$tree"/sorell-panel_*.deb)
[ -f "$deb" ] || fail "no package was made"
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends

root="$tree/root"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
program="$root/usr/lib/sorell-panel"

desktop-file-validate "$root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $icon is not ${size}x${size}"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$app.svg" || fail "no scalable icon"

# The unpacked panel, simulator and X server run with a private runtime folder, home and
# data folder, so they meet nothing else on the machine.
scratch=$(mktemp -d "$PWD/$tree/run.XXXXXX")
chmod 700 "$scratch"
export SORELL_RUNTIME_DIR="$scratch/runtime" HOME="$scratch/home" XDG_DATA_HOME="$scratch/data"
mkdir -m 700 "$SORELL_RUNTIME_DIR" "$HOME"
xvfb="" sim="" panel=""
stop() {
  [ -z "$panel" ] || { kill "$panel" 2>/dev/null; wait "$panel" 2>/dev/null || true; }
  [ -z "$sim" ] || { kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true; }
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$scratch"
}
trap stop EXIT

# Xvfb writes the display number it chose once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do grep -q . "$scratch/display" 2>/dev/null && break; sleep 0.1; done
number=$(head -n1 "$scratch/display")
[ -n "$number" ] || fail "Xvfb did not start"
export DISPLAY=":$number"
# A bare server lacks the atoms a window manager would have made, and the framework only
# looks these up before it uses them for its windows.
xprop -root -f _SORELL_ATOMS 32a -set _SORELL_ATOMS \
  "WM_PROTOCOLS,WM_TAKE_FOCUS,WM_DELETE_WINDOW,_NET_WM_PING,WM_CHANGE_STATE,WM_STATE,_NET_WM_WINDOW_TYPE,_NET_WM_STATE,_NET_WM_STATE_HIDDEN"

"$root/usr/bin/sorell-cardsim" serve >"$scratch/cardsim.log" 2>&1 &
sim=$!
for _ in $(seq 100); do "$root/usr/bin/sorell-cardsim" state >/dev/null 2>&1 && break; sleep 0.1; done

mkdir -p "$artifacts"
"$root/usr/bin/sorell-panel" >"$artifacts/package-panel.log" 2>&1 &
panel=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --pid "$panel" 2>/dev/null | head -n1) && [ -n "$window" ] && break
  kill -0 "$panel" 2>/dev/null || fail "the installed panel ended at start (see $artifacts/package-panel.log)"
  sleep 0.1
done
[ -n "$window" ] || fail "the installed panel showed no window"

# The hardware page's place in the window (below the 30-pixel title bar): the background
# alone until a card is plugged, then the card's controls.
page=833x341+47+167
shot() { import -window "$window" -crop "$page" +repage "$1"; }
# The background is a gradient with a grid: dozens of colours once the window has painted.
for _ in $(seq 100); do
  shot "$artifacts/package-blank.png"
  [ "$(identify -format %k "$artifacts/package-blank.png")" -gt 20 ] && break
  sleep 0.1
done
"$root/usr/bin/sorell-cardsim" plug tamsel >/dev/null
changed=0
for _ in $(seq 100); do
  shot "$scratch/page.png"
  changed=$(compare -metric AE -fuzz 10% "$artifacts/package-blank.png" "$scratch/page.png" null: 2>&1 || true)
  [ "${changed%%.*}" -gt 20000 ] 2>/dev/null && break
  sleep 0.2
done
import -window "$window" "$artifacts/package-panel.png"
[ "${changed%%.*}" -gt 20000 ] 2>/dev/null || fail "no card page appeared ($changed pixels changed)"
# The Tamsel page's selected tab and switches are amber, a colour the bare background lacks.
amber=$(convert "$scratch/page.png" -fx 'r > 0.8 && g > 0.45 && g < 0.7 && b < 0.3' -format '%[fx:round(mean*w*h)]' info:)
[ "$amber" -gt 3000 ] || fail "the page that appeared is not the Tamsel page ($amber amber pixels)"
echo "card page shown: $changed pixels of the page changed, $amber amber; see $artifacts/package-panel.png"

# The device library came from the unpacked program folder, not from a build tree.
grep -q "$(readlink -f "$program")/hidctrllib_tamsel.so" "/proc/$panel/maps" ||
  fail "the panel did not load the unpacked device library"

# Every shared library the running panel mapped belongs to a package that the .deb's
# dependencies bring in, so the package also starts where nothing else was installed.
names() { tr ',|' '\n' | sed -e 's/([^)]*)//g' -e 's/:any//' -e 's/[[:space:]]//g' | awk NF | sort -u; }
closure=$(dpkg-deb -f "$deb" Depends | names)
todo=$closure
while [ -n "$todo" ]; do
  # shellcheck disable=SC2086 # one package name per word
  next=$({ dpkg-query -W -f='${Depends},${Pre-Depends}\n' $todo 2>/dev/null || true; } | names |
    comm -23 - <(echo "$closure"))
  closure=$(printf '%s\n%s\n' "$closure" "$next" | awk NF | sort -u)
  todo=$next
done
mapfile -t libraries < <(awk -v own="$(readlink -f "$root")/" '$6 ~ /\.so/ && index($6, own) != 1 {print $6}' \
  "/proc/$panel/maps" | sort -u)
# dpkg knows a library of the merged /usr under its path in /usr or in /lib; one query for all.
owners=$(dpkg -S "${libraries[@]}" "${libraries[@]#/usr}" 2>/dev/null || true)
missing=""
for library in "${libraries[@]}"; do
  owner=$(awk -v a="$library" -v b="${library#/usr}" -F ': ' '$2 == a || $2 == b {sub(/:.*/, "", $1); print $1; exit}' \
    <<<"$owners")
  [ -n "$owner" ] || fail "$library belongs to no package"
  grep -qx "$owner" <<<"$closure" || missing+=" $owner ($library)"
done
[ -z "$missing" ] || fail "libraries of packages the .deb does not depend on:$missing"
echo "package check passed in $SECONDS s"
