// SPDX-License-Identifier: GPL-3.0-or-later
// The synthetic game folder: what it holds and that the programs accept it.
#include "demo/demo_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game_data/craft_names.h"
#include "game_data/game_executable.h"
#include "game_data/image_search.h"
#include "library/container/container.h"
#include "library/kinds/craft_categories.h"
#include "library/picture_files/bmp_file.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

namespace demo = morvex::demo;
using testing::Bytes;
using testing::read_bytes;
using testing::ScratchFolder;

// The suite has the demo writer fill a scratch folder, then opens the result with the same readers
// the programs use: library entries, executable tables, craft names, image search and bitmap.
// Expected values come mostly from the constants and craft functions of the demo code, so a change
// there moves both sides, while literal numbers pin the game's own forms. The folder is shared by
// the tests of a suite, so a test must leave it as it is and write anything of its own beside it.
// Relative paths may hold backslashes and are turned to forward slashes before use.
std::string native(std::string_view relative) {
    std::string path(relative);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A missing file gives a marker text instead of a failed read, so a comparison fails with a
// message that shows the cause. The bytes are not converted, so each CR stays visible to the
// tests.
std::string text_of(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) {
        return "<missing>";
    }
    const Bytes bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The text split at each '\n' (a last, empty piece after a final '\n' too).
std::vector<std::string> split(const std::string& text, char at) {
    // Starting with one empty piece keeps back() valid from the first character on, and an empty
    // text gives one empty piece instead of none.
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == at) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Mainly removes the CR that is left at the end of a line after splitting at the line feed. A text
// of blanks only gives an empty string; without that early return, substr would throw on npos.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Every file below a folder, by its relative path.
std::map<std::string, Bytes> folder_contents(const std::filesystem::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            // Relative names with forward slashes let two folders in different places be compared
            // by key. Folders themselves are not entered, so an empty one goes unnoticed.
            files[std::filesystem::relative(e.path(), folder).generic_string()] =
                read_bytes(e.path().string());
        }
    }
    return files;
}

// One demo game folder for the whole suite, written once.
class DemoGameTest : public ::testing::Test {
  protected:
    // GoogleTest calls this once for each suite, and every fixture derived from this one is a
    // suite of its own. They share the same static members, so each suite writes the game anew and
    // its teardown must free the folder before the next one starts.
    static void SetUpTestSuite() {
        dir_ = new ScratchFolder;
        // Appending an empty part leaves a separator at the end, which is why the tests can write
        // game_ + "resdata.txt" without adding one.
        game_ = (dir_->path() / "game" / "").string();
        written_ = demo::write_demo_game(game_);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The outcome of the one write is checked before each test. A fatal failure here keeps the
    // test body from running on a half-written folder.
    void SetUp() override { ASSERT_TRUE(written_.ok()) << written_.error(); }

    static std::string path(std::string_view relative) { return game_ + native(relative); }

    static ScratchFolder* dir_;
    static std::string game_;
    static Status written_;
};

ScratchFolder* DemoGameTest::dir_ = nullptr;
std::string DemoGameTest::game_;
Status DemoGameTest::written_;

TEST_F(DemoGameTest, FoldersAndFilesHaveTheirNames) {
    for (const char* name :
         {"resdata.txt", "strings.txt", "xwingalliance.exe", "shiplist.txt", "Resdata/HULLDEMO.DAT",
          "Resdata/MAPDEMO.DAT", "Resdata/SHIPDEMO.DAT", "Resdata/SHIPOLD.DAT",
          "Resdata/MISSDEMO.DAT", "Frontres/Sigilmarks/licon.bmp"}) {
        EXPECT_TRUE(std::filesystem::exists(game_ + name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(game_ + "Resdata/SHIP.tmp"));
}

TEST_F(DemoGameTest, ResdataListsTheLibrariesWithCrlf) {
    // The whole text is compared, so the order of the libraries, the backslashes and the CR LF
    // after the last line all count.
    EXPECT_EQ(text_of(game_ + "resdata.txt"),
              "Resdata\\HULLDEMO.DAT\r\nResdata\\MAPDEMO.DAT\r\n"
              "Resdata\\SHIPDEMO.DAT\r\nResdata\\SHIPOLD.DAT\r\n"
              "Resdata\\MISSDEMO.DAT\r\n");
}

// One library with what its header and entry list must show; line is its path relative to the game
// folder.
struct LibraryCase {
    const char* name;
    std::string_view line;
    LibraryKind kind;
    int kind_code;  // 0: recognised, not writable
    int images;
};

class DemoGameLibraries : public DemoGameTest, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(DemoGameLibraries, AreReadAsTheirKind) {
    const LibraryCase& c = GetParam();
    const std::string file = path(c.line);
    // Each file is tried as all four kinds, so one that passes for a second kind fails too. The
    // old ship library must be recognised as Ship although its kind code is 0.
    for (LibraryKind k :
         {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship, LibraryKind::Mission}) {
        EXPECT_EQ(identify_kind(k, file), k == c.kind);
    }
    const Result<LibraryContents> contents = read_entries(file);
    ASSERT_TRUE(contents.ok()) << contents.error();
    EXPECT_EQ(int(contents->header.kind_code), c.kind_code);
    EXPECT_EQ(int(contents->entries.size()), c.images);
    // A successful result is not enough, as the contents carry their own reason for an early stop;
    // it must be empty.
    EXPECT_TRUE(contents->stopped_because.empty()) << contents->stopped_because;
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, DemoGameLibraries,
    ::testing::Values(
        LibraryCase{"Hull", demo::kHullLibrary, LibraryKind::Hull, 1, demo::kHullPictures},
        LibraryCase{"Map", demo::kMapLibrary, LibraryKind::Map, 2, demo::kMapPictures},
        LibraryCase{"Ship", demo::kShipLibrary, LibraryKind::Ship, 3, demo::kShipPictures},
        LibraryCase{"ShipOfKindCode0", demo::kOldShipLibrary, LibraryKind::Ship, 0,
                    demo::kOldShipPictures},
        LibraryCase{"BattleMission", demo::kMissionLibrary, LibraryKind::Mission, 4,
                    demo::kBattlePictures + demo::kMissionPictures + demo::kSmallMissionPictures}),
    [](const ::testing::TestParamInfo<LibraryCase>& info) { return std::string(info.param.name); });

TEST_F(DemoGameTest, PicturesComeInEverySizeOfTheirKind) {
    const Result<LibraryContents> mission = read_entries(path(demo::kMissionLibrary));
    ASSERT_TRUE(mission.ok());
    std::map<std::string, int> sizes;
    for (const ImageEntry& e : mission->entries) {
        // Counts pictures under keys such as "510x260". A size that does not occur reads as 0
        // below and fails its comparison. The total is pinned to the sum of these three counts by
        // AreReadAsTheirKind, so a fourth size would show there.
        sizes[std::to_string(e.record.block_width) + "x" + std::to_string(e.record.block_height)]++;
    }
    EXPECT_EQ(sizes["510x260"], demo::kBattlePictures);
    EXPECT_EQ(sizes["260x260"], demo::kMissionPictures);
    EXPECT_EQ(sizes["100x75"], demo::kSmallMissionPictures);
    const Result<LibraryContents> ship = read_entries(path(demo::kOldShipLibrary));
    ASSERT_TRUE(ship.ok());
    EXPECT_EQ(ship->groups.front().group_id, demo::kFirstOldShipGroup);
    EXPECT_EQ(ship->entries.front().record.block_width, 180u);
}

TEST_F(DemoGameTest, ExecutablePassesTheVersionCheck) {
    const Result<GameExecutable> exe = read_game_executable(path("xwingalliance.exe"));
    ASSERT_TRUE(exe.ok()) << exe.error();
    EXPECT_EQ(std::filesystem::file_size(game_ + "xwingalliance.exe"),
              std::uintmax_t(demo::kExecutableLength));
    EXPECT_EQ(exe->tables.enabled.battle, demo::kBattleByte);
    // The table in the executable is indexed by picture slot and holds craft numbers; ShipSlots
    // answers the opposite question, which slot belongs to a craft.
    const ShipSlots slots_of_crafts(exe->ship_slot_table);
    for (int craft = 1; craft <= kCraftCount; ++craft) {
        // The hull table ends before the last craft, and hull_id is then empty. value_or turns
        // that into the 0 that craft_hull_id has to give for such crafts.
        EXPECT_EQ(exe->tables.hull_id(craft).value_or(0), demo::craft_hull_id(craft));
        EXPECT_EQ(exe->tables.map_id(craft), demo::craft_map_id(craft));
        EXPECT_EQ(slots_of_crafts.slot(craft), demo::craft_ship_slot(craft));
    }
}

struct CraftCase {
    const char* name;
    int craft;
    std::string ship;  // the library of the craft's ship picture
};

class DemoGameTables : public DemoGameTest, public ::testing::WithParamInterface<CraftCase> {};

// Follows the way from a craft to its pictures: the library list comes from resdata.txt, the ids
// from the demo functions, and the search must end in the expected library.
TEST_P(DemoGameTables, PointAtGeneratedPictures) {
    const CraftCase& c = GetParam();
    std::vector<std::string> lines;
    for (const std::string& line : split(text_of(game_ + "resdata.txt"), '\n')) {
        // Without trimming, each file name would end in a CR and name no file on disk.
        lines.push_back(trimmed(line));
    }
    const ImageSearchResult r =
        find_craft_images(game_, lines,
                          {demo::craft_hull_id(c.craft), demo::craft_map_id(c.craft),
                           std::uint16_t(kShipGroupBase + demo::craft_ship_slot(c.craft))});
    // Hull and map must be found before their labels are read. A ship picture may be absent, which
    // the last check turns into an empty string.
    ASSERT_TRUE(r.hull && r.map);
    EXPECT_EQ(r.hull->label, std::string("HULLDEMO.DAT"));
    EXPECT_EQ(r.map->label, std::string("MAPDEMO.DAT"));
    EXPECT_EQ(r.ship ? r.ship->label : std::string(), c.ship);
}

// Crafts 24 and 25 stand on either side of the change from the new ship library to the old one.
// Craft 71 has hull and map pictures but no ship picture.
INSTANTIATE_TEST_SUITE_P(Crafts, DemoGameTables,
                         ::testing::Values(CraftCase{"Craft1", 1, "SHIPDEMO.DAT"},
                                           CraftCase{"Craft24", 24, "SHIPDEMO.DAT"},
                                           CraftCase{"Craft25KindCode0Library", 25, "SHIPOLD.DAT"},
                                           CraftCase{"Craft36", 36, "SHIPOLD.DAT"},
                                           CraftCase{"Craft71", 71, ""}),
                         [](const ::testing::TestParamInfo<CraftCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DemoGameTest, StringsNameEveryCraft) {
    const std::vector<std::string> names = read_craft_names(path("strings.txt"));
    for (int craft = 1; craft <= kCraftCount; ++craft) {
        EXPECT_EQ(names[std::size_t(craft - 1)], demo::craft_name(craft));
    }
    // Reading the names back does not show where the marker stands. This asks for it at the start
    // of a line with at least one line before it.
    EXPECT_NE(text_of(game_ + "strings.txt").find("\r\n!KSPECXW!"), std::string::npos);
}

TEST_F(DemoGameTest, IconSheetIsAn8BitBitmap) {
    const Result<BmpFile> sheet = read_bmp_file(path(demo::kIconSheet));
    ASSERT_TRUE(sheet.ok()) << sheet.error();
    EXPECT_EQ(sheet->bits_per_pixel, 8);
    EXPECT_EQ(sheet->width, demo::kIconSheetWidth);
    EXPECT_EQ(sheet->height, demo::kIconSheetHeight);
}

TEST_F(DemoGameTest, ShipListFramesTheIcons) {
    const std::vector<std::string> lines = split(text_of(game_ + "shiplist.txt"), '\n');
    // Splitting after the final line feed adds one empty piece, hence one more than the number of
    // icons.
    ASSERT_EQ(int(lines.size()), demo::kIcons + 1);  // CR LF after the last line too
    EXPECT_TRUE(lines.back().empty());
    for (int k = 0; k < demo::kIcons; ++k) {
        ASSERT_FALSE(lines[k].empty());
        EXPECT_EQ(lines[k].back(), '\r');
        const std::vector<std::string> fields = split(trimmed(lines[k]), ',');
        ASSERT_GE(fields.size(), 4u);
        int numbers[4];
        for (int i = 0; i < 4; ++i) {
            // The rectangle is taken from the end of the line, so the fields before it do not
            // matter here. With 13 fields, i = 0 reads field 9 and i = 3 reads field 12.
            const std::string field = trimmed(fields[fields.size() - 4 + i]);
            // The check comes before stoi because stoi would read "12a" as 12 without complaint
            // and throw on plain words.
            ASSERT_TRUE(!field.empty() &&
                        field.find_first_not_of("-0123456789") == std::string::npos)
                << field;
            numbers[i] = std::stoi(field);
        }
        // The four numbers are left, top, right and bottom. Left and top must be smaller than
        // right and bottom, and the last two must stay below the sheet's size.
        EXPECT_TRUE(numbers[0] < numbers[2] && numbers[1] < numbers[3]);
        EXPECT_TRUE(numbers[0] >= 0 && numbers[2] < demo::kIconSheetWidth);
        EXPECT_TRUE(numbers[1] >= 0 && numbers[3] < demo::kIconSheetHeight);
        // Icons fill the sheet row by row. The division drops the offset inside a cell: if there
        // were 10 columns, icon 23 would have to start in column 3 of row 2.
        EXPECT_EQ(numbers[0] / demo::kIconSize, k % demo::kIconColumns);
        EXPECT_EQ(numbers[1] / demo::kIconSize, k / demo::kIconColumns);
    }
}

// The game's own ids, so that the 3D renderer's (v / 100)-th image is image v and the
// suggested 4700 and 17500 follow on.
struct IdCase {
    // last is the highest image id expected in the library; the ids go up to it in steps of 100.
    const char* name;
    std::string_view library;
    int last;
};

class DemoGameIds : public DemoGameTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(DemoGameIds, AreTheGamesWithoutAGap) {
    const IdCase& c = GetParam();
    const Result<LibraryContents> contents = read_entries(path(c.library));
    ASSERT_TRUE(contents.ok());
    std::vector<int> ids;
    std::vector<int> expected;
    for (const ImageEntry& e : contents->entries) {
        ids.push_back(e.record.image_id);
    }
    for (int id = 100; id <= c.last; id += 100) {
        expected.push_back(id);
    }
    // Comparing the lists in file order catches a gap, a duplicate, a wrong order and a wrong
    // count at once. A last id of 4600 means 46 images, 17400 means 174.
    EXPECT_EQ(ids, expected);
}

INSTANTIATE_TEST_SUITE_P(HullAndMap, DemoGameIds,
                         ::testing::Values(IdCase{"Hull", demo::kHullLibrary, 4600},
                                           IdCase{"Map", demo::kMapLibrary, 17400}),
                         [](const ::testing::TestParamInfo<IdCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DemoGameTest, ShipListLinesAreInTheGamesForm) {
    const std::vector<std::string> lines = split(text_of(game_ + "shiplist.txt"), '\n');
    // The loop indexes one line for each icon, so a shorter list has to end the test first.
    ASSERT_GE(int(lines.size()), demo::kIcons);
    for (int k = 0; k < demo::kIcons; ++k) {
        const std::vector<std::string> fields = split(trimmed(lines[k]), ',');
        ASSERT_EQ(fields.size(), 13u);
        // Line k belongs to craft k + 1, which ties the icon order checked above to the craft
        // numbers.
        EXPECT_EQ(fields[0], demo::craft_name(k + 1));
        EXPECT_NE(std::find(std::begin(kCraftCategories), std::end(kCraftCategories), fields[1]),
                  std::end(kCraftCategories))
            << fields[1];
        EXPECT_EQ(fields[3], "Known");
    }
}

TEST_F(DemoGameTest, OutputIsDeterministic) {
    // The second copy lies beside the first, not inside it, or it would be counted among the first
    // folder's files.
    const std::string again = (dir_->path() / "again" / "").string();
    ASSERT_TRUE(demo::write_demo_game(again).ok());
    const std::map<std::string, Bytes> first = folder_contents(game_);
    const std::map<std::string, Bytes> second = folder_contents(again);
    // With equal counts, finding each name of the first folder in the second proves that both hold
    // the same set of files.
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_EQ(second.count(name), 1u) << name;
        EXPECT_TRUE(second.at(name) == bytes) << name;
    }
}

// A plain file already has the name of the target folder, so the folder cannot be made. The error
// must name that path, since it is all the user has to go by.
TEST_F(DemoGameTest, UnwritableFolderIsReported) {
    const std::string blocked = dir_->file("blocked");
    testing::write_bytes(blocked, Bytes{});  // a file where the folder should be
    ASSERT_TRUE(std::filesystem::is_regular_file(blocked));
    const Status written = demo::write_demo_game(blocked);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(blocked), std::string::npos) << written.error();
}

}  // namespace
}  // namespace morvex
