#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the core (library/), the non-Qt platform layer, the game data (game_data/), Sigilmark's
# line logic, morvex-cli and their GoogleTest tests as 64-bit Windows executables with MinGW-w64, runs every test executable under Wine in a
# throwaway prefix, checks that morvex-cli.exe under Wine writes the same bytes as the Linux
# morvex-cli, and makes the release zip (cpack -G ZIP) and runs the morvex-cli.exe unpacked from
# it on a demo game. Any failure fails the script.
#
#   scripts/windows-tests.sh
#
# Environment: MORVEX_MINGW_BUILD (build folder, default build-mingw), MORVEX_LINUX_BUILD (the
# Linux build whose morvex-cli is compared; default build when configured, else one is made in
# the build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS

scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine64 wine

build=${MORVEX_MINGW_BUILD:-$root/build-mingw}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# GoogleTest from the sources of Debian's googletest package, built with the same toolchain and
# installed inside the build folder.
gtest_prefix=$build/googletest-prefix
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "== GoogleTest for Windows"
    cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
    cmake --build "$build/googletest" -j "$jobs" >/dev/null
    cmake --install "$build/googletest" >/dev/null
fi

# Without Qt the tree holds library/, platform/ (less platform/qt/), game_data/, check/, demo/,
# Sigilmark's line logic, cli/ and their tests, and tests/windows/: "all" is what is needed. Optimised as the Linux build is (-O2; GCC 12's -O3
# warns falsely inside libstdc++), without debug information, which would only slow the
# static links.
echo "== Windows build"
cmake -S . -B "$build/main" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DMORVEX_WITH_QT=OFF \
    -DGTest_ROOT="$gtest_prefix" >/dev/null
cmake --build "$build/main" -j "$jobs"

# The Linux morvex-cli that the Windows one is compared with, and the Linux registry reader's
# check against the Wine prefix, built from the same sources: in the build folder of
# scripts/test.sh when that has been configured, else in one of our own.
linux_build=${MORVEX_LINUX_BUILD:-$root/build}
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
    linux_build=$build/linux
    cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DMORVEX_WITH_QT=OFF -DMORVEX_TESTS=ON >/dev/null
fi
echo "== Linux morvex-cli and Wine prefix registry check ($linux_build)"
cmake --build "$linux_build" -j "$jobs" --target morvex-cli wine_prefix_registry_tests
linux_cli=$linux_build/cli/morvex-cli
built=$SECONDS

# A throwaway Wine prefix: no dialogs (no Mono or Gecko installer), no debug output, no display
# (Wine's null display driver stands in for one, so windows exist without X).
WINEPREFIX=$(mktemp -d /tmp/morvex-wine.XXXXXX)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
scratch=$(mktemp -d /tmp/morvex-cli-compare.XXXXXX)
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX" "$scratch"
}
trap cleanup EXIT
echo "== Wine prefix $WINEPREFIX"
wine wineboot -i </dev/null >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f </dev/null \
    >/dev/null 2>&1
# The desktop that wineboot started chose its display driver before the setting was made: stop
# this prefix's programs so that the next one starts a desktop with the null driver.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wine reg query 'HKCU\Software\Wine\Drivers' /v Graphics </dev/null 2>/dev/null | grep -q null || {
    echo "Wine's null display driver could not be chosen in $WINEPREFIX" >&2
    exit 1
}
wine cmd /c ver </dev/null >/dev/null 2>&1 || {
    echo "Wine does not start programs in $WINEPREFIX" >&2
    exit 1
}

# Runs one morvex-cli command with both programs, each in its own folder, and compares exit
# codes and printed text. A Windows console program ends its lines with CR LF and joins paths
# with backslashes: printed text is compared without either.
printed_text() {
    tr -d '\r' <"$1" | tr '\\' /
}

run_both() {
    local linux_status=0 windows_status=0
    (cd "$cli_folder/linux" && "$linux_cli" "$@" </dev/null) >"$cli_folder/linux.out" \
        2>/dev/null || linux_status=$?
    (cd "$cli_folder/windows" && wine "$windows_cli" "$@" </dev/null) \
        >"$cli_folder/windows.out" 2>/dev/null || windows_status=$?
    if [ "$linux_status" -ne "$windows_status" ]; then
        echo "morvex-cli $*: exit $linux_status on Linux, $windows_status under Wine" >&2
        return 1
    fi
    if ! cmp -s <(printed_text "$cli_folder/linux.out") <(printed_text "$cli_folder/windows.out")
    then
        echo "morvex-cli $*: printed text differs" >&2
        diff <(printed_text "$cli_folder/linux.out") <(printed_text "$cli_folder/windows.out") |
            head -20 >&2
        return 1
    fi
    echo "  morvex-cli $*: same (exit $linux_status)"
}

# The same files in both folders, compared byte for byte.
same_files() {
    local name listed ok=0
    listed=$(cd "$cli_folder/linux" && find . -type f | sort)
    if [ "$listed" != "$(cd "$cli_folder/windows" && find . -type f | sort)" ]; then
        echo "morvex-cli: the two runs made different files" >&2
        diff <(echo "$listed") <(cd "$cli_folder/windows" && find . -type f | sort) >&2 || true
        return 1
    fi
    while IFS= read -r name; do
        cmp "$cli_folder/linux/$name" "$cli_folder/windows/$name" || ok=1
    done <<<"$listed"
    [ "$ok" -eq 0 ] && echo "  $(wc -l <<<"$listed") files byte-identical"
    return "$ok"
}

# The first kind (hull, map, ship, mission) that `morvex-cli identify` accepts for FILE.
kind_of() {
    local kind
    for kind in hull map ship mission; do
        if (cd "$cli_folder/linux" && "$linux_cli" identify "$kind" "$1") >/dev/null 2>&1; then
            echo "$kind"
            return
        fi
    done
}

# Field N (6 group id, 7 image id) of the first entry that `morvex-cli list FILE` prints.
first_entry_field() {
    (cd "$cli_folder/linux" && "$linux_cli" list "$1") | sed -n '2p' | cut -f"$2"
}

# Every picture of every demo library exported to BMP files, then one of each kind imported
# into the new, empty library of its kind.
compare_export_import() {
    local library kind picture number ok=0
    local -A first_picture=()
    while IFS= read -r library; do
        kind=$(kind_of "$library")
        [ -n "$kind" ] || continue
        mkdir -p "$cli_folder/linux/out/$kind" "$cli_folder/windows/out/$kind"
        run_both export "$kind" "$library" "out/$kind" || ok=1
        picture=$(cd "$cli_folder/linux" && find "out/$kind" -name '*.bmp' | sort | head -1)
        [ -z "$picture" ] || first_picture[$kind]=$picture
    done < <(cd "$cli_folder/linux" && find game/Resdata -iname '*.dat' | sort)
    for kind in "${!first_picture[@]}"; do
        case $kind in
        ship) number=20002 ;;
        mission) number=5 ;;
        *) number=4800 ;;
        esac
        run_both import "$kind" "new_$kind.dat" "${first_picture[$kind]}" "$number" || ok=1
        run_both list "new_$kind.dat" || ok=1
    done
    return "$ok"
}

compare_cli() {
    linux_cli=$1
    windows_cli=$2
    cli_folder=$3
    mkdir -p "$cli_folder/linux" "$cli_folder/windows"
    local usage kind library old ok=0
    usage=$("$linux_cli" 2>&1 || true)
    for kind in hull map ship mission; do
        run_both create "$kind" "new_$kind.dat" || ok=1
        run_both identify "$kind" "new_$kind.dat" || ok=1
        run_both identify hull "new_$kind.dat" || ok=1
        run_both list "new_$kind.dat" || ok=1
    done
    run_both list missing.dat || ok=1
    run_both renumber hull new_hull.dat 1 4700 4800 || ok=1
    if grep -q demo-game <<<"$usage"; then
        run_both demo-game game || ok=1
        while IFS= read -r library; do
            run_both list "$library" || ok=1
            kind=$(kind_of "$library")
            if [ "$kind" = ship ]; then
                old=$(first_entry_field "$library" 6)
                [ -z "$old" ] || run_both renumber ship "$library" 1 "$old" 20254 || ok=1
            elif [ -n "$kind" ]; then
                old=$(first_entry_field "$library" 7)
                # HULL and MAP take the highest id; a BATTLE/MISSION picture refuses it.
                [ -z "$old" ] || run_both renumber "$kind" "$library" 1 "$old" 65500 || ok=1
            fi
        done < <(cd "$cli_folder/linux" && find game -iname '*.dat' | sort)
    fi
    if grep -q "export KIND" <<<"$usage" && grep -q "import KIND" <<<"$usage"; then
        compare_export_import || ok=1
    fi
    same_files || ok=1
    return "$ok"
}

# Every GoogleTest executable of the build's tests/ folders (helper programs end in _probe), as
# many at a time as there are cores; each one's output is shown when it has ended.
run_under_wine() {
    local program=$1 log=$2
    (cd "$(dirname "$program")" && wine "./$(basename "$program")" </dev/null) 2>&1 |
        tr -d '\r' >"$log"
    echo "${PIPESTATUS[0]}" >"$log.status"
}
mapfile -t programs < <(find "$build/main/tests" -name '*.exe' ! -name '*_probe.exe' | sort)
for program in "${programs[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_under_wine "$program" "$scratch/$(basename "$program").log" &
done
wait
# Then, with no Wine program left running, the Linux reader against what Wine writes into this
# prefix's system.reg.
program=$linux_build/tests/windows/wine_prefix_registry_tests
programs+=("$program")
log="$scratch/$(basename "$program").log"
if MORVEX_TEST_WINEPREFIX=$WINEPREFIX "$program" </dev/null >"$log" 2>&1; then
    echo 0 >"$log.status"
else
    echo 1 >"$log.status"
fi
passed=0
failed=0
skipped=0
failed_programs=()
for program in "${programs[@]}"; do
    name=$(basename "$program")
    log="$scratch/$name.log"
    echo "== $name$([[ $name == *.exe ]] && echo " (Wine)")"
    cat "$log"
    status=$(cat "$log.status" 2>/dev/null || echo 1)
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log" | tail -1)
    failures=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below.*/\1/p' "$log" |
        tail -1)
    skips=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below.*/\1/p' "$log" |
        tail -1)
    ran=${ran:-0}
    failures=${failures:-0}
    skips=${skips:-0}
    passed=$((passed + ran - failures - skips))
    skipped=$((skipped + skips))
    failed=$((failed + failures))
    if [ "$status" -ne 0 ] || [ "$ran" -eq 0 ]; then
        failed_programs+=("$name")
        [ "$failures" -gt 0 ] || failed=$((failed + 1))
    fi
done
tested=$SECONDS

# morvex-cli.exe under Wine against the Linux morvex-cli: the same commands in two folders, then
# every file compared with cmp and every printed text compared without carriage returns.
echo "== morvex-cli: Windows under Wine against Linux"
if compare_cli "$linux_cli" "$build/main/cli/morvex-cli.exe" "$scratch/cli"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    failed_programs+=("morvex-cli comparison")
fi
compared=$SECONDS

# The release zip as a user gets it: made by cpack, unpacked into a fresh folder, and its
# morvex-cli.exe run under Wine from there on a demo game that it writes itself.
zip_test() {
    local folder=$scratch/zip zip unpacked program picture status=0
    mkdir -p "$folder/unpacked" "$folder/work/pictures"
    (cd "$build/main" && cpack -G ZIP -B "$folder/package" >"$folder/cpack.log" 2>&1) || {
        cat "$folder/cpack.log" >&2
        return 1
    }
    zip=$(find "$folder/package" -maxdepth 1 -name 'morvex-cli-*-windows.zip' | head -1)
    if [ -z "$zip" ]; then
        echo "cpack made no morvex-cli-VERSION-windows.zip" >&2
        return 1
    fi
    echo "  $(basename "$zip"): $(cmake -E tar tf "$zip" | tr '\n' ' ')"
    (cd "$folder/unpacked" && cmake -E tar xf "$zip")
    unpacked=$(find "$folder/unpacked" -maxdepth 2 -name morvex-cli.exe -printf '%h\n' | head -1)
    for name in morvex-cli.exe LICENSE.txt README.txt; do
        if [ -z "$unpacked" ] || [ ! -f "$unpacked/$name" ]; then
            echo "the zip holds no $name" >&2
            return 1
        fi
    done
    program=$unpacked/morvex-cli.exe
    run_zip() {
        if (cd "$folder/work" && wine "$program" "$@" </dev/null) >"$folder/out.txt" 2>&1; then
            echo "  morvex-cli.exe $*: done"
        else
            echo "morvex-cli.exe $* failed under Wine:" >&2
            tr -d '\r' <"$folder/out.txt" | head -20 >&2
            status=1
        fi
    }
    run_zip --version
    run_zip demo-game game
    run_zip list game/Resdata/HULLDEMO.DAT
    run_zip export --png hull game/Resdata/HULLDEMO.DAT pictures
    picture=$(cd "$folder/work" && find pictures -name '*.png' | sort | head -1)
    if [ -z "$picture" ]; then
        echo "export --png wrote no PNG file" >&2
        return 1
    fi
    # The demo HULL library holds the ids 100 to 4600: 4700 is the next in step.
    run_zip import hull game/Resdata/HULLDEMO.DAT "$picture" 4700
    run_zip list game/Resdata/HULLDEMO.DAT
    tr -d '\r' <"$folder/out.txt" | cut -f7 | grep -qx 4700 || {
        echo "the imported picture 4700 is not listed" >&2
        status=1
    }
    run_zip check game
    tr -d '\r' <"$folder/out.txt" | grep -q '^0 errors' || {
        echo "check found errors in the demo game:" >&2
        tr -d '\r' <"$folder/out.txt" | tail -5 >&2
        status=1
    }
    return "$status"
}

echo "== The Windows zip under Wine"
if zip_test; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    failed_programs+=("Windows zip")
fi
zipped=$SECONDS

echo "== Windows step: build $((built - started)) s, tests under Wine $((tested - built)) s," \
    "morvex-cli comparison $((compared - tested)) s, zip $((zipped - compared)) s," \
    "in all $((zipped - started)) s"
if [ ${#failed_programs[@]} -gt 0 ]; then
    echo "Failed under Wine: ${failed_programs[*]}" >&2
fi
echo "windows: $passed passed, $failed failed, $skipped skipped"
[ ${#failed_programs[@]} -eq 0 ]
