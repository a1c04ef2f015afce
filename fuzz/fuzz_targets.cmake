# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets by name: <name>_fuzz.cpp holds the entry function of each. fuzz/CMakeLists.txt
# builds them as libFuzzer targets, tests/reliability/ replays their crashers and corpus.
set(MORVEX_FUZZ_TARGETS
    read_entries walk_entries identify_kind two_byte_decode row_run_decode bmp_reader
    picture_file craft_names shiplist_line ini_file wine_registry block_decode row_run7_decode
    bgra32_decode folder_manifest)
