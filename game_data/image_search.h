// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a craft's HULL image, MAP image and SHIP picture in the libraries that resdata.txt
// lists.
//
// Each line, first to last, is a library path relative to the game folder. For each line the
// kinds still sought are tested in the order HULL, MAP, SHIP with identify_kind; a library of
// a sought kind is walked for the sought number (the image id for HULL and MAP, the group id
// for SHIP), reading nothing but its file header and its 62-byte image records. The first
// record that matches is the find: only then are its palette and pixel data read. The files
// are read through read-only mappings, so a walk costs no system call per record. A kind once
// found is no longer sought, and the search ends as soon as nothing is. Lines that name no
// file, a file of another kind or a file that cannot be opened are skipped without a word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_data/record_index_cache.h"
#include "library/container/dat_records.h"
#include "library/kinds/library_kinds.h"
#include "library/pixels/colour.h"
#include "library/pixels/decoded_image.h"

namespace morvex {

// What a search looks for. A kind without a number is not sought.
struct SoughtImages {
    std::optional<std::uint16_t> hull_image_id;
    std::optional<std::uint16_t> map_image_id;
    std::optional<std::uint16_t> ship_group_id;
};

struct FoundImage {
    LibraryKind kind = LibraryKind::Hull;
    std::string label;  // the file name part of the line's path, in upper case
    ImageRecord record;
    Palette palette;
    std::vector<std::uint8_t> pixels;
};

// What the search read through its own file reads (identify_kind's few header bytes aside).
struct SearchStats {
    int libraries_walked = 0;
    std::uint64_t records_read = 0;
    std::uint64_t bytes_read = 0;  // headers, image records, and the finds' palettes and pixels
};

struct ImageSearchResult {
    std::optional<FoundImage> hull;
    std::optional<FoundImage> map;
    std::optional<FoundImage> ship;
    SearchStats stats;
};

// game_folder is the folder prefix (ending in a separator) that each line is appended to,
// unchanged; the result goes through platform::native_path, so the lines' backslashes and
// case need not match the file system. With a cache, what earlier searches learnt of
// unchanged libraries is used instead of walking them again (see record_index_cache.h); the
// answer is the same either way.
ImageSearchResult find_craft_images(const std::string& game_folder,
                                    const std::vector<std::string>& resdata_lines,
                                    const SoughtImages& sought, RecordIndexCache* cache = nullptr);

// The picture of a find: HULL by the two-byte display decoder with the green tint, MAP with
// the yellow tint, SHIP by the row-run display decoder with the palette as stored. A find of
// another image format than its kind's own (format 7, 25, 25C, BC3, BC5, BC7) is decoded by
// that format and drawn over black; one of an unknown format decodes to nothing.
DecodedScreen decode_found_image(const FoundImage& found);

}  // namespace morvex
