#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole morvex-cli commands against their floor or peer (`cp -r` of the same files; a Python +
# Pillow script saving the same RGBA as PNG), paired in one run; prints the table of the
# Speed section of docs/speed.md.
#
#   scripts/bench-cli.sh [SIZES] [ROUNDS]     e.g. scripts/bench-cli.sh 1000,10000,50000 3
#
# Builds morvex-cli and the library generator in build-bench/ (Release), and works in
# build-bench/cli-bench/ (the libraries and prepared inputs are kept for the next run).
set -eu
cd "$(dirname "$0")/.."
sizes=${1:-1000,10000}
rounds=${2:-3}
if ! /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y python3-pil
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEX_BENCHMARKS=ON \
    -DMORVEX_WITH_QT=OFF -DMORVEX_TESTS=OFF >/dev/null
cmake --build build-bench --target morvex-cli make_bench_files
exec /usr/bin/python3 bench/cli_bench.py build-bench/cli/morvex-cli \
    build-bench/bench/make_bench_files build-bench/cli-bench --sizes "$sizes" --runs "$rounds"
