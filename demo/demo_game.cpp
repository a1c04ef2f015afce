// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo/demo_game.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "demo/demo_pictures.h"
#include "demo/demo_wine_prefix.h"
#include "game_data/craft_names.h"
#include "game_data/game_executable.h"
#include "library/base/byte_order.h"
#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/kinds/craft_categories.h"
#include "library/picture_files/bmp_file.h"

namespace morvex::demo {
namespace {

namespace fs = std::filesystem;

// The native path of a name relative to the game folder, written with backslashes.
std::string path_in(const std::string& folder, std::string_view relative) {
    // Outside Windows a backslash is an ordinary character of a file name, so "Resdata\\SHIP.tmp"
    // would name one odd file instead of a file in a folder. Forward slashes work on both.
    std::string slashed(relative);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return (fs::path(folder) / fs::path(slashed)).string();
}

Status write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so the stream is tested after it: a full disk may
    // show up no earlier. A file that did not open fails the same test, as the stream stays in its
    // failed state.
    out.close();
    if (!out) {
        return Status::failure("Cannot write " + path + ".");
    }
    return Status::success();
}

// Text with CR LF after every line.
std::string crlf_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

// A series of pictures of one style and size. Picture k takes the id first_id + id_step * k, so
// the step of 1 suits the mission pictures, while hull and map pass kHullMapIdStep.
struct PictureRun {
    PictureStyle style;
    int width;
    int height;
    int count;
    std::uint16_t first_id;
    std::uint16_t id_step = 1;
};

// The codec chosen here must agree with the format that append_pictures records: Shaded goes with
// kFormatTwoByte, every other style with kFormatRowRun. A new codec has to be added in both
// places, or entries would claim a format their bytes do not have.
Result<EncodedImage> encode_picture(const PictureRun& run, int k, int shown_number) {
    const Bitmap8 bitmap = draw_numbered_picture(run.width, run.height, run.style, k, shown_number);
    if (run.style == PictureStyle::Shaded) {
        return encode_two_byte(bitmap, run.width, run.height);
    }
    return encode_row_run(bitmap, run.width, run.height);
}

// Appends run.count pictures with image ids from run.first_id to a library of one group; the
// k-th picture shows the number shown_base + k.
Status append_pictures(const std::string& path, const PictureRun& run, std::uint16_t group_id,
                       int shown_base) {
    // Each picture is appended to the file by a call of its own. An error ends the run at once and
    // leaves the pictures appended before it in the library.
    for (int k = 0; k < run.count; ++k) {
        Result<EncodedImage> encoded = encode_picture(run, k, shown_base + k);
        if (!encoded) {
            return Status::failure(encoded.error());
        }
        const std::uint16_t format =
            run.style == PictureStyle::Shaded ? kFormatTwoByte : kFormatRowRun;
        // Palette and pixels are moved out of the result, so encoded must not be used after this.
        // The id is narrowed to 16 bits, so first_id + id_step * (count - 1) has to stay within
        // 65535.
        const NewImage image{format,
                             std::uint16_t(run.width),
                             std::uint16_t(run.height),
                             group_id,
                             std::uint16_t(run.first_id + run.id_step * k),
                             std::move(encoded->palette),
                             std::move(encoded->pixels)};
        if (Status s = append_image(path, image); !s) {
            return s;
        }
    }
    return Status::success();
}

Status write_hull_library(const std::string& path) {
    // The empty library has to exist first, since append_pictures just adds to the file at path.
    if (Status s = create_empty_library(LibraryKind::Hull, path); !s) {
        return s;
    }
    return append_pictures(
        path, {PictureStyle::Shaded, 32, 32, kHullPictures, kFirstHullId, kHullMapIdStep},
        kHullGroupId, 0);
}

Status write_map_library(const std::string& path) {
    if (Status s = create_empty_library(LibraryKind::Map, path); !s) {
        return s;
    }
    return append_pictures(
        path, {PictureStyle::Shaded, 16, 16, kMapPictures, kFirstMapId, kHullMapIdStep},
        kMapGroupId, 0);
}

Status write_mission_library(const std::string& path) {
    if (Status s = create_empty_library(LibraryKind::Mission, path); !s) {
        return s;
    }
    // All three runs share one group, so the id ranges alone keep them apart and must not overlap.
    // The number drawn on the pictures starts at 0 again in each run.
    const PictureRun runs[] = {
        {PictureStyle::Scenery, 510, 260, kBattlePictures, kFirstBattleId},
        {PictureStyle::Scenery, 260, 260, kMissionPictures, kFirstMissionId},
        {PictureStyle::Scenery, 100, 75, kSmallMissionPictures, kFirstSmallMissionId},
    };
    for (const PictureRun& run : runs) {
        if (Status s = append_pictures(path, run, kMissionGroupId, 0); !s) {
            return s;
        }
    }
    return Status::success();
}

// A SHIP library with `count` pictures in groups from first_group; the copy that adding a
// group takes goes to tmp_path, which is removed afterwards.
Status write_ship_library(const std::string& path, const std::string& tmp_path, int count,
                          std::uint16_t first_group) {
    if (Status s = create_empty_library(LibraryKind::Ship, path); !s) {
        return s;
    }
    // Just style and size of this run reach the pictures, through encode_picture. The groups are
    // counted in the loop, because each ship picture gets a group of its own.
    const PictureRun run{PictureStyle::Coloured, 180, 180, count, first_group};
    for (int k = 0; k < count; ++k) {
        const auto group = std::uint16_t(first_group + k);
        // The picture shows its group number less kShipGroupBase, the same number that
        // craft_ship_slot gives for the craft in this place.
        Result<EncodedImage> encoded = encode_picture(run, k, group - kShipGroupBase);
        if (!encoded) {
            return Status::failure(encoded.error());
        }
        if (Status s = add_ship_group(path, tmp_path, group, encoded->palette, encoded->pixels);
            !s) {
            return s;
        }
    }
    // A copy that is absent or cannot be removed does not fail the library, which is complete by
    // now.
    std::error_code ignored;
    fs::remove(tmp_path, ignored);
    return Status::success();
}

// Sets the kind code of a library to 0, as in libraries that other tools wrote.
Status clear_kind_code(const std::string& path) {
    // Opening for reading and writing keeps the contents; for writing alone, the file would be
    // emptied. The four bytes at offset 22 are overwritten in place, so the length stays the same
    // and the library must already be there.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    const char zeros[4] = {};
    file.seekp(22);
    file.write(zeros, sizeof zeros);
    file.close();
    if (!file) {
        return Status::failure("Cannot write " + path + ".");
    }
    return Status::success();
}

std::string resdata_text() {
    return crlf_text({std::string(kHullLibrary), std::string(kMapLibrary),
                      std::string(kShipLibrary), std::string(kOldShipLibrary),
                      std::string(kMissionLibrary)});
}

std::string strings_text() {
    std::vector<std::string> lines = {"Synthetic strings of the Morvex demo game",
                                      "0:Not a craft line", "1:Nor this one"};
    // Craft 1 stands on the marker's own line, which is why the loop starts at 2. The lines before
    // the marker and after "!END!" are deliberately no craft names, though two of them have the
    // same NUMBER:TEXT form.
    lines.push_back(std::string(kCraftBlockMarker) + "1:" + craft_name(1));
    for (int craft = 2; craft <= kCraftCount; ++craft) {
        lines.push_back(std::to_string(craft) + ":" + craft_name(craft));
    }
    lines.push_back("!END!");
    lines.push_back("After the craft block");
    return crlf_text(lines);
}

// The ship slot table: entries 1..24 name crafts 1..24, entries 101..112 crafts 25..36.
ShipSlotTable ship_slot_table() {
    ShipSlotTable table{};
    for (int craft = 1; craft <= kCraftCount; ++craft) {
        // Slots count from 1 and 0 means that the craft has none, so the test also keeps the index
        // from going below 0. Craft 25 in slot 101 goes to table[100]; entries that no craft takes
        // stay 0.
        if (const int slot = craft_ship_slot(craft); slot != 0) {
            table[std::size_t(slot - 1)] = std::uint16_t(craft);
        }
    }
    return table;
}

// Writes entry i at where.offset + 2 * i into bytes that are already there. The string does not
// grow, so it must be at least where.offset + 2 * N long beforehand.
template <std::size_t N>
void put_table(std::string& bytes, const U16Table<N>& where,
               const std::array<std::uint16_t, N>& table) {
    for (std::size_t i = 0; i < N; ++i) {
        write_u16(reinterpret_cast<std::uint8_t*>(bytes.data()) + where.offset + 2 * i, table[i]);
    }
}

std::string executable_bytes() {
    namespace layout = executable_layout;
    // The full length is filled with zeros first, and everything after it overwrites in place. The
    // note goes in before the version mark, the bytes and the tables, so that it could not cover
    // any of them.
    std::string bytes(kExecutableLength, '\0');
    const std::string_view note = "MZ Synthetic executable of the Morvex demo game; not a program.";
    std::copy(note.begin(), note.end(), bytes.begin());
    std::copy(std::begin(layout::kVersionMark), std::end(layout::kVersionMark),
              bytes.begin() + layout::kVersionMarkOffset);
    bytes[layout::kBattleByte.offset] = char(kBattleByte);
    bytes[layout::kMissionByte.offset] = char(kMissionByte);
    bytes[layout::kSmallMissionByte.offset] = char(kSmallMissionByte);
    // Zeroed, so crafts past kCraftsWithHull keep 0, the value by which craft_hull_id says that
    // there is no hull picture. The map table has no such gap among the crafts.
    HullTable hull{};
    MapTable map{};
    for (int craft = 1; craft <= kCraftCount; ++craft) {
        if (craft <= kCraftsWithHull) {
            hull[std::size_t(craft - 1)] = craft_hull_id(craft);
        }
        map[std::size_t(craft - 1)] = craft_map_id(craft);
    }
    put_table(bytes, layout::kHullTable, hull);
    put_table(bytes, layout::kMapTable, map);
    put_table(bytes, layout::kShipSlotTable, ship_slot_table());
    return bytes;
}

// The rectangle of icon k on the sheet: left, top, right, bottom.
std::array<int, 4> icon_rect(int k) {
    // Icons fill the sheet row by row. A margin of 4 pixels on each side leaves kIconSize - 8, and
    // right and bottom are the last pixels inside, hence the 5: from left + 4 to left + kIconSize
    // - 5 is exactly that many.
    const int left = (k % kIconColumns) * kIconSize;
    const int top = (k / kIconColumns) * kIconSize;
    return {left + 4, top + 4, left + kIconSize - 5, top + kIconSize - 5};
}

Bitmap8 icon_sheet() {
    Bitmap8 sheet(kIconSheetWidth, kIconSheetHeight, demo_palette(), grey_index(10));
    for (int k = 0; k < kIcons; ++k) {
        // The size must match icon_rect, or the copy below would read outside the icon or leave a
        // strip empty. Icon k carries the number k + 1, that of its craft.
        const Bitmap8 icon =
            draw_numbered_picture(kIconSize - 8, kIconSize - 8, PictureStyle::Coloured, k, k + 1);
        const auto [left, top, right, bottom] = icon_rect(k);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                sheet.at(x, y) = icon.at(x - left, y - top);
            }
        }
    }
    return sheet;
}

// A number as the ship list writes it: digits, then blanks up to 3 characters.
std::string list_number(int value) {
    std::string text = std::to_string(value);
    // Taking the larger size keeps resize from cutting digits off: 7 becomes "7" and two blanks,
    // while 1020 stays as it is.
    text.resize(std::max<std::size_t>(text.size(), 3), ' ');
    return text;
}

// Line k + 1 describes craft k + 1, as the game reads it: name, category, whether it is
// flown, known and offered in skirmish, four more fields, then the icon's rectangle.
std::string ship_list_text() {
    constexpr std::size_t categories = std::size(morvex::kCraftCategories);
    std::vector<std::string> lines;
    for (int k = 0; k < kIcons; ++k) {
        // The same rectangle that icon_sheet draws into, so list and picture agree.
        const auto rect = icon_rect(k);
        const std::string_view category = morvex::kCraftCategories[std::size_t(k) % categories];
        // Crafts of the first two categories count as flown. Categories take turns, so the flown
        // crafts recur at the same distance down the list, independently of the third of the lines
        // that say "NoSkirmish".
        const bool flown =
            category == morvex::kCraftCategories[0] || category == morvex::kCraftCategories[1];
        lines.push_back(craft_name(k + 1) + "," + std::string(category) + "," +
                        (flown ? "Flyable" : "NotFlyable") + ",Known," +
                        (k % 3 == 2 ? "NoSkirmish" : "Skirmish") + ",0,0,0,0," +
                        list_number(rect[0]) + "," + list_number(rect[1]) + "," +
                        list_number(rect[2]) + "," + list_number(rect[3]));
    }
    return crlf_text(lines);
}

Status make_folders(const std::string& folder) {
    std::error_code error;
    for (std::string_view sub : {"Resdata", "Frontres\\Sigilmarks"}) {
        const std::string path = path_in(folder, sub);
        fs::create_directories(path, error);
        // The error code decides, not the return value, which is false for a folder that exists
        // already. Writing into an existing game folder is thus no failure here.
        if (error) {
            return Status::failure("Cannot create the folder " + path + ".");
        }
    }
    return Status::success();
}

}  // namespace

std::uint16_t craft_hull_id(int craft) {
    if (craft < 1 || craft > kCraftsWithHull) {
        return 0;
    }
    // Crafts beyond the number of pictures share them in turn: craft kHullPictures + 1 has the id
    // of craft 1 again. The ids are those that write_hull_library gives its pictures.
    return std::uint16_t(kFirstHullId + kHullMapIdStep * ((craft - 1) % kHullPictures));
}

std::uint16_t craft_map_id(int craft) {
    // A craft below 1 is taken as craft 1, so unlike craft_hull_id this has no answer for "none".
    return std::uint16_t(kFirstMapId + kHullMapIdStep * ((std::max(craft, 1) - 1) % kMapPictures));
}

int craft_ship_slot(int craft) {
    // Crafts fill the groups of the ship library first, then those of the old one. With 24 and 12
    // pictures, craft 24 is the last of the first library and craft 25 the first of the second;
    // craft 37 gets 0.
    if (craft >= 1 && craft <= kShipPictures) {
        return craft - 1 + (kFirstShipGroup - kShipGroupBase);
    }
    if (craft > kShipPictures && craft <= kShipPictures + kOldShipPictures) {
        return craft - kShipPictures - 1 + (kFirstOldShipGroup - kShipGroupBase);
    }
    return 0;
}

std::string craft_name(int craft) {
    return "Craft name " + std::to_string(craft);
}

Status write_demo_game(const std::string& folder) {
    if (Status s = make_folders(folder); !s) {
        return s;
    }
    // Both ship libraries use this one path for their copy, which works because the steps run one
    // after the other and write_ship_library removes the copy at its end.
    const std::string tmp = path_in(folder, "Resdata\\SHIP.tmp");
    // The order matters in one place: clear_kind_code needs the finished old ship library, so it
    // follows that step. The steps hold references to folder and tmp, which is fine as they run
    // before this function returns.
    const std::function<Status()> steps[] = {
        [&] { return write_file(path_in(folder, "resdata.txt"), resdata_text()); },
        [&] { return write_file(path_in(folder, "strings.txt"), strings_text()); },
        [&] { return write_file(path_in(folder, "xwingalliance.exe"), executable_bytes()); },
        [&] { return write_hull_library(path_in(folder, kHullLibrary)); },
        [&] { return write_map_library(path_in(folder, kMapLibrary)); },
        [&] {
            return write_ship_library(path_in(folder, kShipLibrary), tmp, kShipPictures,
                                      kFirstShipGroup);
        },
        [&] {
            return write_ship_library(path_in(folder, kOldShipLibrary), tmp, kOldShipPictures,
                                      kFirstOldShipGroup);
        },
        [&] { return clear_kind_code(path_in(folder, kOldShipLibrary)); },
        [&] { return write_mission_library(path_in(folder, kMissionLibrary)); },
        [&] { return write_bmp_file(path_in(folder, kIconSheet), icon_sheet()); },
        [&] { return write_file(path_in(folder, kShipList), ship_list_text()); },
        [&] { return write_demo_wine_prefix(folder); },
    };
    // The first failure ends the run with its message. Files of earlier steps remain, so a failed
    // call can leave a partly written folder.
    for (const auto& step : steps) {
        if (Status s = step(); !s) {
            return s;
        }
    }
    return Status::success();
}

}  // namespace morvex::demo
