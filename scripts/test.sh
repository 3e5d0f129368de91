#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with warnings as errors under the address and undefined-behaviour
# sanitizers and runs every test there (unit, integration, gui, with the real panel, the
# simulator and the device libraries instrumented) and the fault soak; then the threaded
# integration tests and the fault soak under the thread sanitizer, the fuzz targets, the
# Debian package (scripts/check-package.sh) and the Windows program, cross-built and tested
# under Wine (scripts/test-windows.sh); exits non-zero on any failure.
# Benchmarks are not built here (scripts/bench.sh builds and runs them).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
started=$SECONDS
step() { echo "== $1 ($((SECONDS - started)) s)"; }

scripts/install-deps.sh --tests

# Objects are cached under paths relative to the checkout, so another clone reuses them.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# Line tables are enough for the sanitizers' and the tests' backtraces, and keep objects
# small and links fast.
common=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_WERROR=ON -DSORELL_LIGHT_DEBUG_INFO=ON -DSORELL_BENCH=OFF)

step "build (address and undefined-behaviour sanitizers)"
cmake -S . -B build/checked "${common[@]}" -DSORELL_SANITIZE_ADDRESS=ON
cmake --build build/checked -j"$jobs"
mkdir -p build/checked/test-artifacts
step "tests"
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir build/checked --output-on-failure -j"$jobs" --timeout 300 -LE 'fuzz|soak'

# The fault soaks run each scenario for SORELL_SOAK_SECONDS (18 by default; set it for a
# longer soak): a scenario still running two minutes after its time is hung.
soak_timeout=$((${SORELL_SOAK_SECONDS:-18} + 120))
step "fault soak"
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir build/checked --output-on-failure -j"$jobs" --timeout "$soak_timeout" -L soak

# The driver's request thread serves the status poll and every page's request, and the
# device libraries call back on threads of their own while the pages that receive their
# events come and go: the integration tests of both, and the fault soak, run again under the
# thread sanitizer, in a tree of their own.
step "thread sanitizer"
cmake -S . -B build/tsan "${common[@]}" -DSORELL_SANITIZE_THREAD=ON
cmake --build build/tsan -j"$jobs" --target sorell-integration-tests sorell-soak-tests
mkdir -p build/tsan/test-artifacts
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan --output-on-failure -j"$jobs" --timeout 300 \
  -L integration -R '^(DriverChannelWithSimulator|MainContentWithSimulator|MainContentThreads|HardwareCallbackStorm|SlowDriver)\.'
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir build/tsan --output-on-failure -j"$jobs" --timeout "$soak_timeout" -L soak

# The fuzz targets build in a tree of their own with clang; each starts from its seeds.
step "fuzz"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORELL_FUZZ=ON -DSORELL_WERROR=ON
cmake --build build/fuzz -j"$jobs" --target sorell_fuzz_all
ctest --test-dir build/fuzz --output-on-failure -j"$jobs" -L fuzz

# The Debian package from a plain tree, unpacked into a scratch root and started there.
step "package"
scripts/check-package.sh

# The Windows program: cross-built with MinGW-w64, its unit tests and the panel against the
# simulator under Wine.
step "windows"
scripts/test-windows.sh
step "done"
