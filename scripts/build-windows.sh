#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the Windows program with Debian's MinGW-w64 and lays out its program folder in
# build/windows/panel/: sorell-panel.exe, the simulator's five device libraries as DLLs, the
# preview player libmp3.dll, the skin, the icon, the version file and the sample effects. Then
# makes the setup file build/windows/sorell-panel-<version>-setup.exe with NSIS and the
# portable zip build/windows/sorell-panel-<version>-portable.zip of the same folder.
# Installs the Debian packages it needs (scripts/install-deps.sh --windows). libpng and libjpeg,
# which Debian ships no Windows build of, are cross-built once from Debian's source packages
# into build/windows/prefix/ and reused from then on.
# Usage: scripts/build-windows.sh [--tests] [--bench]   (--tests also builds the Windows unit
# tests, --bench the empty window that the start-up benchmark measures the panel against)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build/windows"
prefix="$out/prefix"
jobs="$(nproc)"
with_tests=OFF
with_bench=OFF
for option in "$@"; do
  case "$option" in
    --tests) with_tests=ON ;;
    --bench) with_bench=ON ;;
    *) echo "usage: $0 [--tests] [--bench]" >&2; exit 2 ;;
  esac
done
started=$SECONDS
step() { echo "== windows: $1 ($((SECONDS - started)) s)"; }

scripts/install-deps.sh --windows

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export SORELL_WINDOWS_PREFIX="$prefix"
toolchain="$root/cmake/windows/MinGwToolchain.cmake"
mkdir -p "$out/sources" "$prefix"

# Debian's source packages, through a source list of our own kept in build/ so the
# machine's apt configuration stays as it is.
fetch_source() {
  local package="$1" apt="$out/apt"
  mkdir -p "$apt/lists/partial"
  if [ ! -f "$apt/sources.list" ]; then
    echo "deb-src http://deb.debian.org/debian bookworm main" > "$apt/sources.list"
  fi
  local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
                 -o "Dir::State::Lists=$apt/lists")
  if ! ls "$apt/lists/"*Sources* >/dev/null 2>&1; then
    apt-get "${options[@]}" update -q
  fi
  # apt checks the files against the archive's signed index; --no-check skips only the
  # uploader's signature on the .dsc, whose keyring is not installed.
  (cd "$out/sources" && apt-get "${options[@]}" source -q --download-only "$package" &&
    dpkg-source --no-check -x "$(ls -t "$package"_*.dsc | head -1)")
}

# Builds a CMake project of a source package into the prefix once; a stamp marks it done.
cross_build_library() {
  local name="$1" package="$2" folder="$3"; shift 3
  local stamp="$prefix/.$name.done"
  [ -f "$stamp" ] && return 0
  step "cross-building $name from Debian's source package $package"
  local source
  source="$(ls -d "$out/sources/$folder"-* 2>/dev/null | head -1 || true)"
  if [ -z "$source" ]; then
    fetch_source "$package"
    source="$(ls -d "$out/sources/$folder"-* | head -1)"
  fi
  # Through the compiler cache too: a fresh clone (as in CI) builds them again.
  cmake -S "$source" -B "$out/third-party/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_C_COMPILER_LAUNCHER="$(command -v ccache)" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    "$@" >/dev/null
  cmake --build "$out/third-party/$name" -j"$jobs" >/dev/null
  cmake --install "$out/third-party/$name" >/dev/null
  touch "$stamp"
}

cross_build_library png libpng1.6 libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
cross_build_library jpeg libjpeg-turbo libjpeg-turbo -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF \
  -DCMAKE_INSTALL_DEFAULT_LIBDIR=lib
# The framework's JPEG loader reaches into libjpeg's internals (jpegint.h), and includes
# jpeglib.h inside a namespace of its own, where the `boolean` of windows.h is not seen: the
# typedef must not be skipped when windows.h came first.
if [ ! -f "$prefix/.jpeg-headers.done" ]; then
  cp "$(ls -d "$out/sources/libjpeg-turbo"-* | head -1)/jpegint.h" "$prefix/include/"
  perl -0pi -e 's/#ifndef __RPCNDR_H__[^\n]*\r?\n(typedef unsigned char boolean;)\r?\n#endif/$1/' "$prefix/include/jconfig.h"
  grep -q '^#ifndef __RPCNDR_H__' "$prefix/include/jconfig.h" && { echo "jconfig.h: boolean still guarded" >&2; exit 1; }
  touch "$prefix/.jpeg-headers.done"
fi

# The framework's windowing repaints on each vertical blank that DXGI reports; where the
# system cannot report one (Wine), a copy of the module repaints at 60 Hz instead.
gui_copy="$out/juce-modules/juce_gui_basics"
if [ ! -f "$out/juce-modules/.patched" ]; then
  step "patching a copy of juce_gui_basics"
  rm -rf "$gui_copy"
  mkdir -p "$out/juce-modules"
  cp -r /usr/share/juce/modules/juce_gui_basics "$gui_copy"
  windowing="$gui_copy/native/juce_win32_Windowing.cpp"
  perl -0pi -e 's/(if \(output->WaitForVBlank\(\) == S_OK\)\r?\n\s*triggerAsyncUpdate\(\);\r?\n\s*else\r?\n)([ ]*)Thread::sleep \(1\);/$1$2\{ Thread::sleep (16); triggerAsyncUpdate(); \}/' "$windowing"
  grep -q 'Thread::sleep (16);' "$windowing" || { echo "the repaint fallback did not apply" >&2; exit 1; }
  touch "$out/juce-modules/.patched"
fi

# Skin, icons and sample effects come from the host build's generators.
step "host generators"
host="$root/build/checked"
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_WERROR=ON -DSORELL_LIGHT_DEBUG_INFO=ON \
  -DSORELL_BENCH=OFF -DSORELL_SANITIZE_ADDRESS=ON >/dev/null
cmake --build "$host" -j"$jobs" --target sorell_skin sorell_effects sorell_windows_icon

step "cross-building the panel"
cmake -S . -B "$out/cross" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DSORELL_WERROR=ON -DSORELL_FAST_LINKER=OFF -DSORELL_WINDOWS_TESTS="$with_tests" \
  -DSORELL_WINDOWS_PREFIX="$prefix" -DSORELL_JUCE_GUI_COPY="$out/juce-modules" \
  -DSORELL_WINDOWS_ICON="$host/windows/sorell-panel.ico" >/dev/null
targets=(sorell-panel sorell_windows_libraries)
[ "$with_tests" = ON ] && targets+=(sorell-windows-unit-tests)
[ "$with_bench" = ON ] && targets+=(sorell-empty-window)
cmake --build "$out/cross" -j"$jobs" --target "${targets[@]}"

step "laying out build/windows/panel"
# Laid out anew: whatever a run of the panel left there (presets of a portable run) is not
# part of the program.
panel="$out/panel"
rm -rf "$panel"
mkdir -p "$panel"
cp "$out/cross/panel/"*.exe "$out/cross/panel/"*.dll "$panel/"
cp -r "$host/panel/ui" "$host/panel/repsound" "$host/panel/repsoundverinp" "$host/panel/icon.png" "$panel/"
cp "$out/cross/panel/current_version.txt" "$panel/"

version="$(head -1 "$panel/current_version.txt")"
step "the setup file and the portable zip of version $version"
setup="$out/sorell-panel-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DPROGRAM_DIR="$panel" -DRESOURCES="$out/cross/resources" \
  -DICON="$host/windows/sorell-panel.ico" -DOUTFILE="$setup" packaging/windows/sorell-panel.nsi
# The zip unpacks into a folder named after the version.
portable="$out/portable/sorell-panel-$version"
rm -rf "$out/portable" "$out/sorell-panel-$version-portable.zip"
mkdir -p "$out/portable"
cp -al "$panel" "$portable"
(cd "$out/portable" && cmake -E tar cf "$out/sorell-panel-$version-portable.zip" --format=zip "sorell-panel-$version")
step "done: $panel, $setup, $out/sorell-panel-$version-portable.zip"
