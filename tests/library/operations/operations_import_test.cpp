// SPDX-License-Identifier: GPL-3.0-or-later
// Import BMP and Add as the library windows and morvex-cli share them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "library/operations/picture_import.h"
#include "tests/cli/picture_files.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

TEST(ReadImport, TakesAnEightBitBitmapOfOneOfTheKindsSizes) {
    ScratchFolder folder;
    const std::string bmp = folder.file("p.bmp");
    testing::write_picture(bmp, testing::test_picture(100, 75));
    // 100 by 75 is a mission size, so the same file that passes here is refused for a hull library
    // below.
    const ImportedBitmap mission = read_import(LibraryKind::Mission, bmp);
    EXPECT_EQ(mission.state, ImportState::Accepted);
    ASSERT_TRUE(mission.picture.has_value());
    EXPECT_EQ(mission.picture->width, 100);

    const ImportedBitmap hull = read_import(LibraryKind::Hull, bmp);
    EXPECT_EQ(hull.state, ImportState::Refused);
    EXPECT_FALSE(hull.picture.has_value());
    // A refused bitmap yields no picture, but its size and depth are still reported, so a message
    // can say what the file holds.
    EXPECT_EQ(hull.width, 100);
    EXPECT_EQ(hull.height, 75);
    EXPECT_EQ(hull.bits_per_pixel, 8);
}

TEST(ReadImport, RefusesATrueColourBitmapOfAnotherSizeAndSaysWhatIsNoBitmap) {
    ScratchFolder folder;
    const std::string bmp = folder.file("true.bmp");
    // The width fits a hull picture; the height is one row too many and the depth is 24 bits.
    testing::write_24_bit_bmp(bmp, 32, 33);
    const ImportedBitmap deep = read_import(LibraryKind::Hull, bmp);
    EXPECT_EQ(deep.state, ImportState::Refused);
    EXPECT_EQ(deep.bits_per_pixel, 24);
    EXPECT_EQ(deep.height, 33);

    const std::string text = folder.file("text.bmp");
    testing::write_bytes(text, Bytes{'h', 'e', 'l', 'l', 'o'});
    // A file that is no BMP at all gets a state of its own, apart from a readable bitmap that does
    // not suit the kind.
    const ImportedBitmap none = read_import(LibraryKind::Hull, text);
    EXPECT_EQ(none.state, ImportState::NotABitmap);
    EXPECT_NE(none.error, "");
}

TEST(AddNumberRefusal, SaysWhichNumbersTheKindTakes) {
    const auto hull = morvex::add_numbers(LibraryKind::Hull, 32);
    // 4750 lies within the range and fails only on the step of 100.
    EXPECT_EQ(add_number_refusal(hull, 4750),
              "4750 is no hull image id: it must be 0 to 65500 in steps of 100");
    EXPECT_EQ(add_number_refusal(morvex::add_numbers(LibraryKind::Ship, 180), 20255),
              "20255 is no ship group id: it must be 20001 to 20254");
    EXPECT_EQ(add_number_refusal(morvex::add_numbers(LibraryKind::Mission, 260), 999),
              "999 is no mission picture number: it must be 0 to 998");
    // Without a set of numbers for the kind and width there is no range to quote, so the message
    // is the short one.
    EXPECT_EQ(add_number_refusal(std::nullopt, 5), "5 is no number");
}

// One picture to add, and the id expected in the library afterwards.
struct AddCase {
    LibraryKind kind;
    int width;
    int height;
    int number;
    int stored;  // the number in the file: image id, or the group id for SHIP
};

TEST(AddPicture, StoresThePictureUnderTheNumber) {
    // Mission numbers are turned into image ids by width: 998 at 260 wide is stored as 999, and 0
    // at 510 wide as 2000. For the other kinds the number is stored unchanged.
    const AddCase cases[] = {
        {LibraryKind::Hull, 32, 32, 4700, 4700},
        // The window's suggestion after a 4650: Add stores it as it stands.
        {LibraryKind::Hull, 32, 32, 4750, 4750},
        {LibraryKind::Map, 16, 16, 100, 100},
        {LibraryKind::Ship, 180, 180, 20001, 20001},
        {LibraryKind::Mission, 260, 260, 998, 999},
        {LibraryKind::Mission, 510, 260, 0, 2000},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.number));
        ScratchFolder folder;
        const std::string path = folder.file("LIB.DAT");
        ASSERT_TRUE(create_empty_library(c.kind, path).ok());
        const Status added = add_picture(c.kind, path, testing::test_picture(c.width, c.height),
                                         c.number, folder.file("SHIP.tmp"));
        ASSERT_TRUE(added.ok()) << added.error();
        const Result<LibraryContents> contents = read_entries(path);
        ASSERT_TRUE(contents.ok());
        ASSERT_EQ(contents->entries.size(), 1u);
        const ImageRecord& r = contents->entries[0].record;
        // A ship is numbered by its group id, the other kinds by their image id, so the field to
        // check depends on the kind.
        EXPECT_EQ(c.kind == LibraryKind::Ship ? r.group_id : r.image_id, c.stored);
    }
}

TEST(AddPicture, RefusesANumberTheLibraryHolds) {
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, path, {{32, 32, 26000, 4700}});
    // Taken before the attempt, so that the last check can show the refusal left the library file
    // byte for byte the same.
    const Bytes before = testing::read_bytes(path);
    const Status added =
        add_picture(LibraryKind::Hull, path, testing::test_picture(32, 32), 4700, "");
    // The message gives the library's file name without its folder.
    EXPECT_EQ(added.error(), "4700 is already used in HULL.DAT");
    EXPECT_EQ(testing::read_bytes(path), before);
}

}  // namespace
}  // namespace morvex
