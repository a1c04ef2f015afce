// SPDX-License-Identifier: GPL-3.0-or-later
// Several pictures added to a library in one write: the same library as adding them one by
// one, and on any refusal or failed write the library byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/operations/picture_import.h"
#include "tests/cli/picture_files.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// A picture of the size whose stripes move with `shift`, so that each picture differs.
Bitmap8 shifted_picture(int width, int height, int shift) {
    Bitmap8 picture = testing::test_picture(width, height);
    for (int y = 0; y < height; ++y) {
        // Changes one pixel a row, a diagonal that wraps at the right edge: with shift 3 and width
        // 32, row 11 is column (21 + 11) % 32 = 0. The value is 1 to 3, never index 0.
        picture.at((shift * 7 + y) % width, y) = std::uint8_t(1 + shift % 3);
    }
    return picture;
}

// A case needs at least two pictures, with numbers its kind takes and `already` does not hold.
// With a single picture the cut-short test would never reach its size limit.
struct SeveralCase {
    std::string name;
    LibraryKind kind;
    std::vector<testing::PictureEntry> already;  // the library's entries before the add
    std::vector<PictureToAdd> pictures;
};

// GoogleTest finds this overload by the argument's type and prints the name; without it a failure
// would dump the bytes of the struct.
void PrintTo(const SeveralCase& c, std::ostream* os) {
    *os << c.name;
}

// The numbers are deliberately not in rising order, and they include the ends of a range: 0 and
// 65500 for HULL, 20001 and 20254 for SHIP. The in-place test takes the SHIP case by its position,
// so a case put in before it changes what that test gets.
std::vector<SeveralCase> several_cases() {
    return {
        {"Hull",
         LibraryKind::Hull,
         {{32, 32, 26000, 100}},
         {{shifted_picture(32, 32, 1), false, 4700},
          {shifted_picture(32, 32, 2), false, 0},
          {shifted_picture(32, 32, 3), false, 65500}}},
        {"Map",
         LibraryKind::Map,
         {},
         {{shifted_picture(16, 16, 1), false, 17500}, {shifted_picture(16, 16, 2), false, 17600}}},
        {"Ship",
         LibraryKind::Ship,
         {{180, 180, 20003, 1}},
         {{shifted_picture(180, 180, 1), false, 20001},
          {shifted_picture(180, 180, 2), true, 20254},
          {shifted_picture(180, 180, 3), false, 20002}}},
        // Battle 7 and mission 7 are image ids 2007 and 8: both free.
        {"MissionOfEverySize",
         LibraryKind::Mission,
         {{260, 260, 15210, 1}},
         {{shifted_picture(510, 260, 1), false, 7},
          {shifted_picture(260, 260, 2), true, 7},
          {shifted_picture(100, 75, 3), false, 999}}},
    };
}

class AddPictures : public ::testing::TestWithParam<SeveralCase> {};

// Both libraries start from the same entries and receive the same pictures in the same order, one
// through add_pictures and the other through repeated add_picture, so the files can be compared
// byte for byte.
TEST_P(AddPictures, GiveTheLibraryThatAddingOneByOneGives) {
    const SeveralCase& c = GetParam();
    ScratchFolder folder;
    const std::string at_once = folder.file("ONCE.DAT");
    const std::string one_by_one = folder.file("EACH.DAT");
    testing::write_library(c.kind, at_once, c.already);
    testing::write_library(c.kind, one_by_one, c.already);
    const Bytes before = testing::read_bytes(at_once);

    const Status added = add_pictures(c.kind, at_once, c.pictures, folder.file("SHIP.tmp"));
    ASSERT_TRUE(added.ok()) << added.error();
    for (const PictureToAdd& p : c.pictures) {
        // A temporary name of its own keeps these adds from overwriting SHIP.tmp, which is
        // compared with the earlier library below.
        ASSERT_TRUE(add_picture(c.kind, one_by_one, p.picture, p.number, folder.file("EACH.tmp"),
                                p.index0_background)
                        .ok());
    }
    EXPECT_EQ(testing::read_bytes(at_once), testing::read_bytes(one_by_one));
    // A SHIP add leaves the library as it was before the write under the temporary name. One call
    // makes one such copy, so it holds the state before the first picture, not before the last.
    if (c.kind == LibraryKind::Ship) {
        EXPECT_EQ(testing::read_bytes(folder.file("SHIP.tmp")), before);
    }
    // Equal bytes would also come from two libraries broken in the same way, so the result is read
    // back too: HULL must hold 1 + 3 = 4 entries, and the reader must not have stopped early.
    const Result<LibraryContents> contents = read_entries(at_once);
    ASSERT_TRUE(contents.ok());
    EXPECT_EQ(contents->entries.size(), c.already.size() + c.pictures.size());
    EXPECT_EQ(contents->stopped_because, "");
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, AddPictures, ::testing::ValuesIn(several_cases()),
                         [](const auto& info) { return info.param.name; });

// Where no new file can take the library's place (here: a library of two names), the SHIP
// library is rewritten in place with every new group, as the rewrite beside it would make it.
TEST(AddPictures, ShipRewrittenInPlaceHoldsEveryNewGroup) {
    const SeveralCase ship = several_cases()[2];
    // Catches a change in the order of several_cases() before another kind's pictures are added to
    // a SHIP library.
    ASSERT_EQ(ship.kind, LibraryKind::Ship);
    ScratchFolder folder;
    const std::string beside = folder.file("BESIDE.DAT");
    // This library has a single name, so it gets the ordinary rewrite and supplies the bytes
    // expected of the one rewritten in place.
    testing::write_library(LibraryKind::Ship, beside, ship.already);
    ASSERT_TRUE(add_pictures(LibraryKind::Ship, beside, ship.pictures, folder.file("B.tmp")).ok());

    const std::string path = folder.file("SHIP.DAT");
    const std::string other = folder.file("other name.dat");
    testing::write_library(LibraryKind::Ship, path, ship.already);
    std::error_code ec;
    // The overload with an error code does not throw, so a file system without hard links skips
    // the test instead of failing it.
    std::filesystem::create_hard_link(path, other, ec);
    if (ec) {
        GTEST_SKIP() << "no hard links here: " << ec.message();
    }
    if (std::filesystem::hard_link_count(path) != 2) {
        GTEST_SKIP() << "this file system does not tell how many names a file has";
    }
    const Status added =
        add_pictures(LibraryKind::Ship, path, ship.pictures, folder.file("SHIP.tmp"));
    ASSERT_TRUE(added.ok()) << added.error();
    EXPECT_EQ(testing::read_bytes(path), testing::read_bytes(beside));
    // Both names must show the new bytes. Had a new file been put at `path`, the other name would
    // still lead to the old content.
    EXPECT_EQ(testing::read_bytes(other), testing::read_bytes(beside));
}

// An empty list is a success, not a refusal. The folder listing shows that not even the temporary
// file was made.
TEST(AddPictures, NoPicturesWriteNothing) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    testing::write_library(LibraryKind::Ship, path, {});
    const Bytes before = testing::read_bytes(path);
    EXPECT_TRUE(add_pictures(LibraryKind::Ship, path, {}, folder.file("SHIP.tmp")).ok());
    EXPECT_EQ(testing::read_bytes(path), before);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"SHIP.DAT"});
}

// A battle picture whose first row alternates between background and picture: 510 ops.
Bitmap8 finely_striped_battle() {
    Bitmap8 picture = testing::test_picture(510, 260);
    for (int x = 0; x < 510; ++x) {
        // Columns go 0, 1, 0, 1, so no two neighbours are equal and each of the 510 pixels is a
        // run of its own, twice the 255 a row can hold. Only row 0 is like this, which is why the
        // refusal names it.
        picture.at(x, 0) = std::uint8_t(x % 2);
    }
    return picture;
}

struct RefusalCase {
    std::string name;
    LibraryKind kind;
    std::vector<testing::PictureEntry> already;
    std::vector<PictureToAdd> pictures;
    std::string said;  // the whole message
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// In each case at least one good picture comes before the one that is refused, so a version that
// wrote as it checked would leave a changed library behind. Messages about a picture itself open
// with the number it was to get, as several are given at once.
std::vector<RefusalCase> refusal_cases() {
    const Bitmap8 hull = testing::test_picture(32, 32);
    const Bitmap8 ship = testing::test_picture(180, 180);
    return {
        {"NumberOutsideTheKinds",
         LibraryKind::Hull,
         {},
         {{hull, false, 4700}, {hull, false, 4750}},
         "4750 is no hull image id: it must be 0 to 65500 in steps of 100"},
        {"SameNumberTwice",
         LibraryKind::Hull,
         {},
         {{hull, false, 4700}, {hull, false, 4800}, {hull, false, 4700}},
         "4700 is given to more than one picture"},
        {"NumberTheLibraryHolds",
         LibraryKind::Ship,
         {{180, 180, 20007, 1}},
         {{ship, false, 20001}, {ship, false, 20007}},
         "20007 is already used in LIB.DAT"},
        {"PictureOfNoMissionKind",
         LibraryKind::Mission,
         {},
         {{testing::test_picture(260, 260), false, 1}, {testing::test_picture(180, 180), false, 2}},
         "2 is no number"},
        {"EncoderRefusesTheLastPicture",
         LibraryKind::Mission,
         {},
         {{testing::test_picture(260, 260), false, 1}, {finely_striped_battle(), false, 3}},
         "The picture for 3: Row 0 of the picture would need 510 runs of pixels, more than the "
         "255 a row can hold. Use fewer changes between background and picture in a row."},
        {"PictureOfAnotherSize",
         LibraryKind::Hull,
         {},
         {{hull, false, 4700}, {testing::test_picture(16, 16), false, 4800}},
         "The picture for 4800: The picture must be 32 x 32 pixels; it is 16 x 16."},
    };
}

class AddPicturesRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AddPicturesRefusal, AddsNoneAndSaysWhy) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    // The file name is part of an expected message, "20007 is already used in LIB.DAT", so the two
    // must change together.
    const std::string path = folder.file("LIB.DAT");
    testing::write_library(c.kind, path, c.already);
    const Bytes before = testing::read_bytes(path);
    const Status added = add_pictures(c.kind, path, c.pictures, folder.file("SHIP.tmp"));
    EXPECT_EQ(added.error(), c.said);
    EXPECT_EQ(testing::read_bytes(path), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddPicturesRefusal, ::testing::ValuesIn(refusal_cases()),
                         [](const auto& info) { return info.param.name; });

// A write that fails part way through the new entries (a full disk: a file size limit that
// falls inside the second of three pictures) leaves the library as it was.
class AddPicturesCutShort : public ::testing::TestWithParam<SeveralCase> {};

// The limit is measured, not computed: a probe library with the same entries gets the first
// picture, and its length plus 40 bytes lets that picture through and stops the write in the next.
TEST_P(AddPicturesCutShort, LeavesTheLibraryByteIdentical) {
    if (!testing::kChildFileSizeLimit) {
        GTEST_SKIP() << "no file size limit for a child process here";
    }
    const SeveralCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    testing::write_library(c.kind, path, c.already);
    const Bytes before = testing::read_bytes(path);
    // How long the library grows with the first picture and with all of them.
    const std::string probe = folder.file("PROBE.DAT");
    testing::write_library(c.kind, probe, c.already);
    ASSERT_TRUE(add_pictures(c.kind, probe, {c.pictures[0]}, folder.file("PROBE.tmp")).ok());
    const std::uint64_t after_first = testing::read_bytes(probe).size();
    const std::uint64_t limit = after_first + 40;

    // The limit is set on a child process so that the test itself can still write files. The child
    // returns 0 when add_pictures reports the failure and 1 when it claims success.
    const int code = testing::run_in_child({.max_file_size = limit}, [&] {
        return add_pictures(c.kind, path, c.pictures, folder.file("SHIP.tmp")).ok() ? 1 : 0;
    });
    EXPECT_EQ(code, 0) << "reported success";
    EXPECT_EQ(testing::read_bytes(path), before);
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    // The library must also still open with its earlier entries only: none for MAP, one for the
    // other kinds.
    EXPECT_EQ(contents->entries.size(), c.already.size());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AddPicturesCutShort, ::testing::ValuesIn(several_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
