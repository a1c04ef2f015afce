// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli import KIND FILE PICTURE NUMBER with one picture, run as a process.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "library/container/container.h"
#include "library/picture_files/bmp_file.h"
#include "picture_files.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::CliRun;
using testing::ScratchFolder;

// Builds a small library and a bitmap in a scratch folder, runs the import command on them as a
// process, and then judges the printed text, the exit code and the library read back from disk.
// Tables of cases drive the parameterized tests: accepted numbers, round trips through export,
// refusals and usage errors. Exit code 1 stands for a refused import and 2 for a command line that
// can't be understood, and in both cases the tests compare the library's bytes before and after.
// Separate tests cover the copy kept before a ship import, appending to a library that holds
// entries, and the alpha of stored pixels.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Size {
    int width;
    int height;
};

// One import that must succeed. The number is what the user types; group_id and image_id are what
// the library must then hold, and how the two relate depends on the kind and, for a mission
// library, on the size of the picture.
struct AcceptedCase {
    std::string name;
    LibraryKind kind;
    Size size;
    std::string number;
    std::uint16_t group_id;
    std::uint16_t image_id;
    std::string printed;  // out, with FILE standing for the library's path
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages;
// without it, it would print the bytes of the struct.
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}

// Replaces the first FILE only, which is enough because each printed text here names the library
// once. A text without FILE comes back as it was.
std::string with_file(std::string text, const std::string& file) {
    const std::size_t at = text.find("FILE");
    return at == std::string::npos ? text : text.replace(at, 4, file);
}

// For hull and map the number is the image id, under group 26000 or 14800. For ship it is the
// group id, and the image id is 1. Mission pictures share group 15210, where the size picks the
// range: 260 x 260 stores number + 1, 100 x 75 stores 1000 + number and 510 x 260 stores 2000 +
// number. The highest numbers show that the ranges meet without overlapping: mission 998 becomes
// 999, just below small mission 0 at 1000, and small mission 999 becomes 1999, just below battle 0
// at 2000.
const AcceptedCase kAcceptedCases[] = {
    {"Hull", LibraryKind::Hull, {32, 32}, "4700", 26000, 4700, "added image id 4700 to FILE\n"},
    {"HullZero", LibraryKind::Hull, {32, 32}, "0", 26000, 0, "added image id 0 to FILE\n"},
    {"HullHighest",
     LibraryKind::Hull,
     {32, 32},
     "65500",
     26000,
     65500,
     "added image id 65500 to FILE\n"},
    {"Map", LibraryKind::Map, {16, 16}, "17500", 14800, 17500, "added image id 17500 to FILE\n"},
    {"ShipFirst",
     LibraryKind::Ship,
     {180, 180},
     "20001",
     20001,
     1,
     "added group id 20001 to FILE\n"},
    {"ShipLast",
     LibraryKind::Ship,
     {180, 180},
     "20254",
     20254,
     1,
     "added group id 20254 to FILE\n"},
    {"Battle0",
     LibraryKind::Mission,
     {510, 260},
     "0",
     15210,
     2000,
     "added image id 2000 to FILE (battle picture number 0)\n"},
    {"Battle99",
     LibraryKind::Mission,
     {510, 260},
     "99",
     15210,
     2099,
     "added image id 2099 to FILE (battle picture number 99)\n"},
    {"Mission0",
     LibraryKind::Mission,
     {260, 260},
     "0",
     15210,
     1,
     "added image id 1 to FILE (mission picture number 0)\n"},
    {"Mission998",
     LibraryKind::Mission,
     {260, 260},
     "998",
     15210,
     999,
     "added image id 999 to FILE (mission picture number 998)\n"},
    {"SmallMission0",
     LibraryKind::Mission,
     {100, 75},
     "0",
     15210,
     1000,
     "added image id 1000 to FILE (small mission picture number 0)\n"},
    {"SmallMission999",
     LibraryKind::Mission,
     {100, 75},
     "999",
     15210,
     1999,
     "added image id 1999 to FILE (small mission picture number 999)\n"},
};

class CliImport : public ::testing::TestWithParam<AcceptedCase> {};

// Starts from a library without entries, so that whatever is read back afterwards came from this
// one import. The printed line is checked first, then the record on disk, because a right message
// alone would not prove a right write.
TEST_P(CliImport, AddsThePictureUnderTheNumber) {
    const AcceptedCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(c.kind, library, {});
    const std::string bmp = folder.file("picture.bmp");
    testing::write_picture(bmp, testing::test_picture(c.size.width, c.size.height));

    const CliRun run = testing::run_cli(
        {"import", std::string(kind_name(c.kind)), library, bmp, c.number}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, with_file(c.printed, library));

    const Result<LibraryContents> contents = read_entries(library);
    ASSERT_TRUE(contents.ok()) << contents.error();
    // Ends the test unless there is exactly one entry, since entries[0] is read below.
    ASSERT_EQ(contents->entries.size(), 1u);
    // A reason here would mean that reading stopped early, so the entry count alone doesn't show
    // that the file is well formed.
    EXPECT_TRUE(contents->stopped_because.empty()) << contents->stopped_because;
    const ImageRecord& r = contents->entries[0].record;
    // Hull and map pictures are stored as two bytes a pixel, ship and mission pictures as row
    // runs. The tests below make the same split.
    const bool two_byte = c.kind == LibraryKind::Hull || c.kind == LibraryKind::Map;
    EXPECT_EQ(r.image_format, two_byte ? kFormatTwoByte : kFormatRowRun);
    EXPECT_EQ(r.block_width, std::uint32_t(c.size.width));
    EXPECT_EQ(r.block_height, std::uint32_t(c.size.height));
    EXPECT_EQ(r.group_id, c.group_id);
    EXPECT_EQ(r.image_id, c.image_id);
    // back() needs at least one group. The new picture's group is expected last in the table.
    ASSERT_FALSE(contents->groups.empty());
    EXPECT_EQ(contents->groups.back().group_id, c.group_id);
    EXPECT_EQ(contents->header.image_count, 1);
}

// The lambda turns the case's name into the test's name. GoogleTest accepts only letters, digits
// and underscores there, and each name must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Kinds, CliImport, ::testing::ValuesIn(kAcceptedCases),
                         [](const auto& info) { return info.param.name; });

// Import and then export give back the picture: every pixel for HULL and MAP (grey colours,
// which their grey-level export keeps), every pixel but the background for the row-run kinds,
// whose background is stored as skipped and comes back as black.
struct RoundTripCase {
    std::string name;
    LibraryKind kind;
    Size size;
    std::string number;
    // The file name that export must choose. Hull and map names carry group id and image id, as in
    // hull_26000_4700.bmp, and ship names the group id alone. Mission names carry the picture
    // number as typed and not the image id: battle number 42 is stored as 2042 but exported as
    // BATTLE_42.bmp.
    std::string exported;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class CliImportExport : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CliImportExport, ExportGivesBackTheImportedPixels) {
    const RoundTripCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(c.kind, library, {});
    const bool two_byte = c.kind == LibraryKind::Hull || c.kind == LibraryKind::Map;
    // The last argument asks for grey colours for hull and map, since their export gives back grey
    // levels and a coloured picture could not compare equal.
    const Bitmap8 picture = testing::test_picture(c.size.width, c.size.height, two_byte);
    const std::string bmp = folder.file("picture.bmp");
    testing::write_picture(bmp, picture);
    const std::string kind(kind_name(c.kind));
    ASSERT_EQ(testing::run_cli({"import", kind, library, bmp, c.number}, folder.path()).exit_code,
              0);
    // The folder is made before the export runs, and a folder of its own keeps the exported bitmap
    // apart from the imported one.
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);
    const CliRun run = testing::run_cli({"export", kind, library, out.string()}, folder.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const Result<BmpFile> exported = read_bmp_file((out / c.exported).string());
    ASSERT_TRUE(exported.ok()) << exported.error();
    ASSERT_TRUE(exported->bitmap.has_value());
    const Bitmap8& back = *exported->bitmap;
    // The loop below reads both pictures with the same x and y, so unequal sizes must end the test
    // before it.
    ASSERT_EQ(back.width, picture.width);
    ASSERT_EQ(back.height, picture.height);
    // Differences are counted and checked once. A check on each pixel could report up to 510 x 260
    // = 132600 failures for a single fault.
    int differences = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Background is a matter of palette index, not of position: any pixel with the index
            // of the top-left one counts, wherever it lies. Row-run data skips those pixels, so
            // export has no colour for them and black is expected.
            const bool background = !two_byte && picture.at(x, y) == picture.at(0, 0);
            const Colour expected = background ? kBlack : picture.colour_at(x, y);
            differences += back.colour_at(x, y) != expected ? 1 : 0;
        }
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CliImportExport,
    ::testing::Values(
        RoundTripCase{"Hull", LibraryKind::Hull, {32, 32}, "4700", "hull_26000_4700.bmp"},
        RoundTripCase{"Map", LibraryKind::Map, {16, 16}, "17500", "map_14800_17500.bmp"},
        RoundTripCase{"Ship", LibraryKind::Ship, {180, 180}, "20009", "ship_20009.bmp"},
        RoundTripCase{"Battle", LibraryKind::Mission, {510, 260}, "42", "BATTLE_42.bmp"},
        RoundTripCase{"Mission", LibraryKind::Mission, {260, 260}, "7", "MISSION_7.bmp"},
        RoundTripCase{"SmallMission", LibraryKind::Mission, {100, 75}, "999", "sMISSION_999.bmp"}),
    [](const auto& info) { return info.param.name; });

// Every refusal leaves the library byte for byte as it was and exits 1 with the reason.
struct RefusalCase {
    std::string name;
    std::string kind;
    // Writes the library and, except in the case about a missing bitmap, the picture. It runs
    // inside the test because the paths exist only once the scratch folder does, while the table
    // is built before any test starts.
    std::function<void(const std::string& library, const std::string& bmp)> make;
    std::string number;
    // Only parts are compared, so the wording around them may change without breaking the case.
    std::vector<std::string> said;  // parts of err
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// A library without entries and a 256-colour picture of the given size. With a size the kind
// takes, the number is what gets refused; with another size, the picture is.
std::function<void(const std::string&, const std::string&)> picture_of(LibraryKind kind, int width,
                                                                       int height) {
    // Captures by value, because the returned function runs long after the parameters of this one
    // are gone.
    return [=](const std::string& library, const std::string& bmp) {
        testing::write_library(kind, library, {});
        testing::write_picture(bmp, testing::test_picture(width, height));
    };
}

// Like picture_of, but with a bitmap of 24 bits a pixel. Each use in the table is one row short of
// a size its kind takes, such as 32 x 31 for hull, so the size gives a reason to refuse it
// whatever the depth.
std::function<void(const std::string&, const std::string&)> bmp_24_bit(LibraryKind kind, int width,
                                                                       int height) {
    return [=](const std::string& library, const std::string& bmp) {
        testing::write_library(kind, library, {});
        testing::write_24_bit_bmp(bmp, width, height);
    };
}

// A library of `made` whose header carries `code`, and a bitmap `kind` would take.
std::function<void(const std::string&, const std::string&)> library_coded(LibraryKind made,
                                                                          std::uint32_t code,
                                                                          Size size) {
    return [=](const std::string& library, const std::string& bmp) {
        // A SHIP library is known by its first group id too: give it a picture.
        std::vector<testing::PictureEntry> entries;
        if (made == LibraryKind::Ship) {
            // Group id 20101 lies inside the ship range but differs from the 20001 that the ship
            // cases import, so the number can't be the reason for their refusal.
            entries.push_back({180, 180, 20101, 1});
        }
        testing::write_library(made, library, entries);
        // Must follow write_library, which creates the file whose header is changed here.
        testing::set_kind_code(library, code);
        testing::write_picture(bmp, testing::test_picture(size.width, size.height));
    };
}

// A library of the kind holding the entries, and a bitmap of the size.
std::function<void(const std::string&, const std::string&)> library_holding(
    LibraryKind kind, std::vector<testing::PictureEntry> entries, Size size) {
    return [=](const std::string& library, const std::string& bmp) {
        testing::write_library(kind, library, entries);
        testing::write_picture(bmp, testing::test_picture(size.width, size.height));
    };
}

// A 510 x 260 battle picture whose first row alternates between background and picture, so
// that it would need 510 ops.
void finely_striped_battle(const std::string& library, const std::string& bmp) {
    testing::write_library(LibraryKind::Mission, library, {});
    Bitmap8 picture = testing::test_picture(510, 260);
    for (int x = 0; x < 510; ++x) {
        // Index 0 at x = 0 makes 0 the background. The 510 pixels then switch between background
        // and picture at every step, so no two neighbours can share an op: 255 skips and 255 runs
        // of one pixel. The row-run format counts a row's ops in one byte, which ends at 255.
        picture.at(x, 0) = std::uint8_t(x % 2);
    }
    testing::write_picture(bmp, picture);
}

// Number cases sit close to the edge of a range or between its steps: 4750 is no multiple of 100,
// 65600 is one step past 65500, and 20000 and 20255 enclose the ship range. Mission 999 would
// become image id 1000, which belongs to small mission 0. The cases of a used number hold the
// stored id and type the number that leads to it: image id 8 is mission 7, and 2042 is battle 42.
// Kind code 0 gives a read-only message for hull and ship, but for mission the message that it is
// not a mission library.
const RefusalCase kRefusalCases[] = {
    // Numbers outside the kind's.
    {"Hull4750",
     "hull",
     picture_of(LibraryKind::Hull, 32, 32),
     "4750",
     {"4750 is no hull image id", "0 to 65500 in steps of 100"}},
    {"Hull65600", "hull", picture_of(LibraryKind::Hull, 32, 32), "65600", {"65600 is no hull"}},
    {"Map17450", "map", picture_of(LibraryKind::Map, 16, 16), "17450", {"17450 is no map"}},
    {"Ship20000",
     "ship",
     picture_of(LibraryKind::Ship, 180, 180),
     "20000",
     {"20000 is no ship group id", "20001 to 20254"}},
    {"Ship20255", "ship", picture_of(LibraryKind::Ship, 180, 180), "20255", {"20255 is no ship"}},
    {"Battle100",
     "mission",
     picture_of(LibraryKind::Mission, 510, 260),
     "100",
     {"100 is no battle picture number", "0 to 99"}},
    {"Mission999",
     "mission",
     picture_of(LibraryKind::Mission, 260, 260),
     "999",
     {"999 is no mission picture number", "0 to 998"}},
    {"SmallMission1000",
     "mission",
     picture_of(LibraryKind::Mission, 100, 75),
     "1000",
     {"1000 is no small mission picture number", "0 to 999"}},
    // Bitmaps the window refuses, with its "Format error" text.
    {"Hull24BitOfAnotherSize",
     "hull",
     bmp_24_bit(LibraryKind::Hull, 32, 31),
     "4700",
     {"Format error: Must be a valid 32 x 32 x 256 BMP", "32 x 31 with 24 bits a pixel"}},
    {"Hull32x33",
     "hull",
     picture_of(LibraryKind::Hull, 32, 33),
     "4700",
     {"Format error: Must be a valid 32 x 32 x 256 BMP", "32 x 33"}},
    {"Map32x32",
     "map",
     picture_of(LibraryKind::Map, 32, 32),
     "17500",
     {"Format error: Must be a valid 16 x 16 x 256 BMP"}},
    {"Ship24BitOfAnotherSize",
     "ship",
     bmp_24_bit(LibraryKind::Ship, 180, 179),
     "20001",
     {"Format error: Must be a valid 180 x 180 x 256 BMP"}},
    {"Ship180x181",
     "ship",
     picture_of(LibraryKind::Ship, 180, 181),
     "20001",
     {"Format error: Must be a valid 180 x 180 x 256 BMP"}},
    {"Mission24BitOfAnotherSize",
     "mission",
     bmp_24_bit(LibraryKind::Mission, 260, 259),
     "1",
     {"Format error: Need a 510x260 or 260x260 or 100x75 BMP"}},
    {"Mission260x261",
     "mission",
     picture_of(LibraryKind::Mission, 260, 261),
     "1",
     {"Format error: Need a 510x260 or 260x260 or 100x75 BMP"}},
    {"MissionShipSized",
     "mission",
     picture_of(LibraryKind::Mission, 180, 180),
     "1",
     {"Format error: Need a 510x260 or 260x260 or 100x75 BMP"}},
    {"NotABitmap",
     "hull",
     [](const std::string& library, const std::string& bmp) {
         testing::write_library(LibraryKind::Hull, library, {});
         // A bitmap file opens with the letters BM, so 300 times x can't pass for one.
         testing::write_bytes(bmp, Bytes(300, 'x'));
     },
     "4700",
     {"not a bitmap that can be read", "picture.bmp"}},
    {"MissingBitmap",
     "hull",
     [](const std::string& library, const std::string&) {
         // Leaves the second path unused, so the command is given a bitmap that does not exist.
         // The message expected is the same as for a file that is no bitmap.
         testing::write_library(LibraryKind::Hull, library, {});
     },
     "4700",
     {"not a bitmap that can be read", "picture.bmp"}},
    // Libraries that are not writable libraries of the kind.
    {"ReadOnlyHull",
     "hull",
     library_coded(LibraryKind::Hull, 0, {32, 32}),
     "4700",
     {"is read-only", "kind code is 0"}},
    {"ReadOnlyShip",
     "ship",
     library_coded(LibraryKind::Ship, 0, {180, 180}),
     "20001",
     {"is read-only", "kind code is 0"}},
    {"ReadOnlyMission",
     "mission",
     library_coded(LibraryKind::Mission, 0, {260, 260}),
     "1",
     {"is not a mission library"}},
    {"MapAsHull",
     "hull",
     library_coded(LibraryKind::Map, 2, {32, 32}),
     "4700",
     {"is not a hull library"}},
    {"HullAsShip",
     "ship",
     library_coded(LibraryKind::Hull, 1, {180, 180}),
     "20001",
     {"is not a ship library"}},
    // A number another entry of the library holds: the game would show only one of the two.
    {"HullNumberUsed",
     "hull",
     library_holding(LibraryKind::Hull, {{32, 32, 26000, 4600}, {32, 32, 26000, 4700}}, {32, 32}),
     "4700",
     {"import: 4700 is already used in LIB.DAT\n"}},
    {"MapNumberUsed",
     "map",
     library_holding(LibraryKind::Map, {{16, 16, 14800, 17500}}, {16, 16}),
     "17500",
     {"import: 17500 is already used in LIB.DAT\n"}},
    {"ShipNumberUsed",
     "ship",
     library_holding(LibraryKind::Ship, {{180, 180, 20001, 1}, {180, 180, 20007, 1}}, {180, 180}),
     "20007",
     {"import: 20007 is already used in LIB.DAT\n"}},
    {"MissionNumberUsed",
     "mission",
     library_holding(LibraryKind::Mission, {{260, 260, 15210, 8}}, {260, 260}),
     "7",
     {"import: 7 is already used in LIB.DAT\n"}},
    {"BattleNumberUsed",
     "mission",
     library_holding(LibraryKind::Mission, {{510, 260, 15210, 2042}}, {510, 260}),
     "42",
     {"import: 42 is already used in LIB.DAT\n"}},
    // The encoder's own refusal.
    {"TooManyOps",
     "mission",
     finely_striped_battle,
     "3",
     {"Row 0 of the picture would need 510 runs"}},
};

class CliImportRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The order matters: make writes the files, the bytes are read, and only then does the command
// run. Reading them any later would compare the library with itself.
TEST_P(CliImportRefusal, LeavesTheLibraryUnchangedAndSaysWhy) {
    const RefusalCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    const std::string bmp = folder.file("picture.bmp");
    c.make(library, bmp);
    const Bytes before = testing::read_bytes(library);

    const CliRun run = testing::run_cli({"import", c.kind, library, bmp, c.number}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    // Each part is checked even after one is missing, so a failing run shows all the parts that
    // the message lacks.
    for (const std::string& part : c.said) {
        EXPECT_TRUE(contains(run.err, part)) << run.err;
    }
    EXPECT_EQ(testing::read_bytes(library), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliImportRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return info.param.name; });

// A mistyped path must not leave a new library behind, so the test looks for the file after the
// failed run as well as for its path in the message.
TEST(CliImportFailure, AMissingLibraryIsNamedAndNotCreated) {
    ScratchFolder folder;
    const std::string library = folder.file("MISSING.DAT");
    const std::string bmp = folder.file("picture.bmp");
    testing::write_picture(bmp, testing::test_picture(32, 32));
    const CliRun run = testing::run_cli({"import", "hull", library, bmp, "4700"}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(contains(run.err, library)) << run.err;
    EXPECT_FALSE(std::filesystem::exists(library));
}

// Before a SHIP import the library's old bytes go to SHIP.tmp beside morvex-cli.
TEST(CliImportShip, CopiesTheOldLibraryToShipTmpBesideTheProgram) {
    ScratchFolder folder;
    const std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::create_directory(bin);
    // The program runs from a copy in the scratch folder, so SHIP.tmp appears there and not beside
    // the built program. Taking the file name from MORVEX_CLI_PATH keeps an extension if the
    // platform uses one.
    const std::filesystem::path program = bin / std::filesystem::path(MORVEX_CLI_PATH).filename();
    std::filesystem::copy_file(MORVEX_CLI_PATH, program);
    const std::string library = folder.file("SHIP.DAT");
    testing::write_library(LibraryKind::Ship, library, {});
    const std::string bmp = folder.file("picture.bmp");
    testing::write_picture(bmp, testing::test_picture(180, 180));

    ASSERT_EQ(
        testing::run_cli({"import", "ship", library, bmp, "20001"}, folder.path(), program.string())
            .exit_code,
        0);
    // The state after the first import is the state before the second, and so exactly what the
    // second run must copy to SHIP.tmp.
    const Bytes after_first = testing::read_bytes(library);
    const CliRun second = testing::run_cli({"import", "ship", library, bmp, "20002"}, folder.path(),
                                           program.string());
    ASSERT_EQ(second.exit_code, 0) << second.err;
    // The first run started from a library without pictures, the second from one with ship 20001.
    // Equality here therefore shows that a copy from an earlier import is replaced and not kept.
    EXPECT_EQ(testing::read_bytes((bin / "SHIP.tmp").string()), after_first);

    const Result<LibraryContents> contents = read_entries(library);
    ASSERT_TRUE(contents.ok());
    // Each ship has a group of its own, so two imports give two groups, in the order in which they
    // were added.
    ASSERT_EQ(contents->groups.size(), 2u);
    EXPECT_EQ(contents->groups[0].group_id, 20001);
    EXPECT_EQ(contents->groups[1].group_id, 20002);
}

// A second import appends after the first; a mission picture may take the number a picture of
// another kind shows, as their image ids differ.
TEST(CliImport, AppendsAfterTheEntriesAlreadyThere) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library, {{32, 32, 26000, 4700}});
    const std::string bmp = folder.file("picture.bmp");
    testing::write_picture(bmp, testing::test_picture(32, 32));
    ASSERT_EQ(testing::run_cli({"import", "hull", library, bmp, "4800"}, folder.path()).exit_code,
              0);
    const Result<LibraryContents> contents = read_entries(library);
    ASSERT_TRUE(contents.ok());
    ASSERT_EQ(contents->entries.size(), 2u);
    EXPECT_EQ(contents->entries[1].record.image_id, 4800);
    EXPECT_EQ(contents->header.image_count, 2);
    // Both pictures belong to group 26000, so the second raises that group's count to 2. The
    // header's count covers the whole library and must rise with it.
    EXPECT_EQ(contents->groups[0].image_count, 2);
}

// Whether a number is taken is judged by the image id it leads to, after the picture's size has
// chosen the range. The same 7 with a 510 x 260 picture would lead to the id already held.
TEST(CliImport, MissionNumberOfAnotherPictureKindIsFree) {
    ScratchFolder folder;
    const std::string library = folder.file("MISS.DAT");
    // Battle picture 7 is image id 2007; mission picture 7 is image id 8.
    testing::write_library(LibraryKind::Mission, library, {{510, 260, 15210, 2007}});
    const std::string bmp = folder.file("picture.bmp");
    testing::write_picture(bmp, testing::test_picture(260, 260));
    const CliRun run = testing::run_cli({"import", "mission", library, bmp, "7"}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
}

// The game reads the first byte of each run-op pixel pair as alpha: imported pictures are
// opaque, 255 in every pair.
TEST(CliImport, RowRunPicturesHoldAlpha255InEveryRunPixel) {
    ScratchFolder folder;
    const std::string ship = folder.file("SHIP.DAT");
    const std::string mission = folder.file("MISS.DAT");
    testing::write_library(LibraryKind::Ship, ship, {});
    testing::write_library(LibraryKind::Mission, mission, {});
    const std::string bmp180 = folder.file("ship.bmp");
    const std::string bmp100 = folder.file("small.bmp");
    testing::write_picture(bmp180, testing::test_picture(180, 180));
    testing::write_picture(bmp100, testing::test_picture(100, 75));
    ASSERT_EQ(testing::run_cli({"import", "ship", ship, bmp180, "20001"}, folder.path()).exit_code,
              0);
    ASSERT_EQ(
        testing::run_cli({"import", "mission", mission, bmp100, "5"}, folder.path()).exit_code, 0);
    for (const std::string& library : {ship, mission}) {
        const Result<LibraryContents> contents = read_entries(library);
        ASSERT_TRUE(contents.ok());
        ASSERT_EQ(contents->entries.size(), 1u);
        const testing::RunPixelAlphas alphas =
            testing::run_pixel_alphas(contents->entries[0].pixels);
        // Without this, data with no run pixels at all would pass the next check as 0 == 0.
        EXPECT_GT(alphas.pixels, 0);
        EXPECT_EQ(alphas.opaque, alphas.pixels) << library;
    }
}

// Words after import that don't form a valid command line. LIB stands for the path of a real
// library, which is known only once the test runs.
struct UsageCase {
    std::string name;
    std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class CliImportUsage : public ::testing::TestWithParam<UsageCase> {};

// No a.bmp or b.bmp is ever written, so the usage error has to come from the words alone, before a
// picture is opened.
TEST_P(CliImportUsage, ExitsWith2AndShowsTheUsage) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library, {});
    const Bytes before = testing::read_bytes(library);
    std::vector<std::string> args = {"import"};
    for (const std::string& a : GetParam().args) {
        // The library exists and is of the hull kind, so it gives no reason of its own to fail.
        args.push_back(a == "LIB" ? library : a);
    }
    const CliRun run = testing::run_cli(args, folder.path());
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err,
                         "usage: morvex-cli import [--dither] KIND FILE PICTURE NUMBER "
                         "[PICTURE NUMBER ...]"))
        << run.err;
    EXPECT_EQ(testing::read_bytes(library), before);
}

// Pictures and numbers come in pairs after the library. In TooMany, 4800 is therefore read as a
// second picture that lacks its number. In SecondNumberNoNumber the first pair is valid, yet the
// whole command is refused. The --dither option counts only directly after import.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliImportUsage,
    ::testing::Values(UsageCase{"Nothing", {}}, UsageCase{"NoNumber", {"hull", "LIB", "a.bmp"}},
                      UsageCase{"TooMany", {"hull", "LIB", "a.bmp", "4700", "4800"}},
                      UsageCase{"DitherAlone", {"--dither"}},
                      UsageCase{"DitherNotFirst", {"hull", "--dither", "LIB", "a.bmp", "4700"}},
                      UsageCase{"SecondNumberNoNumber",
                                {"hull", "LIB", "a.bmp", "4700", "b.bmp", "forty"}},
                      UsageCase{"NoKind", {"hulls", "LIB", "a.bmp", "4700"}},
                      UsageCase{"NumberNoNumber", {"hull", "LIB", "a.bmp", "forty"}},
                      UsageCase{"NumberNegative", {"hull", "LIB", "a.bmp", "-100"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
