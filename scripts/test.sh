#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with warnings as errors and runs every test; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_WERROR=ON
cmake --build build -j"$(nproc)"
mkdir -p build/test-artifacts
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
