// SPDX-License-Identifier: GPL-3.0-or-later
// The entry functions of the fuzz targets: each takes one input and runs the reader it covers.
//
// Every fuzz/<name>.cpp defines one entry function and, in the fuzz build, the libFuzzer hook
// that calls it. The reliability tests link the same files and replay the inputs kept in
// fuzz/crashers/<name>/ and fuzz/corpus/<name>/ through the same functions. An entry function
// returns normally for any input; it traps when the code under test breaks one of its own
// promises (a round trip that does not hold, a picture of the wrong size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace morvex::fuzz {

using Input = std::span<const std::uint8_t>;
using EntryFunction = void (*)(Input);

void read_entries_input(Input data);
void walk_entries_input(Input data);
void identify_kind_input(Input data);
void two_byte_decode_input(Input data);
void row_run_decode_input(Input data);
void row_run7_decode_input(Input data);
void bgra32_decode_input(Input data);
void block_decode_input(Input data);
void bmp_reader_input(Input data);
void picture_file_input(Input data);
void craft_names_input(Input data);
void shiplist_line_input(Input data);
void ini_file_input(Input data);
void wine_registry_input(Input data);
void folder_manifest_input(Input data);

struct Target {
    std::string_view name;  // the folder name under fuzz/corpus and fuzz/crashers
    EntryFunction entry;
};

inline constexpr Target kTargets[] = {
    {"read_entries", read_entries_input},
    {"walk_entries", walk_entries_input},
    {"identify_kind", identify_kind_input},
    {"two_byte_decode", two_byte_decode_input},
    {"row_run_decode", row_run_decode_input},
    {"row_run7_decode", row_run7_decode_input},
    {"bgra32_decode", bgra32_decode_input},
    {"block_decode", block_decode_input},
    {"bmp_reader", bmp_reader_input},
    {"picture_file", picture_file_input},  // PNG, and BMP of any depth
    {"craft_names", craft_names_input},
    {"shiplist_line", shiplist_line_input},
    {"ini_file", ini_file_input},
    {"wine_registry", wine_registry_input},
    {"folder_manifest", folder_manifest_input},  // library.toml of an unpacked library
};

// A promise of the code under test was broken: stop here so that the fuzzer keeps the input.
[[noreturn]] inline void broken_promise() {
    __builtin_trap();
}
inline void expect(bool promise) {
    if (!promise) {
        broken_promise();
    }
}

}  // namespace morvex::fuzz

// Defines the libFuzzer hook of a target in the fuzz build; nothing elsewhere.
#ifdef MORVEX_LIBFUZZER
#define MORVEX_FUZZ_TARGET(entry)                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        entry(morvex::fuzz::Input(data, size));                                         \
        return 0;                                                                       \
    }
#else
#define MORVEX_FUZZ_TARGET(entry)
#endif
