#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# Compilations go through ccache when it is installed (install-deps.sh installs it; the top
# CMakeLists.txt sets it as the launcher).

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

scripts/check-format.sh
# The Debian package: made, checked by lintian, desktop-file-validate and appstreamcli, installed,
# its programs run from outside the source tree, and removed.
scripts/package-tests.sh
# The core, the CLI and the platform layer as Windows executables, tested under Wine.
scripts/windows-tests.sh
# The tests of the code that reads and writes files again with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan; the Qt windows run in the release suite above).
scripts/sanitize-tests.sh
# Each fuzz target for ten seconds from its corpus (clang, build-fuzz).
scripts/fuzz.sh 10
