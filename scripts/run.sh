#!/usr/bin/env bash
# Installs what is missing, builds Morvex and starts it. When no game folder is configured in
# ./morvex.ini, a synthetic demo game folder is generated first and configured there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
cmake --build build -j "$(nproc)" --target morvex morvex-cli
if ! grep -qi '^XWingAlliance=..*' morvex.ini 2>/dev/null; then
    build/cli/morvex-cli demo-game "$PWD/demo-game"
    printf '[Folders]\r\nXWingAlliance=%s/demo-game/\r\n' "$PWD" > morvex.ini
fi
exec build/shell/morvex
