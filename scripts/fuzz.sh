#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (build-fuzz) and runs each for SECONDS, two at a time.
#   scripts/fuzz.sh 600            ten minutes each
#   scripts/fuzz.sh 10             the smoke run of scripts/test.sh
#   scripts/fuzz.sh 60 bmp_reader  named targets only
# Each run starts from fuzz/corpus/<target>/ (copied; new inputs stay in build-fuzz/fuzz-work)
# and writes what it finds to build-fuzz/fuzz-findings/<target>/. A finding fails the script:
# fix it, then copy the input into fuzz/crashers/<target>/ so the tests replay it.
#
# MORVEX_FUZZ_PNG=stb builds the targets in build-fuzz-stb with PNG files read by stb_image, as
# the Windows build reads them, rather than libpng: MORVEX_FUZZ_PNG=stb scripts/fuzz.sh 60
# picture_file.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
scripts/install-deps.sh clang libclang-rt-14-dev

build=build-fuzz
png_reader=OFF
if [ "${MORVEX_FUZZ_PNG:-}" = stb ]; then
    build=build-fuzz-stb
    png_reader=ON
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMORVEX_FUZZ=ON -DMORVEX_WITH_QT=OFF -DMORVEX_TESTS=OFF \
        -DMORVEX_PNG_WITH_STB=$png_reader >/dev/null
fi
if ! cmake --build "$build" --target fuzz_targets -j2 >"$build/fuzz-build.log" 2>&1; then
    cat "$build/fuzz-build.log"
    exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(ls fuzz/corpus)
fi

run_one() {
    local name=$1 work="$build/fuzz-work/$1" findings="$build/fuzz-findings/$1"
    mkdir -p "$work" "$findings"
    cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" >"$build/fuzz-$name.log" 2>&1
}

status=0
pids=()
names=()
report() {
    local name=$1 log="$build/fuzz-$1.log" runs secs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    if [ -n "$(ls -A "$build/fuzz-findings/$name")" ] || ! grep -q '^Done ' "$log"; then
        echo "fuzz_$name: FINDING, see $log and $build/fuzz-findings/$name/"
        return 1
    fi
    echo "fuzz_$name: ${runs:-?} runs in ${secs:-?} s ($(( ${runs:-0} / (${secs:-1} > 0 ? ${secs:-1} : 1) )) exec/s), no finding"
}
for name in "${targets[@]}"; do
    run_one "$name" &
    pids+=($!)
    names+=("$name")
    if [ ${#pids[@]} -eq 2 ]; then
        wait "${pids[0]}" || true
        report "${names[0]}" || status=1
        pids=("${pids[1]}")
        names=("${names[1]}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || true
    report "${names[$i]}" || status=1
done
exit $status
