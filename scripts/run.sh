#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Morvex and starts it. When no game folder is configured in
# ./morvex.ini, a synthetic demo game folder is generated first and configured there.
#
#   scripts/run.sh              Morvex
#   scripts/run.sh sigilmark    Sigilmark, finding the demo game through the demo's Wine prefix
#                               (WINEPREFIX=demo-game/wineprefix; the demo is generated when it
#                               has no prefix yet)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-morvex}
case $program in
morvex | sigilmark) ;;
*)
    echo "usage: scripts/run.sh [sigilmark]" >&2
    exit 2
    ;;
esac
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
if [ "$program" = sigilmark ]; then
    cmake --build build -j "$(nproc)" --target sigilmark morvex-cli
    if [ ! -f demo-game/wineprefix/system.reg ]; then
        build/cli/morvex-cli demo-game "$PWD/demo-game"
    fi
    WINEPREFIX=$PWD/demo-game/wineprefix exec build/rectangles/sigilmark
fi
cmake --build build -j "$(nproc)" --target morvex morvex-cli
if ! grep -qi '^XWingAlliance=..*' morvex.ini 2>/dev/null; then
    build/cli/morvex-cli demo-game "$PWD/demo-game"
    printf '[Folders]\r\nXWingAlliance=%s/demo-game/\r\n' "$PWD" > morvex.ini
fi
exec build/shell/morvex
