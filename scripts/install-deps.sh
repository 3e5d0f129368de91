#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages the build (and, with --tests, the tests; with --bench,
# scripts/bench.sh; with --windows, the Windows program's cross build and its tests under
# Wine) need; only what is missing, through sudo when not root.
set -euo pipefail

# mpg123 brings out123's output modules (PulseAudio, ALSA) that the preview player plays
# through; libmp3lame-dev encodes the sample effects' previews at build time.
packages=(build-essential cmake pkg-config ccache juce-modules-source libssl-dev libgtest-dev libgmock-dev
          libbenchmark-dev libmpg123-dev mpg123 libmp3lame-dev libfreetype-dev libx11-dev libxrandr-dev libxinerama-dev
          libxcursor-dev libxext-dev libxcomposite-dev libasound2-dev libpng-dev libjpeg-dev zlib1g-dev
          fonts-arphic-gbsn00lp xvfb lld)
for option in "$@"; do
  case "$option" in
    --tests)
      packages+=(xdotool imagemagick clang libclang-rt-14-dev openssl nginx-light curl libxml2-utils)
      # The GUI tests read the numbers of the status row off the screen with OCR.
      packages+=(tesseract-ocr)
      # The package check: CPack's dependency scan, the validators, xprop for the bare X server.
      packages+=(dpkg-dev file desktop-file-utils appstream x11-utils)
      ;;
    --bench) packages+=(xdotool openssl nginx-light curl libxml2-utils jq) ;;
    --windows)
      # MinGW-w64 with POSIX threads, zlib for Windows, dpkg-source for the libraries built
      # from Debian's source packages, a 64-bit Wine, NSIS for the setup file; the Wine tests
      # read the screen with OCR.
      packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev wine wine64 libwine fonts-wine nsis)
      packages+=(xdotool imagemagick x11-utils tesseract-ocr tesseract-ocr-chi-sim)
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
