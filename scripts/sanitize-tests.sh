#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the code that reads and writes files (library/, game_data/, platform/ without Qt,
# check/, demo/, Sigilmark's line logic, cli/) and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan, -DMORVEX_SANITIZE=ON -DMORVEX_WITH_QT=OFF; the
# benchmarks are left out) and runs them there. The Qt windows, which reach files only through
# that code, run in the release build's suite; MORVEX_SANITIZE_QT=1 adds them here too (leaks
# that Qt's and fontconfig's own libraries keep until exit are named in scripts/lsan.supp; any
# other leak fails the run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${JOBS:-2}

with_qt=OFF
[ "${MORVEX_SANITIZE_QT:-0}" = 1 ] && with_qt=ON
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DMORVEX_SANITIZE=ON \
    -DMORVEX_WITH_QT="$with_qt" -DMORVEX_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
ctest --test-dir build-asan --output-on-failure -j "$jobs"
