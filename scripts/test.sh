#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with warnings as errors and runs every test (unit, integration, gui,
# fuzz); exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/install-deps.sh --tests

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_WERROR=ON
cmake --build build -j"$jobs"
mkdir -p build/test-artifacts
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

# The worker thread and the pages share the driver channel, and the device libraries call
# back on threads of their own while the pages that receive their events come and go: the
# integration tests of both run again under the thread sanitizer, in a tree of their own.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_SANITIZE_THREAD=ON -DSORELL_WERROR=ON -DSORELL_BENCH=OFF
cmake --build build/tsan -j"$jobs" --target sorell-integration-tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan --output-on-failure -j"$jobs" --timeout 300 \
  -L integration -R '^(DriverChannelWithSimulator|MainContentWithSimulator|HardwareCallbackStorm)\.'

# The fuzz targets build in a tree of their own with clang.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_FUZZ=ON -DSORELL_WERROR=ON
cmake --build build/fuzz -j"$jobs" --target sorell_fuzz_all
ctest --test-dir build/fuzz --output-on-failure -j"$jobs" -L fuzz
