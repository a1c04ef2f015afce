// SPDX-License-Identifier: GPL-3.0-or-later
// The search for a craft's images over the lines of resdata.txt, on small libraries built here.
#include "game_data/image_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "library/codecs/row_run_codec.h"
#include "library/container/container.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::read_bytes;
using testing::ScratchFolder;
using testing::write_bytes;

// The two colours mark which record a find came from: tests store the same id once in red and once
// in blue, and palette entry 1 of the result then tells the records apart.
constexpr Colour kRed = make_colour(200, 30, 10);
constexpr Colour kBlue = make_colour(10, 30, 180);

// A two-byte image of one colour: every pixel palette entry 1 at full shade.
NewImage two_byte_image(LibraryKind kind, std::uint16_t image_id, Colour colour) {
    // The size fixes the byte counts that other tests rely on: a HULL image has 32 x 32 x 2 = 2048
    // pixel bytes, any other kind here 16 x 16 x 2 = 512.
    const int size = kind == LibraryKind::Hull ? 32 : 16;
    NewImage image;
    image.image_format = kFormatTwoByte;
    image.width = std::uint16_t(size);
    image.height = std::uint16_t(size);
    image.group_id = kind == LibraryKind::Hull ? kHullGroupId : kMapGroupId;
    image.image_id = image_id;
    // Two palette entries of three bytes each take 6 bytes in the library, the 6 that the read
    // counts and patch offsets below include.
    image.palette = {kBlack, colour};
    for (int i = 0; i < size * size; ++i) {
        image.pixels.push_back(1);
        image.pixels.push_back(255);
    }
    return image;
}

// A 180 x 180 row-run picture of one colour, black only at its top-left pixel.
EncodedImage ship_picture(Colour colour) {
    // The bitmap is filled with index 1, so pixel (1, 1), which the decoding test looks at, has
    // the given colour.
    Bitmap8 bitmap(180, 180, {kBlack, colour}, 1);
    bitmap.at(0, 0) = 0;
    return encode_row_run(bitmap, 180, 180).value();
}

// Sets a file's modification time apart from any it had, so that its stamp changes.
void set_modified(const std::string& path, std::chrono::seconds from_now) {
    // A time ahead of the clock differs from that of a file written a moment ago, even where the
    // file system keeps times coarsely.
    std::filesystem::last_write_time(path,
                                     std::filesystem::file_time_type::clock::now() + from_now);
}

// Overwrites four bytes in place, lowest byte first: 0x7FFFFFF0 is stored as F0 FF FF 7F. There is
// no range check, so offset + 4 must not pass the end of the bytes.
void put_u32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = std::uint8_t(value >> (8 * i));
    }
}

// Gives each test a folder to fill with libraries; the test then passes folder() and its own list
// of lines to find_craft_images. The helpers return void because the ASSERT macros need that. A
// failed ASSERT ends the helper but not the test that called it.
class ImageSearchTest : public ::testing::Test {
  protected:
    ScratchFolder dir_;

    // Joining an empty part leaves a separator at the end of the folder's path.
    std::string folder() const { return (dir_.path() / "").string(); }
    std::string path(const char* name) const { return dir_.file(name); }

    // A library of two-byte images with the given ids and colours.
    void two_byte_library(const char* name, LibraryKind kind,
                          const std::vector<std::pair<std::uint16_t, Colour>>& images) {
        ASSERT_TRUE(create_empty_library(kind, path(name)).ok());
        // Images are appended in the order given, and tests depend on it: the first of two records
        // with one id has to win, and the number of records read follows from the position of the
        // find.
        for (const auto& [id, colour] : images) {
            ASSERT_TRUE(append_image(path(name), two_byte_image(kind, id, colour)).ok());
        }
    }

    // The numbers here are group ids, not image ids as in two_byte_library, because a SHIP picture
    // is sought by its group.
    void ship_library(const char* name,
                      const std::vector<std::pair<std::uint16_t, Colour>>& groups) {
        ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path(name)).ok());
        for (const auto& [group, colour] : groups) {
            const EncodedImage picture = ship_picture(colour);
            ASSERT_TRUE(
                add_ship_group(path(name), path("SHIP.tmp"), group, picture.palette, picture.pixels)
                    .ok());
        }
    }
};

// Id 4701 is in both the MAP and the HULL library, and the MAP library is listed first. A search
// that ignored the kind would return the red image from map.dat; the blue palette and the label
// rule that out. Each sought record is the second of its library, so a first one has to be passed
// over.
TEST_F(ImageSearchTest, FindsEachKindInItsOwnLibraries) {
    two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}, {4701, kBlue}});
    two_byte_library("map.dat", LibraryKind::Map, {{4701, kRed}, {17500, kBlue}});
    ship_library("ship.dat", {{20001, kRed}, {20002, kBlue}});
    const ImageSearchResult r =
        find_craft_images(folder(), {"map.dat", "ship.dat", "hull.dat"},
                          {std::uint16_t(4701), std::uint16_t(17500), std::uint16_t(20002)});
    ASSERT_TRUE(r.hull && r.map && r.ship);
    EXPECT_EQ(r.hull->label, std::string("HULL.DAT"));  // not the MAP library's 4701
    EXPECT_EQ(r.hull->palette, (Palette{kBlack, kBlue}));
    EXPECT_EQ(r.hull->record.image_id, std::uint16_t(4701));
    EXPECT_EQ(r.map->label, std::string("MAP.DAT"));
    EXPECT_EQ(r.map->palette, (Palette{kBlack, kBlue}));
    EXPECT_EQ(r.ship->label, std::string("SHIP.DAT"));
    EXPECT_EQ(r.ship->record.group_id, std::uint16_t(20002));
    // The pixels are compared in their row-run form: the search hands them over as stored, and
    // decoding is left to decode_found_image.
    EXPECT_EQ(r.ship->pixels, ship_picture(kBlue).pixels);
}

// Which library and which record a sought MAP id is taken from.
struct FirstFindCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // characters that GoogleTest accepts in names, which excludes spaces.
    const char* name;
    std::vector<std::string> lines;
    std::string label;
    int colour;  // 0 red, 1 blue
};

// Adds the parameter interface to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class ImageSearchFirstFind : public ImageSearchTest,
                             public ::testing::WithParamInterface<FirstFindCase> {};

// Runs each case without a cache, with an empty one and with a filled one, because caching must
// not change which record wins.
TEST_P(ImageSearchFirstFind, Wins) {
    const FirstFindCase& c = GetParam();
    // a.dat: 17500 red first, then 17500 blue; b.dat: 17500 blue; hull.dat: 17500 red.
    two_byte_library("a.dat", LibraryKind::Map, {{1, kBlue}, {17500, kRed}, {17500, kBlue}});
    two_byte_library("b.dat", LibraryKind::Map, {{17500, kBlue}});
    // The same number as a HULL image id, which a search for a MAP image must not accept.
    two_byte_library("hull.dat", LibraryKind::Hull, {{17500, kRed}});
    ASSERT_TRUE(std::filesystem::create_directories(path("sub")));
    // The copy holds the blue image of b.dat under a mixed-case name in a subfolder, for the cases
    // about paths, labels and letter case.
    std::filesystem::copy_file(path("b.dat"), dir_.path() / "sub" / "Deep.Dat");
    // With a settling time of zero, a file written a moment ago can be served from the cache; a
    // longer one would turn the third pass into another full walk.
    RecordIndexCache cache(std::chrono::nanoseconds(0));
    // The cast gives all three list elements one type; a bare nullptr beside &cache would leave
    // the element type of the list undeducible.
    for (RecordIndexCache* cached : {(RecordIndexCache*)nullptr, &cache, &cache}) {  // cold, warm
        // The sought numbers stand in the order HULL, MAP, SHIP, and an empty pair of braces
        // leaves that kind unsought.
        const ImageSearchResult r = find_craft_images(folder(), c.lines, {{}, 17500, {}}, cached);
        ASSERT_TRUE(r.map);
        EXPECT_EQ(r.map->label, c.label);
        EXPECT_EQ(r.map->palette.at(1), c.colour == 0 ? kRed : kBlue);
        EXPECT_TRUE(!r.hull && !r.ship);
    }
}

// The line order decides first, then the record order: with a.dat listed first, its red 17500
// beats both its own blue one and that of b.dat. The empty line, the missing file, the folder and
// the HULL library are passed over without ending the search. A backslash separates folders on any
// platform, and SUB\deep.DAT has to reach sub/Deep.Dat even where file names are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Lines, ImageSearchFirstFind,
    ::testing::Values(
        FirstFindCase{"EarlierLineFirst", {"b.dat", "a.dat"}, "B.DAT", 1},
        FirstFindCase{"EarlierLineFirstOtherOrder", {"a.dat", "b.dat"}, "A.DAT", 0},
        FirstFindCase{"ALineNamingNoFileIsSkipped", {"none.dat", "", "b.dat"}, "B.DAT", 1},
        FirstFindCase{"ALibraryOfAnotherKindIsSkipped", {"hull.dat", "b.dat"}, "B.DAT", 1},
        FirstFindCase{"AFolderIsSkipped", {"sub", "a.dat"}, "A.DAT", 0},
        FirstFindCase{"LabelIsTheUpperCaseFileNamePart", {"sub\\Deep.Dat"}, "DEEP.DAT", 1},
        FirstFindCase{"LinesNameFilesInAnyCase", {"SUB\\deep.DAT"}, "DEEP.DAT", 1}),
    [](const ::testing::TestParamInfo<FirstFindCase>& info) {
        return std::string(info.param.name);
    });

// Which record field each kind compares, and which libraries count as the kind.
struct ComparedCase {
    const char* name;
    LibraryKind kind;
    // An int so that the table can use plain literals; the test narrows it to 16 bits, which all
    // the values fit.
    int sought;
    bool found;
};

class ImageSearchComparedNumbers : public ImageSearchTest,
                                   public ::testing::WithParamInterface<ComparedCase> {};

// All three libraries are listed in every case, but a number is sought for one kind alone. A case
// that expects nothing thus shows that the number was not matched against another field or another
// kind's records.
TEST_P(ImageSearchComparedNumbers, AreTheKindsOwn) {
    const ComparedCase& c = GetParam();
    two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}});
    two_byte_library("map.dat", LibraryKind::Map, {{17500, kRed}});
    ship_library("ship.dat", {{20003, kRed}});
    SoughtImages s;
    const auto id = std::uint16_t(c.sought);
    // The conditional below yields a reference to one of three members of the same type, so the
    // assignment fills that member and leaves the other two empty.
    const LibraryKind k = c.kind;
    (k == LibraryKind::Hull  ? s.hull_image_id
     : k == LibraryKind::Map ? s.map_image_id
                             : s.ship_group_id) = id;
    const ImageSearchResult r = find_craft_images(folder(), {"hull.dat", "map.dat", "ship.dat"}, s);
    // Binds to the chosen member without a copy, as all three are optionals of one type inside r,
    // which lives to the end of the test.
    const std::optional<FoundImage>& f = k == LibraryKind::Hull  ? r.hull
                                         : k == LibraryKind::Map ? r.map
                                                                 : r.ship;
    EXPECT_EQ(f.has_value(), c.found);
}

// Number 26000 is the group id that the HULL record carries, so it is present in the file and
// still must not match. Number 20000 is near the stored group 20003 but not equal to it, and the
// comparison is exact.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageSearchComparedNumbers,
    ::testing::Values(ComparedCase{"HullImageId", LibraryKind::Hull, 4700, true},
                      ComparedCase{"HullNotTheGroupId", LibraryKind::Hull, 26000, false},
                      ComparedCase{"MapImageId", LibraryKind::Map, 17500, true},
                      ComparedCase{"MapNotTheGroupId", LibraryKind::Map, 14800, false},
                      ComparedCase{"ShipGroupId", LibraryKind::Ship, 20003, true},
                      ComparedCase{"ShipNotTheImageId", LibraryKind::Ship, 1, false},
                      ComparedCase{"ShipNoSlotSeeks20000", LibraryKind::Ship, 20000, false}),
    [](const ::testing::TestParamInfo<ComparedCase>& info) {
        return std::string(info.param.name);
    });

// Copies a library, clears its four-byte kind code and lists the copy alone, so that the intact
// hull.dat cannot supply the find.
TEST_F(ImageSearchTest, LibrariesOfKindCode0AreRecognised) {
    two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}});
    Bytes bytes = read_bytes(path("hull.dat"));
    put_u32(bytes, 22, 0);  // kind code 0: still a HULL library by its group id 26000
    write_bytes(path("old.dat"), bytes);
    const ImageSearchResult r = find_craft_images(folder(), {"old.dat"}, {4700, {}, {}});
    ASSERT_TRUE(r.hull);
    EXPECT_EQ(r.hull->label, std::string("OLD.DAT"));
}

// Image id 4700 exists in the listed library but is sought as a MAP image. The walk count of 0
// shows that the library is turned away by its kind before its records are walked.
TEST_F(ImageSearchTest, AKindNotSoughtIsNotSearched) {
    two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}});
    const ImageSearchResult r = find_craft_images(folder(), {"hull.dat"}, {{}, 4700, {}});
    EXPECT_TRUE(!r.hull && !r.map && !r.ship);
    EXPECT_EQ(r.stats.libraries_walked, 0);
}

// The walk reads the header and the 62-byte records, and the palette and pixels of the find.
struct ReadCase {
    const char* name;
    int sought;
    // Records the walk reads up to and including the find, or all of them when nothing matches.
    int records;
    // Palette and pixel bytes of the find; 0 when there is none.
    int data;
};

class ImageSearchReads : public ImageSearchTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ImageSearchReads, OnlyRecords) {
    const ReadCase& c = GetParam();
    // Five equal images hold over 10000 bytes of palettes and pixels, so reading the data of
    // records passed over would show clearly in bytes_read.
    two_byte_library("hull.dat", LibraryKind::Hull,
                     {{4700, kRed}, {4701, kRed}, {4702, kRed}, {4703, kRed}, {4704, kRed}});
    const ImageSearchResult r =
        find_craft_images(folder(), {"hull.dat"}, {std::uint16_t(c.sought), {}, {}});
    EXPECT_EQ(r.stats.libraries_walked, 1);
    EXPECT_EQ(r.stats.records_read, std::uint64_t(c.records));
    // The header counts 34 bytes. A find on the first record gives 34 + 62 + 2054 = 2150, one on
    // the last 34 + 310 + 2054 = 2398, and a failed search 34 + 310 = 344.
    EXPECT_EQ(r.stats.bytes_read, std::uint64_t(34 + 62 * c.records + c.data));
}

INSTANTIATE_TEST_SUITE_P(Finds, ImageSearchReads,
                         ::testing::Values(ReadCase{"FindOnTheFirstRecord", 4700, 1, 6 + 2048},
                                           ReadCase{"FindOnTheLastRecord", 4704, 5, 6 + 2048},
                                           ReadCase{"NothingFound", 1, 5, 0}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.name);
                         });

// The same rule for SHIP libraries: three records are read, but the palettes and pixels of the
// first two groups are not.
TEST_F(ImageSearchTest, ShipGroupRecordsArePassedOver) {
    ship_library("ship.dat", {{20001, kRed}, {20002, kRed}, {20003, kBlue}});
    const ImageSearchResult r = find_craft_images(folder(), {"ship.dat"}, {{}, {}, 20003});
    ASSERT_TRUE(r.ship);
    // Row-run data has no fixed length, so the expected size is taken from the find itself, at
    // three bytes a palette colour.
    const std::uint64_t data = r.ship->palette.size() * 3 + r.ship->pixels.size();
    EXPECT_EQ(r.stats.bytes_read, 34 + 3 * 62 + data);
}

// The first three lines supply all three kinds. The two repeated lines come after that, so a count
// above 3 would mean that the search went on.
TEST_F(ImageSearchTest, SearchEndsOnceAllAreFound) {
    two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}});
    two_byte_library("map.dat", LibraryKind::Map, {{17500, kRed}});
    ship_library("ship.dat", {{20001, kRed}});
    const ImageSearchResult r = find_craft_images(
        folder(), {"hull.dat", "map.dat", "ship.dat", "hull.dat", "map.dat"}, {4700, 17500, 20001});
    EXPECT_TRUE(r.hull && r.map && r.ship);
    EXPECT_EQ(r.stats.libraries_walked, 3);
}

// Damaged libraries: nothing outside the file is read, nothing is found in the damage.
enum class Damage { Count, Cut, Block, Offset, None };

struct DamageCase {
    const char* name;
    Damage damage;
    bool found;
};

class ImageSearchDamaged : public ImageSearchTest,
                           public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ImageSearchDamaged, ReadsNothingOutsideTheFile) {
    const DamageCase& c = GetParam();
    // The first entry stays intact in every case, so the walk gets past it and meets the damage at
    // the second entry or behind it.
    two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}, {4701, kRed}});
    Bytes bytes = read_bytes(path("hull.dat"));
    // The first record starts at byte 58 and is followed by its palette and pixels, which puts the
    // second at 58 + 62 + 6 + 2048 = 2174.
    const std::size_t second = 58 + 62 + 6 + 2048;  // the second record
    std::uint16_t sought = 4701;
    if (c.damage == Damage::Count) {
        // The file does not grow, so a walk that believed the count would go on past its last
        // byte. Id 4702 is not in the file, and a find could come only from there.
        bytes[12] = 3;  // a third entry that is not there
        sought = 4702;
    } else if (c.damage == Damage::Cut) {
        // Takes the last 100 of the second image's 2048 pixel bytes; its record stays whole, so
        // the id still matches but the data is incomplete.
        bytes.resize(bytes.size() - 100);
    } else if (c.damage == Damage::Block) {
        // Far beyond a file of about 4 KB, and so near the signed 32-bit limit that adding the
        // record's position 2174 exceeds it. This also covers the arithmetic of the bounds check.
        put_u32(bytes, second + 14, 0x7FFFFFF0u);
    } else if (c.damage == Damage::Offset) {
        // The offset becomes 4050, while the whole entry is 62 + 6 + 2048 = 2116 bytes long.
        put_u32(bytes, second + 26, 44 + 6 + 4000);
    }
    write_bytes(path("hull.dat"), bytes);
    const ImageSearchResult r = find_craft_images(folder(), {"hull.dat"}, {sought, {}, {}});
    EXPECT_EQ(r.hull.has_value(), c.found);
    // Compared with the size after the damage, so for the shortened file the limit is 100 bytes
    // lower.
    EXPECT_LE(r.stats.bytes_read, std::uint64_t(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ImageSearchDamaged,
    ::testing::Values(DamageCase{"ImageCountPastTheEntries", Damage::Count, false},
                      DamageCase{"FoundEntryCutShort", Damage::Cut, false},
                      DamageCase{"BlockLengthPastTheEnd", Damage::Block, false},
                      DamageCase{"PixelOffsetBeyondTheBlock", Damage::Offset, false},
                      DamageCase{"Undamaged", Damage::None, true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The cache of what earlier searches walked.

TEST_F(ImageSearchTest, WarmSearchReadsOnlyTheFinds) {
    // Runs one search twice with a shared cache. The finds must be the same, but the second search
    // may read only the data of its finds, and no walk.
    two_byte_library("hull.dat", LibraryKind::Hull, {{4700, kRed}, {4701, kBlue}});
    two_byte_library("map.dat", LibraryKind::Map, {{17500, kBlue}});
    ship_library("ship.dat", {{20001, kRed}, {20002, kBlue}});
    RecordIndexCache cache(std::chrono::nanoseconds(0));
    const std::vector<std::string> lines = {"none.dat", "hull.dat", "map.dat", "ship.dat"};
    const SoughtImages sought{4701, 17500, 20002};
    const ImageSearchResult cold = find_craft_images(folder(), lines, sought, &cache);
    const ImageSearchResult warm = find_craft_images(folder(), lines, sought, &cache);
    ASSERT_TRUE(cold.hull && cold.map && cold.ship && warm.hull && warm.map && warm.ship);
    EXPECT_EQ(warm.hull->label, cold.hull->label);
    EXPECT_EQ(warm.hull->record, cold.hull->record);
    EXPECT_EQ(warm.hull->palette, cold.hull->palette);
    EXPECT_EQ(warm.map->pixels, cold.map->pixels);
    EXPECT_EQ(warm.ship->pixels, cold.ship->pixels);
    // The HULL and SHIP finds are second in their libraries and the MAP find is first, hence 2 + 1
    // + 2 = 5 records.
    EXPECT_EQ(cold.stats.records_read, std::uint64_t(2 + 1 + 2));
    EXPECT_EQ(warm.stats.records_read, std::uint64_t(0));
    std::uint64_t data = 0;
    // A warm search still reads the 62-byte record of each find along with its data, but
    // records_read does not count it. The HULL find costs 62 + 6 + 2048 = 2116 bytes and the MAP
    // find 62 + 6 + 512 = 580.
    for (const FoundImage* f : {&*warm.hull, &*warm.map, &*warm.ship}) {
        data += 62 + 3 * f->palette.size() + f->pixels.size();
    }
    EXPECT_EQ(warm.stats.bytes_read, data);
    EXPECT_EQ(cache.size(), std::size_t(3));  // the missing file is not kept
}

TEST_F(ImageSearchTest, ChangedLibraryIsWalkedAgain) {
    two_byte_library("a.dat", LibraryKind::Map, {{1, kBlue}, {17500, kRed}});
    RecordIndexCache cache(std::chrono::nanoseconds(0));
    EXPECT_EQ(find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache).map->palette[1],
              kRed);
    // Image 1, the blue one, now has the sought id and stands before the red one. An index from
    // the first search would still lead to the red record.
    ASSERT_EQ(renumber_image(path("a.dat"), 1, 1, 17500).value(), RenumberOutcome::Changed);
    // Comes after the renumbering, which writes the file and would otherwise set the time again.
    set_modified(path("a.dat"), std::chrono::seconds(10));
    const ImageSearchResult r = find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.map->palette[1], kBlue);
    // At least one record read proves that the library was walked and not answered from the old
    // index.
    EXPECT_GT(r.stats.records_read, std::uint64_t(0));
}

TEST_F(ImageSearchTest, ReplacedLibraryOfTheSameSizeAndTimeIsWalkedAgain) {
#ifdef _WIN32
    GTEST_SKIP() << "a file's stamp on Windows has no file identity (size and time only)";
#endif
    // In both files the second record is a red 17500. An index of x.dat would therefore still
    // agree with that record in y.dat, and only the file's stamp can reveal that a blue 17500 now
    // comes first.
    two_byte_library("x.dat", LibraryKind::Map, {{5, kBlue}, {17500, kRed}});
    two_byte_library("y.dat", LibraryKind::Map, {{17500, kBlue}, {17500, kRed}});
    // Taken once and given to both files. With equal image sizes too, neither size nor time tells
    // them apart.
    const auto time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"x.dat", "y.dat"}) {
        std::filesystem::last_write_time(path(name), time);
    }
    RecordIndexCache cache(std::chrono::nanoseconds(0));
    EXPECT_EQ(find_craft_images(folder(), {"x.dat"}, {{}, 17500, {}}, &cache).map->palette[1],
              kRed);
    // Renaming keeps the modification time that was set above, whereas copying the contents over
    // could change it.
    std::filesystem::rename(path("y.dat"), path("x.dat"));
    const ImageSearchResult r = find_craft_images(folder(), {"x.dat"}, {{}, 17500, {}}, &cache);
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.map->palette[1], kBlue);
}

TEST_F(ImageSearchTest, UnsettledLibraryIsNotTrusted) {
    // The sought image is second, so a full walk up to it reads 2 records. The same count in both
    // searches shows that the second did not use the cache.
    two_byte_library("a.dat", LibraryKind::Map, {{1, kBlue}, {17500, kRed}});
    RecordIndexCache cache(std::chrono::hours(1));  // nothing has settled for that long
    const ImageSearchResult first = find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
    const ImageSearchResult second =
        find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
    EXPECT_EQ(first.stats.records_read, std::uint64_t(2));
    EXPECT_EQ(second.stats.records_read, std::uint64_t(2));
}

TEST_F(ImageSearchTest, LibrariesNoLongerListedAreForgotten) {
    two_byte_library("a.dat", LibraryKind::Map, {{17500, kRed}});
    two_byte_library("b.dat", LibraryKind::Map, {{17501, kRed}});
    RecordIndexCache cache(std::chrono::nanoseconds(0));
    (void)find_craft_images(folder(), {"a.dat", "b.dat"}, {{}, 17501, {}}, &cache);
    EXPECT_EQ(cache.size(), std::size_t(2));
    (void)find_craft_images(folder(), {"b.dat"}, {{}, 17501, {}}, &cache);
    EXPECT_EQ(cache.size(), std::size_t(1));
}

TEST_F(ImageSearchTest, AnIndexThatDisagreesWithTheFileIsRebuilt) {
    two_byte_library("a.dat", LibraryKind::Map, {{1, kBlue}, {17500, kRed}});
    RecordIndexCache cache(std::chrono::nanoseconds(0));
    (void)find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
    // The file has not changed since the search, so its stamp still fits and the call returns the
    // stored index by reference; the size check confirms that it is the filled one.
    LibraryIndex& index = cache.index_for(path("a.dat"), *stamp_of(path("a.dat")));
    ASSERT_EQ(index.records.size(), std::size_t(2));
    index.records[0].image_id = 17500;  // the index says so, the file does not
    // The altered index points to the first record, where the file has id 1. The record read for
    // the find exposes this, and a new walk reaches the red image in the second record.
    const ImageSearchResult r = find_craft_images(folder(), {"a.dat"}, {{}, 17500, {}}, &cache);
    ASSERT_TRUE(r.map);
    EXPECT_EQ(r.map->record.image_id, std::uint16_t(17500));
    EXPECT_EQ(r.map->palette[1], kRed);
}

struct DecodeCase {
    const char* name;
    LibraryKind kind;
    std::uint32_t pixel;  // pixel (1, 1) of the decoded picture
    // Both sides of the square picture; it must equal the size that the image builders use for the
    // kind.
    int size;
};

// Needs no library files: the find is put together by hand, so the decoder is tested apart from
// the search.
class ImageSearchDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ImageSearchDecodes, WithEachKindsDecoder) {
    const DecodeCase& c = GetParam();
    FoundImage found;
    found.kind = c.kind;
    if (found.kind == LibraryKind::Ship) {
        const EncodedImage picture = ship_picture(kRed);
        found.palette = picture.palette;
        found.pixels = picture.pixels;
    } else {
        const NewImage image = two_byte_image(found.kind, 1, kRed);
        found.palette = image.palette;
        found.pixels = image.pixels;
    }
    // The kind's own format has to be set, because decoding follows the format and another one
    // would lose the kind's tint.
    found.record.image_format = found.kind == LibraryKind::Ship ? kFormatRowRun : kFormatTwoByte;
    found.record.block_width = std::uint32_t(c.size);
    found.record.block_height = std::uint32_t(c.size);
    const DecodedScreen shown = decode_found_image(found);
    EXPECT_EQ(shown.image.width, c.size);
    EXPECT_EQ(shown.image.height, c.size);
    // Pixels are packed as alpha, red, green, blue from the top byte down. From kRed, HULL puts
    // 200 = 0xC8 in green alone, MAP in red and green, and SHIP keeps 200, 30, 10 as C8 1E 0A.
    // Pixel (0, 0) would not do, as it is black in the SHIP picture.
    EXPECT_EQ(std::uint32_t(shown.image.at(1, 1)), c.pixel);
}

// kRed is (200, 30, 10): its brightest channel, 200, at full shade.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageSearchDecodes,
    ::testing::Values(DecodeCase{"HullGreenTint", LibraryKind::Hull, 0xFF00C800u, 32},
                      DecodeCase{"MapYellowTint", LibraryKind::Map, 0xFFC8C800u, 16},
                      DecodeCase{"ShipPaletteAsStored", LibraryKind::Ship, 0xFFC81E0Au, 180}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// A find stored in another format than its kind's own: decoded by that format, over black,
// without the kind's tint; an unknown format shows nothing.
struct OtherFormatCase {
    const char* name;
    LibraryKind kind;
    std::uint16_t format;
    // Any value other than 0 only says that a picture is expected; the number itself is not
    // compared.
    std::uint32_t pixel;  // pixel (1, 1); 0: no picture at all
};

class ImageSearchOtherFormats : public ::testing::TestWithParam<OtherFormatCase> {};

TEST_P(ImageSearchOtherFormats, DecodeByTheirFormat) {
    const OtherFormatCase& c = GetParam();
    // Four bytes a pixel give 4 x 4 x 4 = 64 bytes, and the palette stays empty because the
    // colours are in the pixels.
    constexpr int kSide = 4;
    FoundImage found;
    found.kind = c.kind;
    found.record.image_format = c.format;
    found.record.block_width = kSide;
    found.record.block_height = kSide;
    // Blue, green, red, alpha: red (200, 30, 10) at half alpha.
    for (int i = 0; i < kSide * kSide; ++i) {
        found.pixels.insert(found.pixels.end(), {10, 30, 200, 128});
    }
    const DecodedScreen shown = decode_found_image(found);
    if (c.pixel == 0) {
        EXPECT_EQ(shown.image.width, 0);
        EXPECT_TRUE(shown.image.pixels.empty());
        // There is no pixel (1, 1) to read in an empty picture.
        return;
    }
    ASSERT_EQ(shown.image.width, kSide);
    ASSERT_EQ(shown.image.height, kSide);
    const std::uint32_t p = shown.image.at(1, 1);
    // The half alpha is used up in blending, so the shown pixel is fully opaque.
    EXPECT_EQ(p >> 24, 0xFFu);
    // Half of each channel over black, whatever the rounding.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 100, 1);
    // At alpha 128 of 255, 200 becomes about 100.4, 30 about 15.06 and 10 about 5.02, so rounding
    // either way stays within 1.
    EXPECT_NEAR(int((p >> 8) & 0xFF), 15, 1);
    EXPECT_NEAR(int(p & 0xFF), 5, 1);
}

// Format 25 must give the same pixel for all three kinds, which shows that no kind's tint is
// applied. Formats 9 and 0 must give an empty picture.
INSTANTIATE_TEST_SUITE_P(Kinds, ImageSearchOtherFormats,
                         ::testing::Values(OtherFormatCase{"Hull32Bit", LibraryKind::Hull, 25, 1},
                                           OtherFormatCase{"Map32Bit", LibraryKind::Map, 25, 1},
                                           OtherFormatCase{"Ship32Bit", LibraryKind::Ship, 25, 1},
                                           OtherFormatCase{"HullUnknown", LibraryKind::Hull, 9, 0},
                                           OtherFormatCase{"ShipUnknown", LibraryKind::Ship, 9, 0},
                                           OtherFormatCase{"ShipWithoutFormat", LibraryKind::Ship,
                                                           0, 0}),
                         [](const ::testing::TestParamInfo<OtherFormatCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace morvex
