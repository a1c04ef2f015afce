// SPDX-License-Identifier: GPL-3.0-or-later
// The four library kinds, each described once: everything in which HULL, MAP, SHIP and
// BATTLE/MISSION libraries differ as data. The container, the codecs' list masks, the picture
// rules, the library windows, the kind chooser, the file dialogs and morvex-cli all read it.
//
// A second small table holds the three kinds of picture that a BATTLE/MISSION library keeps.
//
// Plain C++: no window code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "library/pixels/colour.h"

namespace morvex {

enum class LibraryKind { Hull = 1, Map = 2, Ship = 3, Mission = 4 };

// How a kind's pictures are stored: the two-byte encoding (image format 24) or the row-run
// encoding (image format 23).
enum class PictureEncoding { TwoByte, RowRun };

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The numbers under which a picture is stored: first, first + step, ..., up to last. Add
// suggests one step past the largest number met, raised to the floor first, at most last.
struct NumberRange {
    int first = 0;
    int last = 0;
    int step = 1;
    int floor = 0;

    constexpr bool accepts(int number) const {
        return number >= first && number <= last && (number - first) % step == 0;
    }
    // Need not be a multiple of the step (a HULL library whose largest id is 4650 suggests 4750).
    constexpr int suggested(int largest) const {
        const int base = largest < floor ? floor : largest;
        return base + step > last ? last : base + step;
    }
};

// An export file name pattern is the file name without ".bmp" or ".png", in which {group} stands
// for the record's group id, {image} for its image id and {number} for a BATTLE/MISSION picture's
// number (image id - id base), each in decimal: "hull_{group}_{image}" names HULL image 4700 of
// group 26000 hull_26000_4700.bmp. The files go to the folder the caller names (the library
// windows: the program folder's output folder, platform/startup_folders.h).
struct KindDescription {
    LibraryKind kind;
    int code;                          // the file header's kind code; also the chooser's item
    std::string_view cli_name;         // morvex-cli's KIND
    std::uint16_t group_id;            // a created library's one group; SHIP: the first group
    std::uint16_t last_group_id;       // identify: a first group id from group_id to here names it
    bool creates_group;                // a created library holds the group record of group_id
    bool identified_by_group;          // identify also trusts the first group id
    PictureEncoding encoding;          // two-byte or row-run pictures
    std::array<PictureSize, 3> sizes;  // the sizes Import takes (size_count of them)
    std::size_t size_count;            // how many of sizes are used
    NumberRange numbers;               // the spin's range and the numbers Add and a rename take
    std::string_view number_field;     // the record field a number goes to
    std::string_view number_name;      // what the number is called (BATTLE/MISSION: by sub-kind)
    Colour list_mask;                  // two-byte list icons: the channels kept (0: row-run kind)
    std::string_view export_pattern;   // the export file name (BATTLE/MISSION: by sub-kind)
    std::string_view import_refusal;   // shown under "Format error" for any other bitmap
    std::string_view chooser_text;     // the kind chooser's radio item
    std::string_view caption_prefix;   // the window caption before the file name and ")"
    std::string_view filter_text;      // the kind's filter in the library file dialogs
    std::string_view filter_pattern;   // its patterns, ";" between two
};

// Values that two rows share, written once.
inline constexpr int kHighestImageId = 65500;              // HULL and MAP image ids
inline constexpr std::uint16_t kFirstShipGroupId = 20001;  // group 20000 + ship slot 1
inline constexpr std::uint16_t kLastShipGroupId = 20999;   // the last group id naming SHIP

// clang-format off
inline constexpr std::array<KindDescription, 4> kLibraryKinds = {{
    {LibraryKind::Hull, 1, "hull", 26000, 26000, true, true, PictureEncoding::TwoByte, {{{32, 32}}}, 1, {0, kHighestImageId, 100, 4600}, "image id", "hull image id", 0xFF00u, "hull_{group}_{image}", "Must be a valid 32 x 32 x 256 BMP", "HULL library", "HULL (", "HULLs  (hull*.dat)", "HULL*.dat"},
    {LibraryKind::Map, 2, "map", 14800, 14800, true, true, PictureEncoding::TwoByte, {{{16, 16}}}, 1, {0, kHighestImageId, 100, 17400}, "image id", "map image id", 0xFFFFu, "map_{group}_{image}", "Must be a valid 16 x 16 x 256 BMP", "MAP library", "MAP (", "MAPs  (map*.dat)", "MAP*.dat"},
    {LibraryKind::Ship, 3, "ship", kFirstShipGroupId, kLastShipGroupId, false, true, PictureEncoding::RowRun, {{{180, 180}}}, 1, {kFirstShipGroupId, 20254, 1, kFirstShipGroupId - 1}, "group id", "ship group id", 0, "ship_{group}", "Must be a valid 180 x 180 x 256 BMP", "SHIP library", "SHIP (", "SHIPs  (ship*.dat)", "SHIP*.dat"},
    {LibraryKind::Mission, 4, "mission", 15210, 15210, true, false, PictureEncoding::RowRun, {{{510, 260}, {260, 260}, {100, 75}}}, 3, {0, 999, 1, -1}, "image id", "", 0, "", "Need a 510x260 or 260x260 or 100x75 BMP", "BATTLE/MISSION library", "MISSION (", "BATTLE/MISSION (battl/mis*.dat)", "MIS*.dat;BATTL*.dat"},
}};
// clang-format on

// The row of the kind.
constexpr const KindDescription& describe(LibraryKind kind) {
    for (const KindDescription& d : kLibraryKinds) {
        if (d.kind == kind) {
            return d;
        }
    }
    return kLibraryKinds[0];
}

constexpr int kind_code(LibraryKind kind) {
    return describe(kind).code;
}

constexpr std::optional<LibraryKind> kind_from_code(int code) {
    for (const KindDescription& d : kLibraryKinds) {
        if (d.code == code) {
            return d.kind;
        }
    }
    return std::nullopt;
}

// "hull", "map", "ship", "mission": the names the command line uses.
constexpr std::string_view kind_name(LibraryKind kind) {
    return describe(kind).cli_name;
}

constexpr std::optional<LibraryKind> kind_from_name(std::string_view name) {
    for (const KindDescription& d : kLibraryKinds) {
        if (d.cli_name == name) {
            return d.kind;
        }
    }
    return std::nullopt;
}

// ----- The pictures of a BATTLE/MISSION library -----

enum class MissionPictureKind { Battle, Mission, SmallMission };

// A rectangle within the list icon.
struct IconPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct MissionPictureDescription {
    MissionPictureKind kind;
    int width;  // the picture's size in pixels
    int height;
    int id_base;   // image id = picture number + id base
    int first_id;  // the image ids the kind owns
    int last_id;
    std::string_view type_text;       // the list's "Type" column
    std::string_view import_label;    // Label1 after an accepted Import
    std::string_view export_pattern;  // the export file name
    IconPlace icon;                   // the thumbnail's size and place in the 105 x 105 list icon
    std::string_view name;            // in morvex-cli's usage
    std::string_view number_name;     // what Add calls the number

    // The largest picture number that keeps the picture inside its own image ids.
    constexpr int highest_number() const { return last_id - id_base; }
};

// Battle, mission and small mission picture, in that order.
// clang-format off
inline constexpr std::array<MissionPictureDescription, 3> kMissionPictureKinds = {{
    {MissionPictureKind::Battle, 510, 260, 2000, 2000, 2099, "BATTLE", "BATTLE id:", "BATTLE_{number}", {0, 26, 105, 52}, "battle", "battle picture number"},
    {MissionPictureKind::Mission, 260, 260, 1, 1, 999, "MISSION", "MISSION id:", "MISSION_{number}", {26, 26, 52, 52}, "mission", "mission picture number"},
    {MissionPictureKind::SmallMission, 100, 75, 1000, 1000, 1999, "mission", "mission id:", "sMISSION_{number}", {32, 37, 40, 30}, "small mission", "small mission picture number"},
}};
// clang-format on

}  // namespace morvex
