// SPDX-License-Identifier: GPL-3.0-or-later
#include "write_cases.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "game_data/game_executable.h"
#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/picture_files/bmp_file.h"
#include "platform/ini_file.h"
#include "rectangles/shiplist_file.h"
#include "scratch.h"

namespace reliability {
namespace {

using morvex::Status;

// Builds the table of write cases that the fault tests run through. A case pairs a function that
// makes a starting file with one that changes it and one that gives the byte count at which the
// change is cut off. The picture and table helpers work from their arguments alone, so making the
// same file twice gives the same bytes, which the fault tests check. The library makers stack
// these pictures into HULL and SHIP files, and the cases then append to, renumber or replace what
// the makers left.
morvex::Bitmap8 test_picture(int size, std::uint8_t shift) {
    morvex::Palette palette;
    for (int i = 0; i < 8; ++i) {
        // The cast to a byte wraps. With shift 92, which is the low byte of image id 4700, entry 7
        // has red 7 * 30 + 92 = 302, stored as 46.
        palette.push_back(morvex::make_colour(std::uint8_t(i * 30 + shift), std::uint8_t(i * 20),
                                              std::uint8_t(255 - i * 25)));
    }
    morvex::Bitmap8 picture(size, size, palette);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The remainder keeps each index within the eight palette entries. Whole-number
            // division gives blocks four pixels wide and six high: at x 5, y 7 and shift 1 the
            // index is 1 + 1 + 1 = 3.
            picture.at(x, y) = std::uint8_t((x / 4 + y / 6 + shift) % 8);
        }
    }
    return picture;
}

// The low byte of the id becomes the picture's shift, so neighbouring ids get different pictures:
// 4700 gives 92 and 4703 gives 95. Width and height must match the 32 by 32 passed to the encoder.
morvex::NewImage hull_image(std::uint16_t image_id) {
    const morvex::Result<morvex::EncodedImage> encoded =
        morvex::encode_two_byte(test_picture(32, std::uint8_t(image_id)), 32, 32);
    morvex::NewImage image;
    image.width = 32;
    image.height = 32;
    image.group_id = morvex::kHullGroupId;
    image.image_id = image_id;
    image.palette = encoded->palette;
    image.pixels = encoded->pixels;
    return image;
}

// Callers may pass a whole group id cut to a byte: 20001 gives shift 33 and 20002 gives 34, so the
// two groups differ in both colours and pixels.
morvex::EncodedImage ship_picture(std::uint8_t shift) {
    return morvex::encode_row_run(test_picture(180, shift), 180, 180).value();
}

std::string folder_of(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// A HULL library of three images, ids 4700 to 4702.
void make_hull_library(const std::string& path) {
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this function.
    ASSERT_TRUE(morvex::create_empty_library(morvex::LibraryKind::Hull, path));
    // The order counts: the renumber case expects id 4702 to be the third image.
    for (std::uint16_t id = 4700; id < 4703; ++id) {
        ASSERT_TRUE(morvex::append_image(path, hull_image(id)));
    }
}

// A SHIP library of two pictures, groups 20001 and 20002.
void make_ship_library(const std::string& path) {
    ASSERT_TRUE(morvex::create_empty_library(morvex::LibraryKind::Ship, path));
    // The work file sits beside the library under a name other than the SHIP.tmp that the case
    // itself uses.
    const std::string ship_tmp = folder_of(path) + "/SHIP.tmp.first";
    for (std::uint16_t group = 20001; group < 20003; ++group) {
        const morvex::EncodedImage picture = ship_picture(std::uint8_t(group));
        ASSERT_TRUE(morvex::add_ship_group(path, ship_tmp, group, picture.palette, picture.pixels));
    }
    // Removed so that the folder holds the library alone when the test lists its names. A file
    // that is not there is no error to remove().
    std::filesystem::remove(ship_tmp);
}

// The file offset of the ordinal-th image record.
std::uint64_t record_position(const std::string& path, int ordinal) {
    // Walks the entries from the start until the ordinal matches; callers count from 1. When none
    // matches, the failure is recorded and 0 returned, as ASSERT cannot be used in a function that
    // returns a value.
    morvex::Result<morvex::EntryWalker> walker = morvex::EntryWalker::open(path);
    while (const auto walked = walker->next()) {
        if (walked->ordinal == ordinal) {
            return walked->position;
        }
    }
    ADD_FAILURE() << "no entry " << ordinal << " in " << path;
    return 0;
}

void make_game_executable(const std::string& path) {
    namespace layout = morvex::executable_layout;
    // Longer than the shortest accepted length by 4096 bytes, with the version mark copied to its
    // place over an even fill.
    Bytes bytes(layout::kMinimumLength + 4096, 0x90);
    std::copy(std::begin(layout::kVersionMark), std::end(layout::kVersionMark),
              bytes.begin() + layout::kVersionMarkOffset);
    write_bytes(path, bytes);
}

// Each slot gets its own value, counting up from the table's first: hull[2] is 4702 and map[2] is
// 17502.
morvex::CraftTables changed_tables() {
    morvex::CraftTables tables;
    tables.enabled = {1, 1, 1};
    for (std::size_t i = 0; i < tables.hull.size(); ++i) {
        tables.hull[i] = std::uint16_t(4700 + i);
    }
    for (std::size_t i = 0; i < tables.map.size(); ++i) {
        tables.map[i] = std::uint16_t(17500 + i);
    }
    return tables;
}

// The number i fills both %1 places and right + i fills %2. With right 55 that number runs from 56
// to 95, with 100 from 101 to 140, so each line grows by one character and the new list is longer.
QStringList ship_list_lines(int right) {
    QStringList lines;
    for (int i = 1; i <= 40; ++i) {
        lines << QStringLiteral("Craft name %1,%1,0,4  ,4  ,%2,59 ").arg(i).arg(right + i);
    }
    return lines;
}

// Leaves room for everything but the last byte, the narrowest way for a whole-file write to fall
// short.
std::uint64_t just_below(const std::string&, std::uint64_t new_size) {
    return new_size - 1;
}

}  // namespace

// The order of the cases is fixed, since the tests pick a case by its index and look up its name
// in a second table made by another call.
std::vector<WriteCase> plain_write_cases() {
    std::vector<WriteCase> cases;
    cases.push_back({
        "append image",
        "HULL_A.DAT",
        make_hull_library,
        [](const std::string& path, const std::string&) {
            return morvex::append_image(path, hull_image(4703));
        },
        just_below,
    });
    cases.push_back({
        "renumber image",
        "HULL_A.DAT",
        make_hull_library,
        [](const std::string& path, const std::string&) {
            // 4702 is 0x125E and 4999 is 0x1387. Both bytes differ, so a write stopped between
            // them would leave an id that is neither the old nor the new one.
            return Status::from(morvex::renumber_image(path, 3, 4702, 4999));
        },
        // Between the two bytes of the image id (12..13) of the third record.
        [](const std::string& path, std::uint64_t) { return record_position(path, 3) + 13; },
    });
    cases.push_back({
        "renumber ship group",
        "SHIP_A.DAT",
        make_ship_library,
        [](const std::string& path, const std::string&) {
            // Again both bytes change, from 0x4E22 to 0x4F4C, so half a write shows up as a third
            // value.
            return Status::from(morvex::renumber_ship_group(path, 2, 20002, 20300));
        },
        // Between the two bytes of the group id (10..11) of the second image record, after
        // the second group record.
        [](const std::string& path, std::uint64_t) { return record_position(path, 2) + 11; },
    });
    cases.push_back({
        "add ship group",
        "SHIP_A.DAT",
        make_ship_library,
        [](const std::string& path, const std::string& folder) {
            const morvex::EncodedImage picture = ship_picture(3);
            // The test's check for leftover files lets exactly the name SHIP.tmp pass, so the two
            // must be changed together.
            return morvex::add_ship_group(path, folder + "/SHIP.tmp", 20003, picture.palette,
                                          picture.pixels);
        },
        just_below,
        true,
    });
    cases.push_back({
        "executable Save (write craft tables)",
        "xwingalliance.exe",
        make_game_executable,
        [](const std::string& path, const std::string&) {
            return morvex::write_craft_tables(path, changed_tables());
        },
        // Inside the MAP table, after the enabled-image bytes and the HULL table.
        [](const std::string&, std::uint64_t) {
            return std::uint64_t(morvex::executable_layout::kMapTable.offset + 101);
        },
    });
    cases.push_back({
        "ship list Apply (save ship list)",
        "shiplist.txt",
        [](const std::string& path) {
            ASSERT_TRUE(
                sigilmark::save_shiplist(QString::fromStdString(path), ship_list_lines(55)));
        },
        [](const std::string& path, const std::string&) {
            return sigilmark::save_shiplist(QString::fromStdString(path), ship_list_lines(100));
        },
        just_below,
    });
    cases.push_back({
        "Export (BMP write over an older export)",
        "hull_4700.bmp",
        [](const std::string& path) {
            ASSERT_TRUE(morvex::write_bmp_file(path, test_picture(32, 1)));
        },
        [](const std::string& path, const std::string&) {
            // A larger picture with another shift, so the new file outgrows the old one and also
            // differs from it in colours.
            return morvex::write_bmp_file(path, test_picture(48, 2));
        },
        just_below,
    });
    cases.push_back({
        "morvex.ini (write profile string)",
        "morvex.ini",
        [](const std::string& path) {
            write_bytes(path, Bytes{'[', 'F', 'o', 'l', 'd', 'e', 'r', 's', ']', '\r', '\n'});
            ASSERT_TRUE(platform::write_profile_string(path, "Folders", "XWingAlliance",
                                                       "C:\\Games\\XWA\\"));
        },
        [](const std::string& path, const std::string&) {
            // The new folder is 18 characters longer than the old one, so the changed file is
            // longer too.
            return platform::write_profile_string(path, "Folders", "XWingAlliance",
                                                  "D:\\Other games\\X-Wing Alliance\\");
        },
        just_below,
    });
    cases.push_back({
        "New project (create empty library over a file)",
        "HULL_A.DAT",
        make_hull_library,
        [](const std::string& path, const std::string&) {
            // Another kind than the library being replaced, and without its three images, so old
            // and new bytes cannot be mistaken for each other.
            return morvex::create_empty_library(morvex::LibraryKind::Map, path);
        },
        just_below,
    });
    return cases;
}

}  // namespace reliability
