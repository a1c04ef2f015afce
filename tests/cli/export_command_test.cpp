// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli export [--png] KIND FILE OUTDIR [ORDINAL...], run as a process.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "cli_process.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/png_file.h"
#include "picture_files.h"

namespace morvex {
namespace {

using testing::CliRun;
using testing::PictureEntry;
using testing::ScratchFolder;

// Runs the export command as a process over small libraries written into a scratch folder, then
// compares its exit code, its two output streams and the files in the output folder with what a
// case expects. Tables of cases drive most tests: a row gives the entries to write and the file
// names that should come out. Exit code 0 means that nothing was skipped, 1 that an entry, the
// library or the folder failed, 2 that the command line was wrong. The damage tests write a good
// library first and then patch single fields of it at computed offsets.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Builds the complete expected standard output, one "wrote" line a file in the order of the names.
// Callers compare it for equality, so the names must be in the order the command writes them; an
// empty list gives an empty string.
std::string wrote_lines(const std::filesystem::path& folder,
                        const std::vector<std::string>& names) {
    std::string lines;
    for (const std::string& name : names) {
        lines += "wrote " + (folder / name).string() + "\n";
    }
    return lines;
}

// The file names in the folder, sorted.
std::vector<std::string> files_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    // A directory iterator gives names in no fixed order, so they are sorted to be comparable with
    // a sorted list of expected names.
    std::sort(names.begin(), names.end());
    return names;
}

// The two lists run in parallel: files[i] is the file made from entries[i], and the test relies on
// this when it checks sizes by index.
struct ExportCase {
    std::string name;
    LibraryKind kind;
    // The four numbers of an entry are its width, height, group id and image id.
    std::vector<PictureEntry> entries;
    std::vector<std::string> files;  // in file order
};

// googletest finds this function by the parameter's type and prints a failing case by its name
// instead of its raw bytes.
void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

// Hull and map names hold the group id and the image id, ship names only the group id. Mission
// names follow the width: 510 gives BATTLE_ with the image id less 2000, 260 gives MISSION_ with
// the id less 1, and 100 gives sMISSION_ with the id less 1000. So 2005 becomes BATTLE_5, 6
// becomes MISSION_5 and 1003 becomes sMISSION_3.
const ExportCase kExportCases[] = {
    {"Hull",
     LibraryKind::Hull,
     {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}, {32, 32, 26001, 65500}},
     {"hull_26000_4700.bmp", "hull_26000_4800.bmp", "hull_26001_65500.bmp"}},
    {"Map",
     LibraryKind::Map,
     {{16, 16, 14800, 17500}, {16, 16, 14800, 0}},
     {"map_14800_17500.bmp", "map_14800_0.bmp"}},
    {"Ship",
     LibraryKind::Ship,
     {{180, 180, 20001, 1}, {180, 180, 20254, 1}, {180, 180, 20007, 1}},
     {"ship_20001.bmp", "ship_20254.bmp", "ship_20007.bmp"}},
    {"Mission",
     LibraryKind::Mission,
     {{510, 260, 15210, 2005},
      {260, 260, 15210, 6},
      {100, 75, 15210, 1003},
      {260, 260, 15210, 999},
      {100, 75, 15210, 1999},
      {510, 260, 15210, 2000}},
     {"BATTLE_5.bmp", "MISSION_5.bmp", "sMISSION_3.bmp", "MISSION_998.bmp", "sMISSION_999.bmp",
      "BATTLE_0.bmp"}},
};

// The file name Export PNG gives what Export BMP names file_name.
std::string png_name(const std::string& file_name) {
    // Cuts the last four characters, so the name must end in a three-letter extension with its
    // dot: ship_20001.bmp becomes ship_20001.png.
    return file_name.substr(0, file_name.size() - 4) + ".png";
}

// The parameter pairs a case with a flag, true for PNG and false for BMP, so each library is
// exported in both formats.
class CliExport : public ::testing::TestWithParam<std::tuple<ExportCase, bool>> {};

// With --png the same entries are written under the same names ending in ".png".
TEST_P(CliExport, WritesEveryEntryUnderTheWindowsFileName) {
    const auto& [c, png] = GetParam();
#ifndef MORVEX_HAVE_PNG
    // Reported as skipped rather than passed, so a build without the library does not seem to have
    // tested PNG.
    if (png) {
        GTEST_SKIP() << "built without libpng";
    }
#endif
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(c.kind, library, c.entries);
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);
    std::vector<std::string> files = c.files;
    if (png) {
        // Renames in place and keeps the order, so files[i] still belongs to entries[i].
        std::transform(files.begin(), files.end(), files.begin(), png_name);
    }

    std::vector<std::string> args = {"export", std::string(kind_name(c.kind)), library,
                                     out.string()};
    if (png) {
        // The option goes directly after the command word, before KIND, as the usage line has it.
        args.insert(args.begin() + 1, "--png");
    }
    const CliRun run = testing::run_cli(args, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Standard output follows the order of the entries in the library, while the folder listing is
    // sorted; that is why a sorted copy is made for the second comparison.
    EXPECT_EQ(run.out, wrote_lines(out, files));
    std::vector<std::string> expected = files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_in(out), expected);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = (out / files[i]).string();
        // For PNG only decoding and size are checked here; the checks of depth and palette below
        // apply to BMP alone.
        if (png) {
            const Result<RgbaImage> picture = parse_png(testing::read_bytes(path));
            ASSERT_TRUE(picture.ok()) << picture.error();
            EXPECT_EQ(picture->width, c.entries[i].width);
            EXPECT_EQ(picture->height, c.entries[i].height);
            continue;
        }
        const Result<BmpFile> bmp = read_bmp_file(path);
        ASSERT_TRUE(bmp.ok()) << bmp.error();
        EXPECT_EQ(bmp->bits_per_pixel, 8);
        EXPECT_EQ(bmp->width, c.entries[i].width);
        EXPECT_EQ(bmp->height, c.entries[i].height);
        ASSERT_TRUE(bmp->bitmap.has_value());
        // The palette has all 256 entries, the full number for 8 bits a pixel.
        EXPECT_EQ(bmp->bitmap->palette.size(), 256u);
    }
}

// Four cases times two formats make eight tests, with names such as HullBmp and HullPng.
INSTANTIATE_TEST_SUITE_P(Kinds, CliExport,
                         ::testing::Combine(::testing::ValuesIn(kExportCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) ? "Png" : "Bmp");
                         });

// The generated game folder's libraries export as well, every picture of each.
struct DemoCase {
    std::string kind;
    std::string library;
    // The number of files expected in the output folder, which is the number of entries too, since
    // none may be skipped.
    std::size_t pictures;
    std::string first_file;
};

class CliExportDemo : public ::testing::TestWithParam<DemoCase> {};

TEST_P(CliExportDemo, WritesEveryPictureOfTheDemoLibrary) {
    const DemoCase& c = GetParam();
    ScratchFolder folder;
    const std::string game = folder.file("game");
    // The libraries to export come from this run, so the test stops if it fails.
    ASSERT_EQ(testing::run_cli({"demo-game", game}, folder.path()).exit_code, 0);
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);
    const CliRun run = testing::run_cli(
        {"export", c.kind, (std::filesystem::path(game) / "Resdata" / c.library).string(),
         out.string()},
        folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // These libraries are too large to list, so the test checks the number of files and the first
    // line of output only.
    EXPECT_EQ(files_in(out).size(), c.pictures);
    // Takes the output up to and including its first newline. With no newline at all, npos + 1
    // wraps round to 0, and the empty string that results fails the comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), wrote_lines(out, {c.first_file}));
}

// Tests are named after the library without its extension, not after the kind: two rows are of
// kind ship, and test names must be unique and without a dot.
INSTANTIATE_TEST_SUITE_P(
    Libraries, CliExportDemo,
    ::testing::Values(DemoCase{"hull", "HULLDEMO.DAT", 46, "hull_26000_100.bmp"},
                      DemoCase{"map", "MAPDEMO.DAT", 174, "map_14800_100.bmp"},
                      DemoCase{"ship", "SHIPDEMO.DAT", 24, "ship_20001.bmp"},
                      DemoCase{"ship", "SHIPOLD.DAT", 12, "ship_20101.bmp"},
                      DemoCase{"mission", "MISSDEMO.DAT", 32, "BATTLE_0.bmp"}),
    [](const auto& info) { return info.param.library.substr(0, info.param.library.find('.')); });

// Ordinals choose entries; the files come in file order whatever order the ordinals have.
struct OrdinalCase {
    std::string name;
    std::vector<std::string> ordinals;
    std::vector<std::string> files;
    // 1 as soon as one ordinal names no entry, even though the others are exported.
    int exit_code;
    std::vector<std::string> skipped;  // what err names, one part a skipped entry
};

void PrintTo(const OrdinalCase& c, std::ostream* os) {
    *os << c.name;
}

class CliExportOrdinals : public ::testing::TestWithParam<OrdinalCase> {};

TEST_P(CliExportOrdinals, ExportsOnlyTheChosenEntries) {
    const OrdinalCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("MISSION.DAT");
    // One entry of each mission width, so an ordinal is recognised by its file name: 1 is
    // BATTLE_3, 2 is MISSION_7 and 3 is sMISSION_11.
    testing::write_library(LibraryKind::Mission, library,
                           {{510, 260, 15210, 2003}, {260, 260, 15210, 8}, {100, 75, 15210, 1011}});
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);
    std::vector<std::string> args = {"export", "mission", library, out.string()};
    args.insert(args.end(), c.ordinals.begin(), c.ordinals.end());

    const CliRun run = testing::run_cli(args, folder.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.out, wrote_lines(out, c.files));
    std::vector<std::string> expected = c.files;
    std::sort(expected.begin(), expected.end());
    // The folder is listed as well, so a file written without a "wrote" line would be noticed.
    EXPECT_EQ(files_in(out), expected);
    for (const std::string& part : c.skipped) {
        EXPECT_TRUE(contains(run.err, part)) << run.err;
    }
    // A case that skips nothing must leave standard error empty; otherwise only the listed parts
    // are looked for.
    if (c.skipped.empty()) {
        EXPECT_EQ(run.err, "");
    }
}

// "3", "1" still gives entry 1 first, and "2", "2" writes its file once. In PastTheLast the
// library has 3 entries, so 4 and 9 are each reported while entry 1 is written all the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExportOrdinals,
    ::testing::Values(OrdinalCase{"One", {"2"}, {"MISSION_7.bmp"}, 0, {}},
                      OrdinalCase{
                          "TwoOutOfOrder", {"3", "1"}, {"BATTLE_3.bmp", "sMISSION_11.bmp"}, 0, {}},
                      OrdinalCase{"Repeated", {"2", "2"}, {"MISSION_7.bmp"}, 0, {}},
                      OrdinalCase{"PastTheLast",
                                  {"1", "4", "9"},
                                  {"BATTLE_3.bmp"},
                                  1,
                                  {"skipped entry 4: no such entry", "holds 3 image entries",
                                   "skipped entry 9: no such entry"}}),
    [](const auto& info) { return info.param.name; });

// Entries the window would not save are skipped with the reason; the others are written.
struct SkipCase {
    std::string name;
    LibraryKind kind;
    std::vector<PictureEntry> entries;
    // Names of the files that are still written, in file order; their number is also the number of
    // files the folder may hold.
    std::vector<std::string> files;
    std::string reason;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}

class CliExportSkips : public ::testing::TestWithParam<SkipCase> {};

// The test looks for "skipped entry 2", so each row of the table must have its bad entry in second
// place.
TEST_P(CliExportSkips, NamesTheSkippedEntryAndExits1) {
    const SkipCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(c.kind, library, c.entries);
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);

    const CliRun run = testing::run_cli(
        {"export", std::string(kind_name(c.kind)), library, out.string()}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, wrote_lines(out, c.files));
    EXPECT_EQ(files_in(out).size(), c.files.size());
    EXPECT_TRUE(contains(run.err, "skipped entry 2")) << run.err;
    EXPECT_TRUE(contains(run.err, c.reason)) << run.err;
    // One newline means one message, so a second complaint about the same entry or about a good
    // one fails the test.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// A fifth value of true on an entry makes it one that does not decode. The rows cover three
// reasons for a skip: data that does not decode, a mission width without a name, and a file name
// already taken by an earlier entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExportSkips,
    ::testing::Values(
        SkipCase{"ShipWithoutFinalZero",
                 LibraryKind::Ship,
                 {{180, 180, 20001, 1}, {180, 180, 20002, 1, true}, {180, 180, 20003, 1}},
                 {"ship_20001.bmp", "ship_20003.bmp"},
                 "did not decode"},
        SkipCase{"MissionWithoutFinalZero",
                 LibraryKind::Mission,
                 {{260, 260, 15210, 1}, {100, 75, 15210, 1000, true}},
                 {"MISSION_0.bmp"},
                 "did not decode"},
        SkipCase{"MissionOfAnotherWidth",
                 LibraryKind::Mission,
                 {{260, 260, 15210, 1}, {300, 300, 15210, 2}, {510, 260, 15210, 2001}},
                 {"MISSION_0.bmp", "BATTLE_1.bmp"},
                 "width 300 is none of 510, 260 and 100"},
        // A library holding a number twice: the first entry keeps the name.
        SkipCase{"HullNumberTwice",
                 LibraryKind::Hull,
                 {{32, 32, 26000, 4700}, {32, 32, 26000, 4700}, {32, 32, 26000, 4800}},
                 {"hull_26000_4700.bmp", "hull_26000_4800.bmp"},
                 "entries 1 and 2 share the name hull_26000_4700.bmp"},
        SkipCase{"ShipGroupTwice",
                 LibraryKind::Ship,
                 {{180, 180, 20009, 1}, {180, 180, 20009, 1}},
                 {"ship_20009.bmp"},
                 "entries 1 and 2 share the name ship_20009.bmp"}),
    [](const auto& info) { return info.param.name; });

// An entry that does not decode takes no name: its twin after it is written, as the window
// writes it.
TEST(CliExportSharedName, AnEntryThatDoesNotDecodeLeavesItsNameToItsTwin) {
    ScratchFolder folder;
    const std::string library = folder.file("SHIP.DAT");
    // Both entries would be called ship_20009.bmp and the first does not decode. If a name were
    // taken before decoding, the second would be refused as a duplicate and no file would be
    // written.
    testing::write_library(LibraryKind::Ship, library,
                           {{180, 180, 20009, 1, true}, {180, 180, 20009, 1}});
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);

    const CliRun run = testing::run_cli({"export", "ship", library, out.string()}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, wrote_lines(out, {"ship_20009.bmp"}));
    EXPECT_TRUE(contains(run.err, "skipped entry 1 (group id 20009, image id 1): did not decode"))
        << run.err;
    // Only the first entry is reported; a second line would mean that its twin was refused too.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// OUTDIR is made with the folders above it, as `mkdir -p` makes them.
TEST(CliExportFolder, AMissingOutputFolderIsMadeAndTheFilesWritten) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}});
    // Two levels are missing and, unlike in the other tests, the test does not create the folder
    // itself.
    const std::filesystem::path out = folder.path() / "missing" / "below";

    const CliRun run = testing::run_cli({"export", "hull", library, out.string()}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> names = {"hull_26000_4700.bmp", "hull_26000_4800.bmp"};
    // The two names are already in sorted order, so one list serves both for the output and for
    // the folder listing.
    EXPECT_EQ(run.out, wrote_lines(out, names));
    EXPECT_EQ(files_in(out), names);
}

// An output folder that cannot be made is told once, not once for every entry.
struct UnmadeFolderCase {
    std::string name;
    std::string outdir;  // below the scratch folder, where "file" is a file
};

void PrintTo(const UnmadeFolderCase& c, std::ostream* os) {
    *os << c.name;
}

class CliExportUnmadeFolder : public ::testing::TestWithParam<UnmadeFolderCase> {};

// The library has three good entries, so a command that went on after the folder failed would
// complain three times; exactly one line is allowed.
TEST_P(CliExportUnmadeFolder, IsToldInOneLineAndNothingIsWritten) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}, {32, 32, 26000, 4900}});
    // Three known bytes, read again at the end to show that the command neither replaced nor
    // changed the file that stood in its way.
    testing::write_bytes(folder.file("file"), testing::Bytes{1, 2, 3});
    const std::string out = (folder.path() / GetParam().outdir).string();

    const CliRun run = testing::run_cli({"export", "hull", library, out}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    const std::string start = "export: Cannot create the folder " + out + ": ";
    // Tests that the message starts with this text; an output shorter than it also fails.
    EXPECT_EQ(run.err.compare(0, start.size(), start), 0) << run.err;
    // The final newline accounts for one character, so more than one must follow the colon and
    // space for there to be a reason.
    EXPECT_GT(run.err.size(), start.size() + 1) << run.err;  // the reason
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(testing::read_bytes(folder.file("file")), (testing::Bytes{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Folders, CliExportUnmadeFolder,
                         ::testing::Values(UnmadeFolderCase{"AFile", "file"},
                                           UnmadeFolderCase{"BelowAFile", "file/out"}),
                         [](const auto& info) { return info.param.name; });

TEST(CliExportFailure, ADamagedEntryStopsTheWalkAndTheRestAreSkipped) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}, {32, 32, 26000, 4900}});
    // The second entry's block length now runs past the end of the file.
    testing::Bytes bytes = testing::read_bytes(library);
    // Start of the second image entry: behind the file header, the single group record (the
    // entries share group 26000), the first entry's record and the 12 + 2048 bytes that follow
    // that record. It holds only for a first entry of this size and must change with it.
    const std::size_t second = kHeaderSize + kGroupRecordSize + kImageRecordSize + 3 * 4 + 2048;
    // The walk needs this length to find the next entry, so a false one also puts the intact third
    // entry out of reach.
    write_u32(&bytes[second + 14], 0x7FFFFFF0u);
    testing::write_bytes(library, bytes);
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);

    const CliRun run = testing::run_cli({"export", "hull", library, out.string()}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    // The entry before the damage is still exported: what was read up to there is used, not thrown
    // away.
    EXPECT_EQ(run.out, wrote_lines(out, {"hull_26000_4700.bmp"}));
    // The damaged entry and the one after it, in one line with the reason.
    EXPECT_TRUE(contains(run.err, "skipped entries 2 to 3: not reached: image entry 2")) << run.err;
    EXPECT_TRUE(contains(run.err, "runs past the end of the file")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// A header that claims far more entries than the file holds: the ones past its end are told
// in one line, not one line each.
TEST(CliExportFailure, EntriesPastTheEndOfTheFileAreToldInOneLine) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}});
    testing::Bytes bytes = testing::read_bytes(library);
    // Raises the entry count in the header to the highest a 16-bit field can hold, while the two
    // real entries stay whole. The missing ones are therefore 3 to 65535.
    write_u16(&bytes[12], 65535);
    testing::write_bytes(library, bytes);
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);

    const CliRun run = testing::run_cli({"export", "hull", library, out.string()}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, wrote_lines(out, {"hull_26000_4700.bmp", "hull_26000_4800.bmp"}));
    // Compared as a whole: 65533 missing entries give this one line and nothing else.
    EXPECT_EQ(run.err, "export: entries 3 to 65535 lie past the end of the file\n");
}

TEST(CliExportFailure, AnEntryOfNoPossibleSizeIsSkipped) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}, {32, 32, 26000, 4900}});
    // The second entry's width (the one the readers use) becomes 0.
    testing::Bytes bytes = testing::read_bytes(library);
    // Start of the second entry, found as in the test of the damaged block length, from the same
    // 32 x 32 first entry.
    const std::size_t second = kHeaderSize + kGroupRecordSize + kImageRecordSize + 3 * 4 + 2048;
    // The block length stays right, so the walk can step over this entry and the third is still
    // exported, unlike after a damaged length.
    write_u32(&bytes[second + 34], 0);
    testing::write_bytes(library, bytes);
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);

    const CliRun run = testing::run_cli({"export", "hull", library, out.string()}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, wrote_lines(out, {"hull_26000_4700.bmp", "hull_26000_4900.bmp"}));
    // The width in the message is the patched 0 and the height the untouched 32. The ids are still
    // readable, so the entry is named by them.
    EXPECT_EQ(run.err,
              "export: skipped entry 2 (group id 26000, image id 4800): did not decode: 0 x 32 is "
              "no size a picture can have\n");
}

// Data the kind's own decoder would take, under an image format nobody reads: skipped, in BMP
// and in PNG alike.
TEST(CliExportFailure, AnEntryOfAnUnknownFormatIsNeverDecodedAsTheKindsOwn) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}});
    testing::Bytes bytes = testing::read_bytes(library);
    const std::size_t second = kHeaderSize + kGroupRecordSize + kImageRecordSize + 3 * 4 + 2048;
    // The record holds the format in two places, 16 bits at its start and 32 bits at offset 50.
    // Both are set to 30 so that they agree and no reader finds the old format in the other one.
    write_u16(&bytes[second], 30);
    write_u32(&bytes[second + 50], 30);
    testing::write_bytes(library, bytes);

    // The same damaged library is exported in both formats, each into a folder of its own, so
    // files of the first pass cannot affect the check of the second.
    for (const bool png : {false, true}) {
        SCOPED_TRACE(png ? "PNG" : "BMP");
#ifndef MORVEX_HAVE_PNG
        if (png) {
            continue;  // a build without libpng writes no PNG file at all
        }
#endif
        const std::filesystem::path out = folder.path() / (png ? "png" : "bmp");
        std::filesystem::create_directory(out);
        std::vector<std::string> args = {"export", "hull", library, out.string()};
        if (png) {
            args.insert(args.begin() + 1, "--png");
        }
        const CliRun run = testing::run_cli(args, folder.path());
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_FALSE(
            std::filesystem::exists(out / (png ? "hull_26000_4800.png" : "hull_26000_4800.bmp")));
        // The message is the same for BMP and PNG, so the format is refused in the same way on
        // both paths. Only the changed entry is named; the first gives no complaint.
        EXPECT_EQ(run.err,
                  "export: skipped entry 2 (group id 26000, image id 4800): did not decode: its "
                  "image format 30 is none the program decodes\n");
    }
}

struct LibraryFailure {
    std::string name;
    // The kind the command is asked to export, which need not be the kind of the library written.
    std::string kind;
    std::string made;  // kind of library written, "" for a text file, "missing" for none
};

void PrintTo(const LibraryFailure& c, std::ostream* os) {
    *os << c.name;
}

class CliExportLibraryFailure : public ::testing::TestWithParam<LibraryFailure> {};

// The three ways to have no usable library: no file, a file that is no library, and a library of
// another kind. Each ends with 1 and not 2, because the command line itself is correct.
TEST_P(CliExportLibraryFailure, ExitsWith1NamingTheFile) {
    const LibraryFailure& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    if (c.made.empty()) {
        // 200 equal bytes of text stand for a file that is no library.
        testing::write_bytes(library, testing::Bytes(200, 'x'));
    } else if (c.made != "missing") {
        // The name is looked up and dereferenced without a check, so a row must use a valid kind
        // name here. No entries are needed, since the kind alone has to be refused.
        testing::write_library(*kind_from_name(c.made), library, {});
    }
    const CliRun run =
        testing::run_cli({"export", c.kind, library, folder.path().string()}, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    // The path must appear in the message, so that the user can tell which file failed.
    EXPECT_TRUE(contains(run.err, library)) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliExportLibraryFailure,
                         ::testing::Values(LibraryFailure{"Missing", "hull", "missing"},
                                           LibraryFailure{"NotALibrary", "ship", ""},
                                           LibraryFailure{"AnotherKind", "ship", "mission"}),
                         [](const auto& info) { return info.param.name; });

// No entries means nothing to skip, so this is a success and not a failure. The scratch folder
// itself serves as the output folder.
TEST(CliExport, AnEmptyLibraryWritesNothingAndSucceeds) {
    ScratchFolder folder;
    const std::string library = folder.file("MAP.DAT");
    testing::write_library(LibraryKind::Map, library, {});
    const CliRun run =
        testing::run_cli({"export", "map", library, folder.path().string()}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

struct UsageCase {
    std::string name;
    std::vector<std::string> args;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class CliExportUsage : public ::testing::TestWithParam<UsageCase> {};

// No library is written for these cases. A missing file would give exit code 1, so the 2 shows
// that the arguments are judged before the file is opened.
TEST_P(CliExportUsage, ExitsWith2AndShowsTheUsage) {
    ScratchFolder folder;
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliRun run = testing::run_cli(args, folder.path());
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, "usage: morvex-cli export [--png] KIND FILE OUTDIR [ORDINAL...]"))
        << run.err;
    // The scratch folder must still be empty: a wrong command line may not even create the output
    // folder.
    EXPECT_TRUE(folder.names().empty());
}

// Ordinals count from 1, so 0 is refused, as are a negative number and a word, even after a good
// ordinal. In PngNoKind the file name slides into the place of KIND and is no kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliExportUsage,
    ::testing::Values(UsageCase{"Nothing", {}}, UsageCase{"NoFolder", {"hull", "LIB.DAT"}},
                      UsageCase{"NoKind", {"picture", "LIB.DAT", "out"}},
                      UsageCase{"OrdinalZero", {"hull", "LIB.DAT", "out", "0"}},
                      UsageCase{"OrdinalNoNumber", {"hull", "LIB.DAT", "out", "1", "two"}},
                      UsageCase{"OrdinalNegative", {"hull", "LIB.DAT", "out", "-1"}},
                      UsageCase{"PngNoFolder", {"--png", "hull", "LIB.DAT"}},
                      UsageCase{"PngNoKind", {"--png", "LIB.DAT", "out", "1"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
