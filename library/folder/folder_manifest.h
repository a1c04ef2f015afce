// SPDX-License-Identifier: GPL-3.0-or-later
// library.toml: the manifest of an unpacked library, read and written with toml++.
//
//   folder_format = 1
//   kind = "ship"                      # "hull", "map", "ship", "mission" or "other"
//   trailing = ".kept/trailing.bin"    # only when bytes follow the last entry
//   [header]                           # the file header's fields that no entry counts
//   signature = "5723065756230256"
//   reserved_word = 1 ... group_block_length = 24
//   groups = [ { id = 20001, images = 1, reserved1 = 0, reserved2 = 0 }, ... ]  # one a line
//
// The header's and the groups' counts, lengths and offsets are not listed: pack computes them
// from the entries (folder_assembly.h), so that a picture replaced, added or removed changes
// its own line and no other.
//   entries = [ { file = "ship_20001.png", group = 20001, id = 1, format = 23, width = 180,
//                 height = 180, colours = 12, sha256 = "..." }, ... ]   # one a line, file order
//
// An entry line may also hold kept = ".kept/NAME.bin" (its palette and pixel data as found,
// when no picture gives them back), reason = "why they are kept" and the image record's fields
// whose values pack would not compute (reserved0, block_width, block_constant, ...). An entry of
// an unknown format has no file: only its kept bytes.
//
// The reader trusts nothing: numbers out of their field's range, pictures larger than a library
// may hold, paths that leave the folder (absolute, "..", a drive, a backslash), two lines of one
// file, or names that differ only in case are refused with the line and the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/base/result.h"
#include "library/container/dat_records.h"
#include "library/kinds/library_kinds.h"

namespace morvex {

inline constexpr std::string_view kManifestName = "library.toml";
inline constexpr std::string_view kKeptFolder = ".kept";

struct ManifestEntry {
    std::string file;  // "ship_20001.png", "26000/5.png"; empty: an unknown format's entry
    std::uint16_t group = 0;
    std::uint16_t id = 0;
    std::uint16_t format = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t colours = 0;  // the record's colour count
    std::string sha256;         // of the PNG file as unpack wrote it
    std::string kept;           // ".kept/NAME.bin", or empty
    std::string reason;         // why its bytes are kept
    // Image record fields by name (image_record_field_names) whose values differ from the
    // ones pack computes, in the order of the record.
    std::vector<std::pair<std::string, std::uint32_t>> record;
};

struct Manifest {
    std::optional<LibraryKind> kind;  // empty: "other"
    FileHeader header;
    std::vector<GroupRecord> groups;
    std::vector<ManifestEntry> entries;
    std::string trailing;  // ".kept/trailing.bin", or empty
};

// The names of the image record's fields an entry line may set, in record order.
const std::vector<std::string_view>& image_record_field_names();
// The field by name; false for an unknown name (or value out of the field's range on set).
std::optional<std::uint32_t> get_record_field(const ImageRecord& record, std::string_view name);
bool set_record_field(ImageRecord& record, std::string_view name, std::uint32_t value);

std::string write_manifest(const Manifest& manifest);

// Refusals name the manifest's line where they can: "library.toml, entry 3: ...".
Result<Manifest> read_manifest(std::string_view text);

// Why a path written in a manifest or taken from a folder may not be used: it is absolute,
// holds "..", ".", a backslash, a colon or an empty part, or is longer than 255 bytes. Empty
// when it may.
std::string unsafe_path_reason(std::string_view path);

}  // namespace morvex
