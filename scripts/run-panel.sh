#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the panel and the card-and-driver simulator, starts the simulator with its default
# card (a Tamsel; SORELL_SIM_CARD picks another family, "none" plugs nothing) unless one
# already runs, then starts the panel. A simulator started here stops with the panel.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target sorell-panel sorell_program_folder

sim=build/panel/sorell-cardsim
if ! "$sim" state >/dev/null 2>&1; then
  "$sim" serve &
  daemon=$!
  trap '"$sim" stop >/dev/null 2>&1 || kill "$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do "$sim" state >/dev/null 2>&1 && break; sleep 0.05; done
  card="${SORELL_SIM_CARD:-tamsel}"
  [ "$card" = none ] || "$sim" plug "$card"
fi

build/panel/sorell-panel
