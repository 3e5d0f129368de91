# SPDX-License-Identifier: GPL-3.0-or-later
# The setup file under Wine. Sourced by scripts/test-windows.sh, whose checks of the program
# folder run first: setup_checks uses that script's X server, Wine prefix, simulator, panel
# and screen readers, and counts its failures with them. The prefix is fresh as far as the
# setup goes (no install, no user presets: checked first), which spares a second wineboot.
#
# The setup installs silently, closing the panel that still runs from the program folder;
# the panel started from the Start menu shortcut's target shows the Tamsel page and saves a
# VerinPro preset into %APPDATA%\Sorell\setting\; the same setup installed again over the
# running panel keeps the preset, which the panel then offers; the silent uninstall removes
# the program folder, the shortcut and the Uninstall key and keeps the preset.

setup_version="$(head -1 build/windows/panel/current_version.txt)"
setup_file="build/windows/sorell-panel-$setup_version-setup.exe"
# The product name the setup registers, as the build gave it to NSIS.
setup_product="$(sed -n 's/^!define PRODUCT_NAME "\(.*\)"$/\1/p' build/windows/cross/resources/product.nsh)"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Sorell"
installed_windows='C:\Program Files\Sorell'
user_presets="$drive_c/users/$(id -un)/AppData/Roaming/Sorell"
saved_presets="$user_presets/setting/save_new.xml"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$setup_product.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorell'

# The values of the Uninstall key, one "name<TAB>value" a line (numbers as 0x…); nothing when
# there is no key. Exported to a file: the output of "reg query" loses the name's Chinese.
uninstall_values() {
  local file="$shots/uninstall-key.reg"
  rm -f "$file"
  wine reg export "$uninstall_key" 'Z:'"${file//\//\\}" /reg:64 /y >/dev/null 2>&1 || return 0
  python3 - "$file" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding='utf-16').read()
for name, value in re.findall(r'^"([^"]+)"=(.*)$', text, re.M):
    if value.startswith('dword:'):
        print(f'{name}\t{int(value[6:], 16):#x}')
    else:
        print(name + '\t' + value[1:-1].replace('\\"', '"').replace('\\\\', '\\'))
EOF
}
value_of() { awk -F'\t' -v name="$2" '$1 == name { print $2 }' <<<"$1"; } # values name

# The target of a shell link (.lnk): its LinkInfo's local base path.
shortcut_target() {
  python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
flags = struct.unpack_from('<I', data, 0x14)[0]
at = 0x4c
if flags & 0x1:  # a target ID list comes first
    at += 2 + struct.unpack_from('<H', data, at)[0]
if not flags & 0x2:
    sys.exit('no link info')
info_size, header_size, info_flags, volume, local = struct.unpack_from('<5I', data, at)
if header_size >= 0x24:  # the Unicode form of the path is there too
    start = at + struct.unpack_from('<I', data, at + 0x1c)[0]
    end = start
    while data[end:end + 2] != b'\0\0':
        end += 2
    print(data[start:end].decode('utf-16-le'))
else:
    print(data[at + local:data.index(b'\0', at + local)].decode('latin-1'))
EOF
}

# The panel's window (the only one titled so), or nothing.
panel_window() { xdotool search --onlyvisible --name 'Sorell' 2>/dev/null | head -1 || true; }
no_panel_window() { [ -z "$(panel_window)" ]; }

# Starts the installed panel as its shortcut does, and takes its window's place for the
# screen readers.
start_installed_panel() { # name of the log
  local target
  target="$(shortcut_target "$shortcut")"
  [ "$target" = "$installed_windows\\sorell-panel.exe" ] ||
    { fail "the Start menu shortcut points at '$target'"; return 1; }
  (cd "$installed" && SORELL_RUNTIME_DIR="$runtime" wine "$target" >"$shots/$1.log" 2>&1 &)
  window=""
  wait_for 30 eval '[ -n "$(panel_window)" ]' || { fail "the installed panel's window never appeared"; return 1; }
  window="$(panel_window)"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  content_x=$((X + 1))
  content_y=$((Y + 31))
}

# Silent setup; the exit status goes to setup_status.
run_setup() { # name of the log
  setup_status=0
  timeout 180 wine "$setup_file" /S >"$shots/$1.log" 2>&1 || setup_status=$?
}

# The VerinPro page: the caption of its "存到列表" button, and its effect list's choice.
save_button_caption() { read_text "$1" 382 279 104 26; }
effect_list() { read_text "$1" 147 279 200 26; }

# A window that appeared since the list BEFORE was taken, at least W × H; into new_window.
new_window=""
find_new_window() { # before w h
  local id
  for id in $(comm -13 <(echo "$1") <(xdotool search --onlyvisible --name '' | sort)); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$WIDTH" -ge "$2" ] && [ "$HEIGHT" -ge "$3" ] && { new_window=$id; return 0; }
  done
  return 1
}
notice_window() { xdotool search --onlyvisible --name "提示" 2>/dev/null | head -1 || true; }
# The text of the page's notice, a window of its own titled "提示": dark on light, right of
# its information sign, whose light circle the threshold leaves out.
notice_text() { # name
  local id
  id="$(notice_window)"
  [ -n "$id" ] || return 0
  eval "$(xdotool getwindowgeometry --shell "$id")"
  shot "$1"
  convert "$shots/$1.png" -crop $((WIDTH - 90))x26+$((X + 85))+$((Y + 38)) +repage -colorspace Gray -threshold 60% \
    -resize 300% "$shots/$1-read.png"
  tesseract "$shots/$1-read.png" - -l chi_sim+eng --psm 7 2>/dev/null | tr -d ' \n'
}
notice_says() { [[ "$(notice_text "$1")" == *"$2"* ]]; } # name words

# Saves the card's effect as a preset named NAME through the naming dialog, and answers the
# notice that follows.
save_preset() { # name
  local before
  before="$(xdotool search --onlyvisible --name '' | sort)"
  click_at 434 292
  wait_for 15 find_new_window "$before" 300 200 || { fail "the naming dialog did not open"; return 1; }
  # Its content (300 × 200) fills the window below its title bar, inside a one-pixel border;
  # the name box is at (70, 80, 170, 30) in it.
  eval "$(xdotool getwindowgeometry --shell "$new_window")"
  xdotool mousemove $((X + 1 + 155)) $((Y + HEIGHT - 1 - 200 + 95)) click 1
  xdotool type --delay 50 "$1"
  shot naming-dialog
  xdotool key Return
  wait_for 15 notice_says saved-notice "保存成功" ||
    { fail "the page does not say the preset was saved: '$(notice_text saved-notice)'"; return 1; }
  # Its one button, "OK", is at the middle of its foot.
  eval "$(xdotool getwindowgeometry --shell "$(notice_window)")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 21)) click 1
  wait_for 10 eval '[ -z "$(notice_window)" ]' || fail "the notice after saving did not close"
}

# The icons Wine gives the panel's window are the ones Windows takes from the program for its
# taskbar: each must be the program icon's picture of its size, pixel for pixel. Says what
# differs, nothing when all match.
window_icon_differences() {
  xprop -id "$window" -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON >"$shots/window-icon.txt" 2>&1 || true
  python3 - "$shots/window-icon.txt" build/checked/windows/sorell-panel.ico <<'EOF'
import struct, sys
numbers = open(sys.argv[1]).read().partition('=')[2].replace(',', ' ').split()
shown, at = {}, 0
while at + 2 <= len(numbers):
    w, h = int(numbers[at]), int(numbers[at + 1])
    shown[w] = [int(n) for n in numbers[at + 2:at + 2 + w * h]]
    at += 2 + w * h
ico = open(sys.argv[2], 'rb').read()
drawn = {}
for k in range(struct.unpack_from('<H', ico, 4)[0]):
    size, _, _, _, _, _, _, offset = struct.unpack_from('<BBBBHHII', ico, 6 + 16 * k)
    if size == 0:
        continue  # the PNG of 256 pixels
    rows = [ico[offset + 40 + r * size * 4:offset + 40 + (r + 1) * size * 4] for r in range(size)]
    drawn[size] = [int.from_bytes(row[x * 4:x * 4 + 4], 'little') for row in reversed(rows) for x in range(size)]
if 32 not in shown:
    print('no 32-pixel icon on the window (%s)' % sorted(shown))
for size, pixels in sorted(shown.items()):
    if pixels != drawn.get(size):
        print('the %d-pixel icon is not the program icon' % size)
EOF
}

setup_checks() {
  step "the setup file: a fresh prefix for it"
  if [ ! -f "$setup_file" ] || [ -z "$setup_product" ]; then
    fail "no setup file $setup_file (or no product name)"
    return
  fi
  if [ -e "$installed" ] || [ -e "$user_presets" ] || [ -n "$(uninstall_values)" ]; then
    fail "the prefix holds an install or presets before the setup ran"
    return
  fi

  step "the portable zip"
  local zip_differences
  zip_differences="$(python3 - "build/windows/sorell-panel-$setup_version-portable.zip" build/windows/panel \
    "sorell-panel-$setup_version" <<'EOF'
import os, sys, zipfile
archive, folder, top = sys.argv[1:]
zipped = {n.rstrip('/') for n in zipfile.ZipFile(archive).namelist()}
laid_out = {top} | {os.path.join(top, os.path.relpath(os.path.join(d, n), folder))
                    for d, dirs, files in os.walk(folder) for n in dirs + files}
print(' '.join(sorted(zipped ^ laid_out)[:3]))
EOF
  )" || zip_differences="no zip"
  [ -z "$zip_differences" ] || fail "the portable zip does not hold the program folder: $zip_differences"

  step "the setup file: a silent install over the running panel"
  [ -n "$(panel_window)" ] || fail "the panel from the program folder is no longer running before the install"
  run_setup setup-install
  [ "$setup_status" -eq 0 ] || fail "the silent install ended with status $setup_status"
  wait_for 10 no_panel_window || fail "the running panel was not closed by the setup"
  local differences
  differences="$(diff -r build/windows/panel "$installed" 2>&1 | grep -v "^Only in $installed: uninstall.exe$" || true)"
  [ -z "$differences" ] || fail "the installed folder differs from the program folder: $(head -3 <<<"$differences")"
  [ -f "$installed/uninstall.exe" ] || fail "no uninstaller in the installed folder"
  [ -f "$shortcut" ] || fail "no Start menu shortcut '$shortcut'"

  local values name expected seen
  values="$(uninstall_values)" || values=""
  while IFS='|' read -r name expected; do
    seen="$(value_of "$values" "$name")"
    [ "$seen" = "$expected" ] || fail "the Uninstall key's $name is '$seen', not '$expected'"
  done <<EOF
DisplayName|$setup_product
DisplayVersion|$setup_version
Publisher|Sorell
DisplayIcon|$installed_windows\\sorell-panel.exe,0
InstallLocation|$installed_windows
UninstallString|"$installed_windows\\uninstall.exe"
EOF
  local size
  size="$(value_of "$values" EstimatedSize)"
  [[ "$size" =~ ^0x[0-9a-fA-F]+$ ]] && [ $((size)) -gt 1000 ] ||
    fail "the Uninstall key's EstimatedSize is '$size', not the folder's size in KiB"

  step "the installed panel, started from its shortcut"
  start_installed_panel installed-panel || return
  local icon
  icon="$(window_icon_differences)" || icon="its icons could not be read"
  [ -z "$icon" ] || fail "the panel's window does not show the program icon: $icon"
  client plug tamsel --model Tamsel --software 1.2.0 --hardware 1.0.1 >/dev/null
  wait_for 30 screen_shows installed-tamsel tamsel_captions "电音幅度" "声卡充电" ||
    fail "the installed panel does not show the Tamsel page: '$(tamsel_captions installed-tamsel)'"

  step "a VerinPro preset saved by the installed panel"
  client unplug tamsel >/dev/null
  client plug verinp --model VerinPro --software 1.1.5 --hardware 3.0.5 >/dev/null
  if wait_for 30 screen_shows installed-verinpro save_button_caption "存到列表"; then
    save_preset "winesong"
  else
    fail "the installed panel does not show the VerinPro page: '$(save_button_caption installed-verinpro)'"
  fi
  grep -q 'description="winesong"' "$saved_presets" 2>/dev/null ||
    fail "the preset is not in %APPDATA%\\Sorell\\setting\\save_new.xml ($(ls -R "$user_presets" 2>&1 | tr '\n' ' '))"
  [ ! -e "$installed/setting" ] || fail "the installed panel wrote into its program folder: $(ls "$installed/setting")"
  cp "$saved_presets" "$shots/saved-presets.xml" 2>/dev/null || true

  step "the same setup again, over the running installed panel"
  run_setup setup-again
  [ "$setup_status" -eq 0 ] || fail "installing again ended with status $setup_status"
  wait_for 10 no_panel_window || fail "the running installed panel was not closed by the setup"
  cmp -s "$shots/saved-presets.xml" "$saved_presets" || fail "installing again changed or removed the saved preset"
  start_installed_panel installed-again || return
  wait_for 30 screen_shows installed-again effect_list "winesong" ||
    fail "the panel installed again does not offer the saved preset: '$(effect_list installed-again)'"

  step "the silent uninstall"
  local uninstaller
  uninstaller="$(value_of "$(uninstall_values)" UninstallString | tr -d '"')"
  # The uninstaller goes on from a copy of itself in the temporary folder and returns at once.
  timeout 60 wine "$uninstaller" /S >"$shots/uninstall.log" 2>&1 || fail "the uninstaller did not start: '$uninstaller'"
  wait_for 60 eval '[ ! -e "$installed" ]' || fail "the program folder is still there: $(ls "$installed" 2>&1 | tr '\n' ' ')"
  wait_for 10 no_panel_window || fail "the running panel was not closed by the uninstaller"
  [ ! -e "$shortcut" ] || fail "the Start menu shortcut is still there"
  [ -z "$(uninstall_values)" ] || fail "the Uninstall key is still there"
  cmp -s "$shots/saved-presets.xml" "$saved_presets" || fail "uninstalling did not keep the saved preset"
}
