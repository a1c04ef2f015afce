// SPDX-License-Identifier: GPL-3.0-or-later
// Two libraries compared: what `morvex-cli diff` prints, one line a difference.
//
// Pictures are matched by group id and image id (the nth picture of a number in the old library
// with the nth of that number in the new one). A picture left over in the old library whose
// pixels are those of one left over in the new library is renumbered; the others are removed
// and added. Pictures are named as Export names them for the four kinds (hull_26000_4700,
// map_14800_300, ship_20001, BATTLE_3, MISSION_3, sMISSION_3), by the kind the header's kind
// code or first group id gives each library; otherwise, and for a BATTLE/MISSION picture of
// none of the three widths, as GROUP/ID ("26001/4700"). The lines, in this order:
//
//   header FIELD: OLD -> NEW            kind code, reserved word, reserved dword; group block
//                                       length, image data length, colour count and image count
//                                       when they differ otherwise than the groups and pictures
//                                       (24 bytes a group record, the entries) make them differ;
//                                       a field whose value is the same has no line, also where
//                                       the entries of one library stop early
//   group added GROUP                   a group record of that id only in the new library,
//   group removed GROUP                 or only in the old one; not told when every picture of
//                                       the group has a line of its own (a SHIP picture's group)
//   group GROUP reserved dword N: OLD -> NEW
//   removed NAME
//   renumbered OLD_NAME -> NEW_NAME     the same pixels under another number
//   changed NAME: N pixels differ       (1 pixel differs)
//   changed NAME: W x H -> W x H pixels, N pixels differ
//   changed NAME: the same pixels, stored otherwise
//   changed NAME: its pixel data differs and does not decode
//   format NAME: OLD -> NEW             the format labels of pixel_format.h ("24", "25C")
//   added NAME
//   order: the same pictures in another order
//
// Picture lines come in the old library's file order, added pictures in the new one's. Pixels
// are compared as picture_difference.h compares them, pictures decoded by entry_picture.h; two
// entries of the same bytes are the same without being decoded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "library/container/container.h"

namespace morvex {

enum class DifferenceKind {
    Header,
    GroupAdded,
    GroupRemoved,
    GroupField,
    Removed,
    Renumbered,
    Changed,
    Format,
    Added,
    Order,
};

inline constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

struct Difference {
    DifferenceKind kind = DifferenceKind::Header;
    std::string line;                  // as printed, without the line end
    std::size_t old_entry = kNoEntry;  // the picture's index in the old library's entries
    std::size_t new_entry = kNoEntry;  // and in the new one's
    std::string name;                  // the picture's name (the new one's when renumbered)
    bool pixels_differ = false;        // Changed: some pixel differs (difference_picture shows it)
};

struct LibraryDifferences {
    std::vector<Difference> lines;
    bool same() const { return lines.empty(); }
};

LibraryDifferences diff_libraries(const LibraryContents& old_library,
                                  const LibraryContents& new_library);

// The name of a picture of the library in the lines: Export's name for the library's kind
// without folder and extension, or GROUP/ID.
std::string picture_name(const LibraryContents& library, const ImageRecord& record);

}  // namespace morvex
