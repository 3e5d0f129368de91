#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Refreshes the README's pictures, one per page, from the screenshots the end-to-end GUI
# tests keep (run them first: scripts/test.sh, or
# ctest --test-dir build/checked -R EndToEnd). Look at each picture before committing it.
# Usage: scripts/readme-pictures.sh [BUILD_DIR]   (default build/checked)
set -euo pipefail
cd "$(dirname "$0")/.."

artifacts="${1:-build/checked}/test-artifacts"
# README picture <- screenshot of the test that shows the page
pictures=(
  "docs/screenshot.png e2e_page_tamsel.png"
  "docs/pages/verinpro.png e2e_page_verinpro.png"
  "docs/pages/korvo.png e2e_page_korvo.png"
  "docs/pages/marrow.png e2e_page_marrow.png"
  "docs/pages/driver.png e2e_page_driver_verin.png"
  "docs/pages/routing.png e2e_page_routing.png"
)

mkdir -p docs/pages
for entry in "${pictures[@]}"; do
  read -r target shot <<<"$entry"
  if [[ ! -f "$artifacts/$shot" ]]; then
    echo "missing $artifacts/$shot: run the end-to-end GUI tests first" >&2
    exit 1
  fi
  cp "$artifacts/$shot" "$target"
  echo "$target <- $shot"
done
