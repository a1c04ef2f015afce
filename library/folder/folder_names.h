// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the pictures in an unpacked folder, and the numbers read back from them.
//
// The four kinds name a picture as Export does, with ".png": "hull_26000_4700.png",
// "map_14800_17500.png", "ship_20001.png", "BATTLE_3.png", "MISSION_12.png", "sMISSION_3.png".
// Any other library, and a BATTLE/MISSION picture of none of the three widths, is named
// "GROUP/ID.png": a folder a group.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/container/dat_records.h"
#include "library/kinds/library_kinds.h"

namespace morvex {

// "ship_20001.png", or "20001/1.png" when kind is empty or the kind has no name for it.
std::string picture_file_name(std::optional<LibraryKind> kind, const ImageRecord& record);

// What a picture's name says of its entry: the group id and image id it is stored under, and
// for a BATTLE/MISSION picture the size its name asks for.
struct NamedPicture {
    std::uint16_t group_id = 0;
    std::uint16_t image_id = 0;
    int width = 0;  // 0: the name does not say
    int height = 0;
};

// The numbers of a name that picture_file_name gives, read back; nothing for any other name.
std::optional<NamedPicture> picture_from_name(std::optional<LibraryKind> kind,
                                              std::string_view name);

// The name compared without regard to case, as Windows and macOS file systems compare them.
std::string folded_name(std::string_view name);

}  // namespace morvex
