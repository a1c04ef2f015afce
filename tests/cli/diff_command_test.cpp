// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli diff: its lines on standard output, its exit codes (0 the same, 1 they differ,
// 2 trouble, as diff has them) and the pictures of --png.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "library/container/container.h"
#include "library/kinds/library_kinds.h"
#include "library/picture_files/png_file.h"
#include "tests/library/diff/diff_fixture.h"

namespace morvex {
namespace {

using testing::CliRun;
using testing::DiffLibrary;
using testing::ScratchFolder;

// Two libraries in a scratch folder: OLD.DAT, and NEW.DAT made of it by a change.
struct TwoLibraries {
    // Must stay the first member: the two paths below are initialised from it, in the order of
    // declaration. It also outlives them, being destroyed last.
    ScratchFolder folder;
    std::string old_path = folder.file("OLD.DAT");
    std::string new_path = folder.file("NEW.DAT");

    // The library is taken by value, so the change works on the constructor's own copy and the
    // caller's stays as it was.
    template <typename Change>
    explicit TwoLibraries(Change change, DiffLibrary library = DiffLibrary::hull()) {
        // The old file is written before the change is applied; both files come from the one
        // library object, so the other order would make them equal.
        testing::write_bytes(old_path, library.bytes());
        change(library);
        testing::write_bytes(new_path, library.bytes());
    }
};

// Puts the command word in front, so that a test lists only the options and paths, and hands the
// scratch folder's path on to the process.
CliRun diff(const std::vector<std::string>& args, const ScratchFolder& folder) {
    std::vector<std::string> words = {"diff"};
    words.insert(words.end(), args.begin(), args.end());
    return testing::run_cli(words, folder.path());
}

TEST(CliDiff, TheSameLibraryExitsZeroSilently) {
    // A change that does nothing gives two files made of the same bytes.
    TwoLibraries libraries([](DiffLibrary&) {});
    const CliRun run = diff({libraries.old_path, libraries.new_path}, libraries.folder);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST(CliDiff, DifferencesAreLinesOnStandardOutputAndExitOne) {
    // Four independent changes, each answered by one line of output: a header field, 37 pixels of
    // picture 4800, the image id of 4900 with its pixels left alone, and a new entry 100 at the
    // end.
    TwoLibraries libraries([](DiffLibrary& l) {
        l.header.kind_code = 5;
        testing::draw_over(l.picture(4800), 37);
        l.picture(4900).record.image_id = 4905;
        l.entries.push_back(testing::diff_picture(kHullGroupId, 100, 9));
    });
    const CliRun run = diff({libraries.old_path, libraries.new_path}, libraries.folder);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    // The text is compared whole, so the order is fixed as well: the header first, then the
    // pictures, with the added one last.
    EXPECT_EQ(run.out,
              "header kind code: 1 -> 5\n"
              "changed hull_26000_4800: 37 pixels differ\n"
              "renumbered hull_26000_4900 -> hull_26000_4905\n"
              "added hull_26000_100\n");
    EXPECT_EQ(run.err, "");
    // The other way round, the other way round.
    const CliRun back = diff({libraries.new_path, libraries.old_path}, libraries.folder);
    EXPECT_EQ(back.exit_code, 1) << back.err;
    // Swapping the files turns "added" into "removed" and swaps the two numbers of a pair, while
    // the count of differing pixels stays 37.
    EXPECT_EQ(back.out,
              "header kind code: 5 -> 1\n"
              "changed hull_26000_4800: 37 pixels differ\n"
              "renumbered hull_26000_4905 -> hull_26000_4900\n"
              "removed hull_26000_100\n");
}

// A library whose entries stop early is compared as far as they go, and standard error says
// where they stopped.
TEST(CliDiff, ADamagedLibraryIsComparedAsFarAsItsEntriesGo) {
    TwoLibraries libraries([](DiffLibrary&) {});
    testing::Bytes bytes = testing::read_bytes(libraries.new_path);
    // Ten bytes off the end damage only the last entry, the third. The two before it still compare
    // equal, so picture 4900 is the only one reported, as removed.
    bytes.resize(bytes.size() - 10);
    testing::write_bytes(libraries.new_path, bytes);
    const CliRun run = diff({libraries.old_path, libraries.new_path}, libraries.folder);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.out, "removed hull_26000_4900\n");
    // The message is checked in two parts around the offset, so the test does not depend on where
    // the third entry starts.
    EXPECT_NE(run.err.find("\": image entry 3 at offset "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; the pictures after it are not compared\n"), std::string::npos)
        << run.err;
}

struct TroubleCase {
    const char* name;
    std::vector<std::string> args;  // "OLD" and "NEW" stand for the two libraries
    std::string err;                // what standard error holds
    bool usage = false;             // and then the usage line
};

// googletest prints a failing parameter through this operator; without it the output would be a
// dump of the struct instead of the case's name.
std::ostream& operator<<(std::ostream& out, const TroubleCase& c) {
    return out << c.name;
}

class CliDiffTrouble : public ::testing::TestWithParam<TroubleCase> {};

TEST_P(CliDiffTrouble, ExitsTwoWithAMessage) {
    const TroubleCase& c = GetParam();
    // The new library lacks its last picture, so a plain comparison of the two would exit 1. The 2
    // expected below can therefore not come from an ordinary difference.
    TwoLibraries libraries([](DiffLibrary& l) { l.entries.pop_back(); });
    testing::write_bytes(libraries.folder.file("notes.txt"), {'h', 'i', '\n'});
    std::vector<std::string> args;
    for (const std::string& a : c.args) {
        // The table is built before any scratch folder exists, so OLD and NEW are turned into real
        // paths here, and a bare file name becomes a path in this test's folder.
        args.push_back(a == "OLD"   ? libraries.old_path
                       : a == "NEW" ? libraries.new_path
                       : a.empty()  ? a
                                    : libraries.folder.file(a));
    }
    const CliRun run = diff(args, libraries.folder);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // Compares "the usage line is there" with the case's flag, so it fails both when the line is
    // missing and when it appears for trouble with a file, where it does not belong.
    EXPECT_EQ(run.err.find("usage: morvex-cli diff [--png OUTDIR] A B\n") != std::string::npos,
              c.usage)
        << run.err;
}

// The rows with false have a usable command line but a file that is missing or is no library; the
// rows with true must be answered with the usage line.
const TroubleCase kTroubleCases[] = {
    {"MissingOld", {"NOPE.DAT", "NEW"}, "diff: Cannot open \"", false},
    {"MissingNew", {"OLD", "NOPE.DAT"}, "NOPE.DAT", false},
    {"NotALibrary", {"OLD", "notes.txt"}, "is no image library", false},
    {"OneFile", {"OLD"}, "", true},
    {"ThreeFiles", {"OLD", "NEW", "NEW"}, "", true},
    {"PngWithoutFolder", {"--png", "OLD", "NEW"}, "", true},
};

INSTANTIATE_TEST_SUITE_P(Cli, CliDiffTrouble, ::testing::ValuesIn(kTroubleCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifdef MORVEX_HAVE_PNG
using Pixel = std::array<std::uint8_t, 4>;

// Copies the pixel's red, green, blue and alpha bytes into an array, so that a pixel can be
// compared as a whole with ==. The position must lie inside the picture.
Pixel pixel(const RgbaImage& picture, int x, int y) {
    Pixel p{};
    std::memcpy(p.data(), picture.at(x, y), p.size());
    return p;
}

// One PNG a changed picture: old | new | the differing pixels in magenta on a dimmed copy.
TEST(CliDiff, PngShowsOldNewAndTheDifferingPixels) {
    constexpr int kDrawn = 37;  // the first 37 pixels, row by row: all of row 0, 5 of row 1
    TwoLibraries libraries([](DiffLibrary& l) {
        testing::draw_over(l.picture(4700), kDrawn);
        l.picture(4800).record.image_id = 4805;  // renumbered: the same pixels, no picture
        l.picture(4900).palette[3] = make_colour(1, 1, 1);  // stored otherwise: no picture
    });
    // Neither "out" nor "deeper" exists yet, so the command has to make both levels.
    const std::filesystem::path outdir = libraries.folder.path() / "out" / "deeper";
    const CliRun run =
        diff({"--png", outdir.string(), libraries.old_path, libraries.new_path}, libraries.folder);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(outdir)) {
        names.push_back(e.path().filename().string());
    }
    // Exactly one file: the renumbered picture and the one with another palette entry must leave
    // none, although all three pictures were changed.
    EXPECT_EQ(names, std::vector<std::string>{"hull_26000_4700.png"});

    const Result<RgbaImage> shown =
        parse_png(testing::read_bytes((outdir / "hull_26000_4700.png").string()));
    ASSERT_TRUE(shown.ok()) << shown.error();
    // Three squares side by side. The size is asserted because the loops below read up to column 3
    // * kDiffSide - 1.
    ASSERT_EQ(shown->width, 3 * testing::kDiffSide);
    ASSERT_EQ(shown->height, testing::kDiffSide);
    // The expected colours are taken from the palettes stored in the two files, so the test holds
    // no colour values of its own except magenta.
    const Result<LibraryContents> old_library = read_entries(libraries.old_path);
    const Result<LibraryContents> new_library = read_entries(libraries.new_path);
    ASSERT_TRUE(old_library.ok() && new_library.ok());
    // The first entry of both libraries is picture 4700, the one the PNG shows.
    const Palette& old_palette = old_library->entries[0].palette;
    const Palette& new_palette = new_library->entries[0].palette;
    const Pixel magenta = {255, 0, 255, 255};
    int marked = 0;
    for (int y = 0; y < testing::kDiffSide; ++y) {
        for (int x = 0; x < testing::kDiffSide; ++x) {
            SCOPED_TRACE(::testing::Message() << x << ", " << y);
            // Numbers the pixels row by row. With a side of 32, pixel (4, 1) is number 36 and
            // still drawn over; (5, 1) is number 37 and is not.
            const bool drawn = y * testing::kDiffSide + x < kDrawn;
            // The stripe of picture 4700 is row 1 (its variant), palette entry 2 there.
            const Colour before = old_palette[y == 1 ? 2 : 1];
            // A pixel drawn over shows entry 3 of the new palette; any other keeps its old colour
            // in the middle square too.
            const Colour after = drawn ? new_palette[3] : before;
            EXPECT_EQ(pixel(*shown, x, y), (Pixel{red(before), green(before), blue(before), 255}));
            EXPECT_EQ(pixel(*shown, testing::kDiffSide + x, y),
                      (Pixel{red(after), green(after), blue(after), 255}));
            // In the third square only "magenta or not" is checked; the exact shade of the dimmed
            // pixels is left open.
            const Pixel third = pixel(*shown, 2 * testing::kDiffSide + x, y);
            EXPECT_EQ(third == magenta, drawn);
            marked += third == magenta ? 1 : 0;
        }
    }
    EXPECT_EQ(marked, kDrawn);
}

// Pictures of a library of no kind are GROUP/ID: their picture goes to the folder GROUP.
TEST(CliDiff, PngOfAGroupIdNameGoesIntoTheGroupsFolder) {
    // Kind code 0 makes this a library of no kind. The group list and the group id of each entry
    // are changed together, so that they still agree.
    DiffLibrary library = DiffLibrary::hull();
    library.header.kind_code = 0;
    library.groups = {30000};
    for (testing::TestEntry& e : library.entries) {
        e.record.group_id = 30000;
    }
    // The altered library is passed as the starting point, so both files have kind code 0 and
    // differ only in 3 pixels of picture 4800.
    TwoLibraries libraries([](DiffLibrary& l) { testing::draw_over(l.picture(4800), 3); }, library);
    const std::filesystem::path outdir = libraries.folder.path() / "out";
    const CliRun run =
        diff({"--png", outdir.string(), libraries.old_path, libraries.new_path}, libraries.folder);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.out, "changed 30000/4800: 3 pixels differ\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(outdir / "30000" / "4800.png"));
}

TEST(CliDiff, PngIntoAPlaceThatTakesNoFolderIsTrouble) {
    TwoLibraries libraries([](DiffLibrary& l) { testing::draw_over(l.picture(4800), 3); });
    // The old library's own path is given as the output folder as well, so a plain file stands
    // where the folder should be. The pictures do differ, yet trouble wins over the 1 for a
    // difference.
    const CliRun run = diff({"--png", libraries.old_path, libraries.old_path, libraries.new_path},
                            libraries.folder);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("Cannot create the folder"), std::string::npos) << run.err;
}
#endif

// On the demo game: a ship picture renumbered with morvex-cli renumber is one line, its group
// record's new id told by the picture's name.
TEST(CliDiff, ARenumberedShipOfTheDemoGameIsOneLine) {
    ScratchFolder folder;
    const std::filesystem::path game = folder.path() / "game";
    // The demo game supplies the library to copy, so nothing below makes sense if this run fails.
    ASSERT_EQ(testing::run_cli({"demo-game", game.string()}, folder.path()).exit_code, 0);
    const std::string ships = (game / "Resdata" / "SHIPDEMO.DAT").string();
    // renumber changes the file it is given, so it works on a copy and the original stays for the
    // comparison.
    const std::string copy = folder.file("SHIPCOPY.DAT");
    std::filesystem::copy_file(ships, copy);
    const Result<LibraryContents> contents = read_entries(copy);
    ASSERT_TRUE(contents.ok() && !contents->entries.empty()) << contents.error();
    const std::uint16_t first = contents->entries[0].record.group_id;
    // The highest ship group id a picture may take that no picture of the demo holds.
    std::uint16_t unused = describe(LibraryKind::Ship).numbers.last;
    // Counts down from the last permitted number until no entry holds it. Each step passes a
    // number that is in use, so there are at most as many steps as entries.
    while (std::any_of(contents->entries.begin(), contents->entries.end(),
                       [&](const ImageEntry& e) { return e.record.group_id == unused; })) {
        --unused;
    }
    // The arguments are the kind, the file, the entry's ordinal, its old number and its new one.
    // Ordinals start at 1, so "1" is entries[0], whose group id was read above.
    ASSERT_EQ(testing::run_cli(
                  {"renumber", "ship", copy, "1", std::to_string(first), std::to_string(unused)},
                  folder.path())
                  .exit_code,
              0);
    const CliRun run = diff({ships, copy}, folder);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.out, "renumbered ship_" + std::to_string(first) + " -> ship_" +
                           std::to_string(unused) + "\n");
}

}  // namespace
}  // namespace morvex
