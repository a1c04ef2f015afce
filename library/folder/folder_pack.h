// SPDX-License-Identifier: GPL-3.0-or-later
// `pack`: a library built from the folder that `unpack` wrote (folder_unpack.h), its manifest
// (folder_manifest.h), its PNG files and its kept bytes.
//
// A PNG whose SHA-256 is the manifest's is unchanged: its entry is written from the picture as
// unpack found it, and a folder that nothing changed gives the library's own bytes back. A PNG
// of another hash is encoded in its entry's format; a PNG with no line in the manifest is added
// under the number its name gives; a line whose PNG is gone removes its entry. The header's and
// the groups' counts, lengths and offsets follow the entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/base/result.h"

namespace morvex {

// What pack does with a changed picture of a format it has no encoder for (BC3, BC5, BC7):
// refuse it (the default), or store it as format 25 or 25C.
enum class PackConversion { None, Raw32, Lzma32 };

struct PackOptions {
    PackConversion convert = PackConversion::None;
};

// The bytes that `pack` would write for the unpacked folder DIR, with default options, written
// nowhere.
Result<std::vector<std::uint8_t>> pack_folder_bytes(const std::filesystem::path& dir);

// The same with options.
Result<std::vector<std::uint8_t>> pack_folder_bytes(const std::filesystem::path& dir,
                                                    const PackOptions& options);

// Builds the library from the folder and replaces the file at library_path with it in one
// atomic write under the library's lock. Every refusal names the file it is about and leaves
// the library unchanged.
Status pack_folder(const std::filesystem::path& dir, const std::string& library_path,
                   const PackOptions& options = {});

}  // namespace morvex
