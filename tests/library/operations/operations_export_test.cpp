// SPDX-License-Identifier: GPL-3.0-or-later
// Export as the library windows and morvex-cli share it: which entries are written, under
// which names, and why the others are not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "library/operations/picture_export.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/png_file.h"
#include "tests/cli/picture_files.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::PictureEntry;
using testing::ScratchFolder;

// The file names and states of the outcome's entries, as "name:state" in file order.
std::vector<std::string> fates(const ExportOutcome& outcome) {
    // Indexed by the number of the ExportState, so the order must follow that enum, and a new
    // state needs its word here or the lookup runs past the end.
    static const char* const kStates[] = {"written",   "no-name", "unreadable",
                                          "undecoded", "shared",  "unwritten"};
    std::vector<std::string> out;
    for (const ExportedEntry& e : outcome.entries) {
        // An entry without a name has an empty file_name, so it reads ":no-name".
        out.push_back(e.file_name + ":" + kStates[int(e.state)]);
    }
    return out;
}

// The fates of a BMP export as a PNG export gives them: the same names ending in ".png".
std::vector<std::string> as_png(std::vector<std::string> fates) {
    for (std::string& fate : fates) {
        // The colon is part of the search so that only an ending right before the state matches,
        // and only the four characters ahead of it are replaced: "ship_20001.bmp:written" becomes
        // "ship_20001.png:written". A fate without a file name, such as ":no-name", passes
        // unchanged.
        if (const std::size_t bmp = fate.find(".bmp:"); bmp != std::string::npos) {
            fate.replace(bmp, 4, ".png");
        }
    }
    return fates;
}

// Copies the folder into the returned function, which export_pictures calls later for each path it
// needs. The folder need not exist, and one test below relies on that to make writing fail.
ExportPath into(const std::filesystem::path& folder) {
    return [folder](const std::string& name) { return (folder / name).string(); };
}

// True when the file reads back as a picture of its type.
bool reads_back(const std::string& path, ExportFileType type) {
    // Tells only that the file parses, not that its pixels are right.
    if (type == ExportFileType::Bmp) {
        return read_bmp_file(path).ok();
    }
    return parse_png(testing::read_bytes(path)).ok();
}

// One library to export and what should become of each of its entries, written for BMP; the PNG
// run derives its list with as_png.
struct ExportCase {
    std::string name;
    LibraryKind kind;
    // Each is width, height, group id and image id. A fifth value of true goes with the entries
    // that the cases expect to be undecoded.
    std::vector<PictureEntry> entries;
    std::vector<std::string> fates;  // file order, as Export BMP names them
};

// Names the case in failure messages, where GoogleTest would otherwise print the bytes of the
// struct.
void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

// Combine supplies the tuple, so each library is exported once as BMP and once as PNG.
class ExportPictures : public ::testing::TestWithParam<std::tuple<ExportCase, ExportFileType>> {};

// Export BMP and Export PNG take the same entries under the same names, but for the ending.
TEST_P(ExportPictures, WritesEveryEntryThatDecodesUnderItsOwnName) {
    const auto& [c, type] = GetParam();
#ifndef MORVEX_HAVE_PNG
    // Only the PNG run of a case is skipped; its BMP run goes on without libpng.
    if (type == ExportFileType::Png) {
        GTEST_SKIP() << "built without libpng";
    }
#endif
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(c.kind, library, c.entries);
    // Exports go to a folder apart from the library, so that the listing below holds exported
    // files only.
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);

    const Result<ExportOutcome> outcome =
        export_pictures(c.kind, library, ExportSelection::everything(), into(out), type);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // The order matters as well as the content: fates must come in the order of the entries in the
    // file.
    EXPECT_EQ(fates(*outcome), type == ExportFileType::Png ? as_png(c.fates) : c.fates);
    EXPECT_TRUE(outcome->unreached.empty());
    // Counts the entries in the library, also those that were not written, such as the 300 by 300
    // mission picture.
    EXPECT_EQ(outcome->image_count, int(c.entries.size()));
    // The folder holds exactly the files written, each a file of the type that reads back.
    std::vector<std::string> written;
    for (const ExportedEntry& e : outcome->entries) {
        if (e.state == ExportState::Written) {
            written.push_back(e.file_name);
            EXPECT_EQ(e.path, (out / e.file_name).string());
            EXPECT_TRUE(reads_back(e.path, type)) << e.path;
        }
    }
    // Directory iteration has no set order, so both lists are sorted before they are compared.
    std::sort(written.begin(), written.end());
    std::vector<std::string> present;
    for (const auto& f : std::filesystem::directory_iterator(out)) {
        present.push_back(f.path().filename().string());
    }
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, written);
    // An export is complete exactly when each entry was written. The Ship case writes one of two,
    // so both sides are false there.
    EXPECT_EQ(outcome->complete(), outcome->written() == int(c.entries.size()));
}

// Expected names depend on the kind. Ship files carry only the group id; hull and map files carry
// both ids. Mission files go by width: 2003 at 510 wide is BATTLE_3, 8 at 260 wide is MISSION_7,
// 1004 at 100 wide is sMISSION_4, and 300 by 300 fits no name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportPictures,
    ::testing::Combine(
        ::testing::Values(
            ExportCase{"Hull",
                       LibraryKind::Hull,
                       {{32, 32, 26000, 4700}, {32, 32, 26001, 65500}},
                       {"hull_26000_4700.bmp:written", "hull_26001_65500.bmp:written"}},
            ExportCase{
                "Map", LibraryKind::Map, {{16, 16, 14800, 300}}, {"map_14800_300.bmp:written"}},
            ExportCase{"Ship",
                       LibraryKind::Ship,
                       {{180, 180, 20001, 1}, {180, 180, 20002, 1, true}},
                       {"ship_20001.bmp:written", "ship_20002.bmp:undecoded"}},
            ExportCase{"MissionByWidth",
                       LibraryKind::Mission,
                       {{510, 260, 15210, 2003},
                        {260, 260, 15210, 8},
                        {100, 75, 15210, 1004},
                        {300, 300, 15210, 9}},
                       {"BATTLE_3.bmp:written", "MISSION_7.bmp:written", "sMISSION_4.bmp:written",
                        ":no-name"}},
            // The first entry that decodes keeps a name; the others are reported, never
            // written over it.
            ExportCase{"HullNumberTwice",
                       LibraryKind::Hull,
                       {{32, 32, 26000, 4700}, {32, 32, 26000, 4700}, {32, 32, 26000, 4700}},
                       {"hull_26000_4700.bmp:written", "hull_26000_4700.bmp:shared",
                        "hull_26000_4700.bmp:shared"}},
            // An entry that does not decode takes no name: its twin after it is written.
            ExportCase{"ShipUndecodedTwin",
                       LibraryKind::Ship,
                       {{180, 180, 20009, 1, true}, {180, 180, 20009, 1}},
                       {"ship_20009.bmp:undecoded", "ship_20009.bmp:written"}}),
        ::testing::Values(ExportFileType::Bmp, ExportFileType::Png)),
    [](const auto& info) {
        // Adds the file type, since the two runs of a case would otherwise have the same test
        // name.
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) == ExportFileType::Png ? "Png" : "Bmp");
    });

TEST(ExportPictures, ASharedNameNamesTheEntryWrittenUnderIt) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 100}, {32, 32, 26000, 4700}, {32, 32, 26000, 4700}});
    // No file type is passed, so the default applies, which gives .bmp files.
    const Result<ExportOutcome> outcome = export_pictures(
        LibraryKind::Hull, library, ExportSelection::everything(), into(folder.path()));
    ASSERT_TRUE(outcome.ok());
    ASSERT_EQ(outcome->entries.size(), 3u);
    EXPECT_EQ(outcome->entries[2].state, ExportState::SharedName);
    // name_holder counts entries from 1, while the vector index starts at 0. The third entry,
    // index 2, shares its name with the second, so the holder is 2. The unrelated first entry
    // keeps a holder that is simply the first in the file from passing.
    EXPECT_EQ(outcome->entries[2].name_holder, 2);
    EXPECT_FALSE(outcome->complete());
}

TEST(ExportPictures, TakesOnlyTheSelectedEntriesAndNamesThoseNotReached) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 100}, {32, 32, 26000, 200}, {32, 32, 26000, 300}});
    // Selected numbers count from 1: 2 is the entry with image id 200, while 5 and 6 lie past the
    // end of a library of three.
    const Result<ExportOutcome> outcome = export_pictures(
        LibraryKind::Hull, library, ExportSelection::of({2, 5, 6}), into(folder.path()));
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(fates(*outcome), std::vector<std::string>{"hull_26000_200.bmp:written"});
    EXPECT_EQ(outcome->unreached, (std::vector<int>{5, 6}));
    // All three entries are walked although only one is exported; walked counts entries read, not
    // entries selected.
    EXPECT_EQ(outcome->walked, 3);
    // A selected number that the library does not hold makes the export incomplete, even though
    // each entry it found was written.
    EXPECT_FALSE(outcome->complete());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"HULL.DAT", "hull_26000_200.bmp"}));
}

TEST(ExportPictures, AnEmptySelectionWritesNothing) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library, {{32, 32, 26000, 100}});
    // Counts how often a path is asked for, which shows that an empty selection does not even
    // reach the point of naming a file.
    int asked = 0;
    const Result<ExportOutcome> outcome = export_pictures(
        LibraryKind::Hull, library, ExportSelection::of({}), [&](const std::string& name) {
            ++asked;
            return folder.file(name);
        });
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome->entries.empty());
    // With nothing selected there is nothing left undone, so the export counts as complete.
    EXPECT_TRUE(outcome->complete());
    EXPECT_EQ(asked, 0);
}

TEST(ExportPictures, EntriesAfterADamagedOneAreNotReached) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 100}, {32, 32, 26000, 200}, {32, 32, 26000, 300}});
    // Cut the file inside the second entry.
    Bytes bytes = testing::read_bytes(library);
    // The first entry follows the header and one group record. This holds because the three
    // entries share group 26000; a second group would move it.
    const std::size_t first = kHeaderSize + kGroupRecordSize;
    // The four-byte data size sits at offset 14 of the entry's 18-byte record, with the data
    // behind it. If the size were 500, the second entry would start at first + 518 and the file
    // would now end at first + 548, 30 bytes into it.
    bytes.resize(first + 18 + read_u32(&bytes[first + 14]) + 30);
    testing::write_bytes(library, bytes);

    const Result<ExportOutcome> outcome = export_pictures(
        LibraryKind::Hull, library, ExportSelection::everything(), into(folder.path()));
    // Damage partway through is not a failed run: what could be read before it is still exported.
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(fates(*outcome), std::vector<std::string>{"hull_26000_100.bmp:written"});
    // Both the cut entry and the intact one behind it are listed, since the walk cannot get past
    // the damage to find where the next entry starts.
    EXPECT_EQ(outcome->unreached, (std::vector<int>{2, 3}));
    EXPECT_EQ(outcome->walked, 1);
    EXPECT_NE(outcome->stopped_because, "");
}

TEST(ExportPictures, AFileThatCannotBeWrittenIsReportedWithItsPath) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library, {{32, 32, 26000, 100}});
    // This folder is deliberately not created, so the file cannot be opened for writing.
    const std::filesystem::path missing = folder.path() / "missing";
    const Result<ExportOutcome> outcome =
        export_pictures(LibraryKind::Hull, library, ExportSelection::everything(), into(missing));
    ASSERT_TRUE(outcome.ok());
    ASSERT_EQ(outcome->entries.size(), 1u);
    EXPECT_EQ(outcome->entries[0].state, ExportState::Unwritten);
    // The path is filled in although no file came of it, so a message can say where writing
    // failed.
    EXPECT_EQ(outcome->entries[0].path, (missing / "hull_26000_100.bmp").string());
    EXPECT_NE(outcome->entries[0].error, "");
}

// Progress is told after each selected entry; a stop after the second puts exactly the two
// files written in place, whole, and nothing else.
TEST(ExportPictures, AStoppedExportLeavesOnlyWholeFiles) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 100},
                            {32, 32, 26000, 200},
                            {32, 32, 26000, 300},
                            {32, 32, 26000, 400},
                            {32, 32, 26000, 500}});
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);
    // Holds each pair of done and total passed to the progress function, in order.
    std::vector<std::pair<int, int>> told;
    const Result<ExportOutcome> outcome =
        export_pictures(LibraryKind::Hull, library, ExportSelection::everything(), into(out),
                        ExportFileType::Bmp, [&](int done, int total) {
                            told.emplace_back(done, total);
                            // Returning false asks for the stop: the first call sees 1 < 2 and
                            // goes on, the second sees 2 < 2 and ends the export.
                            return done < 2;
                        });
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_TRUE(outcome->stopped);
    // The total is the five selected entries from the first call on, and no call follows the one
    // that asked to stop.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}}));
    EXPECT_EQ(fates(*outcome), (std::vector<std::string>{"hull_26000_100.bmp:written",
                                                         "hull_26000_200.bmp:written"}));
    // The three entries after the stop appear neither here nor among the fates. Unreached is for
    // entries the library could not supply; a stop is told by the stopped flag alone.
    EXPECT_TRUE(outcome->unreached.empty());
    EXPECT_EQ(outcome->written(), 2);
    std::vector<std::string> present;
    for (const auto& f : std::filesystem::directory_iterator(out)) {
        present.push_back(f.path().filename().string());
        // Each file must parse as a BMP, so a half-written one would be caught here even if its
        // name were right.
        EXPECT_TRUE(read_bmp_file(f.path().string()).ok()) << f.path();
    }
    std::sort(present.begin(), present.end());
    EXPECT_EQ(present, (std::vector<std::string>{"hull_26000_100.bmp", "hull_26000_200.bmp"}));
}

// An export into a folder that already holds 2,000 other files leaves them as they were, and
// replaces an older export of the same name.
TEST(ExportPictures, OtherFilesInTheFolderAreLeftAsTheyWere) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library,
                           {{32, 32, 26000, 100}, {32, 32, 26000, 200}});
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);
    // Each file gets its number as two bytes, low byte first, so 300 is stored as 44, 1. No two
    // files are alike, and a mix-up between them would be noticed.
    for (int i = 0; i < 2000; ++i) {
        testing::write_bytes((out / ("other_" + std::to_string(i) + ".bmp")).string(),
                             Bytes{std::uint8_t(i), std::uint8_t(i >> 8)});
    }
    // Three bytes that are no BMP stand in for the older export, so reading this file back
    // successfully below proves that it was replaced.
    testing::write_bytes((out / "hull_26000_200.bmp").string(), Bytes{1, 2, 3});
    const Result<ExportOutcome> outcome =
        export_pictures(LibraryKind::Hull, library, ExportSelection::everything(), into(out));
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_TRUE(outcome->complete());
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(testing::read_bytes((out / ("other_" + std::to_string(i) + ".bmp")).string()),
                  (Bytes{std::uint8_t(i), std::uint8_t(i >> 8)}))
            << i;
    }
    EXPECT_TRUE(read_bmp_file((out / "hull_26000_100.bmp").string()).ok());
    EXPECT_TRUE(read_bmp_file((out / "hull_26000_200.bmp").string()).ok());
    // The 2,000 other files plus the two exports. The replaced file adds none, and a leftover
    // temporary file would make the count too high.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                            std::filesystem::directory_iterator()),
              2002);
}

// Trouble with a single entry leaves the outcome ok, as the tests above show. A library that
// cannot be opened has no entries to report on, so here the result itself carries the error.
TEST(ExportPictures, ALibraryThatCannotBeOpenedFails) {
    ScratchFolder folder;
    const Result<ExportOutcome> outcome =
        export_pictures(LibraryKind::Hull, folder.file("NONE.DAT"), ExportSelection::everything(),
                        into(folder.path()));
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error(), "");
}

}  // namespace
}  // namespace morvex
