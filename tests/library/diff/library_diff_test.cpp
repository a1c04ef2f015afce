// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of diff_libraries: one case a kind of difference, each a small change to the same
// HULL library, and the exact lines it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "library/diff/library_bytes.h"
#include "library/diff/library_diff.h"
#include "tests/library/diff/diff_fixture.h"

namespace morvex {
namespace {

using testing::diff_picture;
using testing::DiffLibrary;
using testing::draw_over;
using testing::TestEntry;

LibraryContents contents_of(const DiffLibrary& library) {
    const testing::Bytes bytes = library.bytes();
    Result<LibraryContents> contents = parse_library_bytes(bytes, "library");
    EXPECT_TRUE(contents.ok()) << contents.error();
    EXPECT_EQ(contents->stopped_because, "");
    return std::move(contents.value());
}

std::vector<std::string> lines_of(const LibraryDifferences& differences) {
    std::vector<std::string> lines;
    for (const Difference& d : differences.lines) {
        lines.push_back(d.line);
    }
    return lines;
}

struct DiffCase {
    const char* name;
    // Makes the new library out of a copy of the old one (or, for a removal, the old one out
    // of a copy of the new one: change_old).
    std::function<void(DiffLibrary&)> change;
    std::vector<std::string> lines;
    bool change_old = false;
    // Done to the library before it is copied: to both.
    std::function<void(DiffLibrary&)> both = [](DiffLibrary&) {};
};

std::ostream& operator<<(std::ostream& out, const DiffCase& c) {
    return out << c.name;
}

class DiffLines : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DiffLines, GivesExactlyTheLinesOfTheChange) {
    const DiffCase& c = GetParam();
    DiffLibrary old_library = DiffLibrary::hull();
    c.both(old_library);
    DiffLibrary new_library = old_library;
    c.change(c.change_old ? old_library : new_library);
    const LibraryDifferences differences =
        diff_libraries(contents_of(old_library), contents_of(new_library));
    EXPECT_EQ(lines_of(differences), c.lines);
    EXPECT_EQ(differences.same(), c.lines.empty());
}

const DiffCase kDiffCases[] = {
    {"Same", [](DiffLibrary&) {}, {}},
    {"Added",
     [](DiffLibrary& l) { l.entries.push_back(diff_picture(kHullGroupId, 5000, 7)); },
     {"added hull_26000_5000"}},
    {"Removed",
     [](DiffLibrary& l) { l.entries.erase(l.entries.begin() + 1); },
     {"removed hull_26000_4800"}},
    {"Renumbered",
     [](DiffLibrary& l) { l.picture(4800).record.image_id = 4805; },
     {"renumbered hull_26000_4800 -> hull_26000_4805"}},
    // A picture under a new number whose pixels differ is another picture.
    {"RenumberedAndRedrawn",
     [](DiffLibrary& l) {
         l.picture(4800).record.image_id = 4805;
         draw_over(l.picture(4805), 1);
     },
     {"removed hull_26000_4800", "added hull_26000_4805"}},
    {"ChangedPixels",
     [](DiffLibrary& l) { draw_over(l.picture(4700), 37); },
     {"changed hull_26000_4700: 37 pixels differ"}},
    {"OnePixel",
     [](DiffLibrary& l) { draw_over(l.picture(4900), 1); },
     {"changed hull_26000_4900: 1 pixel differs"}},
    // Palette entry 3 is used by no pixel: the bytes differ, the picture does not.
    {"StoredOtherwise",
     [](DiffLibrary& l) { l.picture(4700).palette[3] = make_colour(1, 2, 3); },
     {"changed hull_26000_4700: the same pixels, stored otherwise"}},
    // Index 0 is transparent whatever its colour, and the shade of a transparent pixel does not
    // show: transparent pixels are all alike.
    {"TransparentAlike",
     [](DiffLibrary& l) {
         TestEntry& e = l.picture(4700);
         e.palette[0] = make_colour(9, 9, 9);
         e.pixels[0] = 3;
     },
     {"changed hull_26000_4700: the same pixels, stored otherwise"},
     false,
     [](DiffLibrary& l) {
         TestEntry& e = l.picture(4700);
         for (int k = 0; k < 10; ++k) {
             e.pixels[2 * k] = 0;
             e.pixels[2 * k + 1] = k == 0 ? 0 : 255;
         }
     }},
    {"Resized",
     [](DiffLibrary& l) {
         TestEntry& e = l.picture(4800);
         e = diff_picture(kHullGroupId, 4800, 2);
         // The top-left 16 x 16 of the old picture: 32 x 32 - 16 x 16 pixels go.
         testing::Bytes small;
         for (int y = 0; y < 16; ++y) {
             small.insert(small.end(), e.pixels.begin() + y * 64, e.pixels.begin() + y * 64 + 32);
         }
         e.pixels = small;
         e.record = *make_image_record(kFormatTwoByte, 16, 16, kHullGroupId, 4800, 4, 512);
     },
     {"changed hull_26000_4800: 32 x 32 -> 16 x 16 pixels, 768 pixels differ"}},
    // The same picture as 32-bit pixels: blue, green, red, alpha.
    {"Format",
     [](DiffLibrary& l) {
         TestEntry& e = l.picture(4900);
         testing::Bytes bgra;
         for (std::size_t k = 0; k < e.pixels.size(); k += 2) {
             const Colour c = e.palette[e.pixels[k]];
             bgra.insert(bgra.end(), {blue(c), green(c), red(c), e.pixels[k + 1]});
         }
         e.pixels = bgra;
         e.palette.clear();
         e.record = *make_image_record(kFormat32Bit, 32, 32, kHullGroupId, 4900, 0, bgra.size());
     },
     {"format hull_26000_4900: 24 -> 25"}},
    {"UndecodedFormat",
     [](DiffLibrary& l) {
         for (TestEntry& e : l.entries) {
             e.record.image_format = 99;
             e.record.block_format = 99;
         }
     },
     {"format hull_26000_4700: 24 -> 99", "format hull_26000_4800: 24 -> 99",
      "format hull_26000_4900: 24 -> 99"}},
    {"ChangedUndecoded",
     [](DiffLibrary& l) { draw_over(l.picture(4800), 3); },
     {"changed hull_26000_4800: its pixel data differs and does not decode"},
     false,
     [](DiffLibrary& l) {
         l.picture(4800).record.image_format = 99;
         l.picture(4800).record.block_format = 99;
     }},
    {"HeaderKindCode",
     [](DiffLibrary& l) { l.header.kind_code = 7; },
     {"header kind code: 1 -> 7"}},
    {"HeaderReservedWord",
     [](DiffLibrary& l) { l.header.reserved_word = 3; },
     {"header reserved word: 1 -> 3"}},
    // A count of the header that the pictures do not make is told; one they make is not
    // (Added: the colour count grows with the picture, and no header line comes).
    {"HeaderCountOfItsOwn",
     [](DiffLibrary& l) { l.colours_unbooked = 2; },
     {"header colour count: 12 -> 14"}},
    {"GroupAdded", [](DiffLibrary& l) { l.groups.push_back(26001); }, {"group added 26001"}},
    {"GroupRemoved",
     [](DiffLibrary& l) { l.groups.push_back(26001); },
     {"group removed 26001"},
     true},
    // A picture of a new group tells of the group itself.
    {"PictureOfANewGroup",
     [](DiffLibrary& l) {
         l.groups.push_back(26001);
         l.entries.push_back(diff_picture(26001, 100, 9));
     },
     {"added hull_26001_100"}},
    {"Order",
     [](DiffLibrary& l) { std::swap(l.entries[0], l.entries[2]); },
     {"order: the same pictures in another order"}},
    // Neither kind code nor first group id names a kind: pictures are GROUP/ID.
    {"NoKind",
     [](DiffLibrary& l) {
         l.header.kind_code = 0;
         l.groups = {30000};
         for (TestEntry& e : l.entries) {
             e.record.group_id = 30000;
         }
         l.entries.pop_back();
     },
     {"header kind code: 1 -> 0", "renumbered hull_26000_4700 -> 30000/4700",
      "renumbered hull_26000_4800 -> 30000/4800", "removed hull_26000_4900"}},
};

INSTANTIATE_TEST_SUITE_P(Library, DiffLines, ::testing::ValuesIn(kDiffCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiffLines, AChangedPictureKnowsBothEntriesAndItsName) {
    DiffLibrary old_library = DiffLibrary::hull();
    DiffLibrary new_library = old_library;
    draw_over(new_library.picture(4800), 5);
    new_library.entries.insert(new_library.entries.begin(), diff_picture(kHullGroupId, 100, 8));
    const LibraryDifferences differences =
        diff_libraries(contents_of(old_library), contents_of(new_library));
    ASSERT_EQ(differences.lines.size(), 2u) << ::testing::PrintToString(lines_of(differences));
    const Difference& changed = differences.lines[0];
    EXPECT_EQ(changed.kind, DifferenceKind::Changed);
    EXPECT_EQ(changed.old_entry, 1u);
    EXPECT_EQ(changed.new_entry, 2u);
    EXPECT_EQ(changed.name, "hull_26000_4800");
    EXPECT_TRUE(changed.pixels_differ);
    EXPECT_EQ(differences.lines[1].line, "added hull_26000_100");
}

// A library holding a number twice: the nth of the number is compared with the nth.
TEST(DiffLines, ANumberHeldTwiceIsComparedInTurn) {
    DiffLibrary old_library = DiffLibrary::hull();
    old_library.entries.push_back(diff_picture(kHullGroupId, 4700, 5));
    DiffLibrary new_library = old_library;
    draw_over(new_library.entries.back(), 2);
    EXPECT_EQ(lines_of(diff_libraries(contents_of(old_library), contents_of(new_library))),
              std::vector<std::string>{"changed hull_26000_4700: 2 pixels differ"});
}

}  // namespace
}  // namespace morvex
