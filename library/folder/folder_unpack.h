// SPDX-License-Identifier: GPL-3.0-or-later
// `unpack`: a library written as a folder that holds everything it holds.
//
//   DIR/library.toml       the manifest (folder_manifest.h)
//   DIR/ship_20001.png     a picture an entry (folder_names.h): an indexed PNG of the entry's
//                          palette, indices and one alpha a palette index for 24, 23 and 7; an
//                          RGBA PNG for every other format
//   DIR/.kept/NAME.bin     the palette and pixel data of an entry that its picture does not
//                          give back byte for byte: BC3, BC5, BC7 and 25C, unknown formats, and
//                          24, 23 and 7 entries whose data pack would write otherwise (alpha
//                          bytes that differ within a palette index, another encoder's runs)
//
// Nothing is written outside DIR: every name comes from the entry's numbers, and is checked as
// a manifest's are. The files go in one bulk write (atomic_file.h); unpacking again over an
// earlier unpack replaces its files and removes those the new manifest no longer names. A DIR
// that holds files but no manifest is refused.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "library/base/result.h"

namespace morvex {

struct UnpackOutcome {
    int pictures = 0;  // PNG files written
    int kept = 0;      // entries whose bytes are kept
    // Where pack will not give the library's bytes back, and why: "entry 3: ...", "the header:
    // ...". Empty when the folder packs to the same bytes.
    std::vector<std::string> not_reproduced;
};

Result<UnpackOutcome> unpack_library(const std::string& library_path,
                                     const std::filesystem::path& dir);

}  // namespace morvex
