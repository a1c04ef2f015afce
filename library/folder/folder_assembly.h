// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a library from its manifest's header and groups and its entries' bytes: what
// pack writes, and what unpack compares with the library it read.
//
// The header's and the groups' counts, lengths and offsets follow the entries; every other
// field is the manifest's. A SHIP library whose groups hold one entry each has a group for each
// entry, of the entry's group id (its reserved fields those of the manifest's group of that id).
// Any other library keeps the manifest's groups in their order; an entry goes to the group of its
// group id, or, where some entry's group id names none of them, the entries fill the groups in
// order by the groups' image counts. The group block length stays the manifest's, unless it is 24
// for each group: then it is 24 for each group written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/base/result.h"
#include "library/container/dat_records.h"
#include "library/folder/folder_manifest.h"

namespace morvex {

struct AssembledEntry {
    ImageRecord record;
    std::vector<std::uint8_t> rest;  // the bytes after the record: palette and pixel data
    std::string name;                // the file it came from, for refusals
};

Result<std::vector<std::uint8_t>> assemble_library(const Manifest& manifest,
                                                   const std::vector<AssembledEntry>& entries,
                                                   const std::vector<std::uint8_t>& trailing);

// The record pack writes for an entry line over `rest` bytes of palette and pixel data: the
// lengths computed, then the line's own record fields. Fails when the bytes are fewer than the
// palette the colour count asks for.
Result<ImageRecord> record_for(const ManifestEntry& line, std::size_t rest_size,
                               bool with_line_fields = true);

}  // namespace morvex
