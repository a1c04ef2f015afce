// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli import with several pictures, PNG files and pictures of many colours, run as a
// process: one write or none, transparent pixels stored as skips, reduced pictures close to
// their source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli_process.h"
#include "library/container/container.h"
#include "library/picture_files/png_file.h"
#include "picture_files.h"
#include "tests/library/gradient_picture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::CliRun;
using testing::ScratchFolder;

// Imports several pictures in one command, and PNG pictures with transparency or many colours,
// then checks what the library holds. A refused picture must leave the library's bytes as they
// were, even when others in the same command are good. For the PNG tests, stored_pixels decodes an
// entry back into one colour or one gap per pixel, which is compared with the source exactly or by
// mean error. Those tests skip themselves when the build has no PNG support, and the many-colour
// test also when it can't reduce colours.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

struct Size {
    int width;
    int height;
};

// The kind of a KIND word of the command line.
LibraryKind kind_of(const std::string& word) {
    for (const LibraryKind kind :
         {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship, LibraryKind::Mission}) {
        if (kind_name(kind) == word) {
            return kind;
        }
    }
    // A misspelt word in a table fails the test through this line. The kind returned after it only
    // lets the function finish.
    ADD_FAILURE() << "no kind " << word;
    return LibraryKind::Hull;
}

// The colour each pixel of a stored entry shows; nothing where row-run data skips it.
std::vector<std::optional<Colour>> stored_pixels(const ImageEntry& entry) {
    const int width = int(entry.record.block_width);
    const int height = int(entry.record.block_height);
    std::vector<std::optional<Colour>> out;
    // An index past the end of the palette shows as black, so a short palette gives a wrong colour
    // and not a read out of bounds.
    const auto colour = [&](std::uint8_t i) {
        return i < entry.palette.size() ? entry.palette[i] : kBlack;
    };
    const std::vector<std::uint8_t>& d = entry.pixels;
    if (entry.record.image_format == kFormatTwoByte) {
        // The first byte of each pair is the palette index and the second is passed over. This
        // format has no skips, so 32 x 32 pixels in 2048 bytes give 1024 colours and no gaps.
        for (std::size_t at = 0; at + 1 < d.size(); at += 2) {
            out.push_back(colour(d[at]));
        }
        return out;
    }
    std::size_t pos = 0;
    for (int row = 0; row < height && pos < d.size(); ++row) {
        // A row opens with its number of ops, and each op byte holds both the type and the length.
        // The checks on pos end the decoding at the end of the data, so a cut-off entry gives
        // fewer pixels and no stray read.
        const int ops = d[pos++];
        for (int k = 0; k < ops && pos < d.size(); ++k) {
            const int op = d[pos++];
            // 192 and above skips op - 192 pixels and has no data bytes: 195 leaves three pixels
            // without a colour.
            if (op >= 192) {
                out.insert(out.end(), std::size_t(op - 192), std::nullopt);
            } else if (op >= 128) {
                // 128 to 191 is a run of op - 128 pairs, alpha first and index second: 130 is
                // followed by four bytes for two pixels. Only the index is read here.
                for (int p = 0; p < op - 128 && pos + 1 < d.size(); ++p, pos += 2) {
                    out.push_back(colour(d[pos + 1]));
                }
            } else {
                // Below 128 the op is the number of plain index bytes that follow, one for each
                // pixel.
                for (int p = 0; p < op && pos < d.size(); ++p) {
                    out.push_back(colour(d[pos++]));
                }
            }
        }
        // Brings the output to a whole number of rows. A row whose ops end early is filled with
        // gaps, so the next one still starts at its proper index.
        out.resize(std::size_t(row + 1) * std::size_t(width));
    }
    return out;
}

// The reference points into contents, so the caller must keep that result in a variable for as
// long as it uses the entry. With no entries, at(0) throws.
const ImageEntry& only_entry(const Result<LibraryContents>& contents) {
    EXPECT_TRUE(contents.ok());
    EXPECT_EQ(contents->entries.size(), 1u);
    return contents->entries.at(0);
}

void write_png(const std::string& path, const RgbaImage& image) {
    // ASSERT_TRUE needs a function that returns void, and leaves only this one: after a failed
    // write the calling test goes on.
    const Status written = write_png_file(path, image);
    ASSERT_TRUE(written.ok()) << written.error();
}

// Gives the build option as a value, so the PNG tests are compiled in either build and appear as
// skipped where they can't run.
bool have_png() {
#ifdef MORVEX_HAVE_PNG
    return true;
#else
    return false;
#endif
}

// ----- Several pictures at once -----

struct SeveralCase {
    std::string name;
    LibraryKind kind;
    std::vector<std::pair<Size, std::string>> pictures;  // size and NUMBER
    std::string printed;  // out, FILE standing for the library's path
};

void PrintTo(const SeveralCase& c, std::ostream* os) {
    *os << c.name;
}

std::string with_file(std::string text, const std::string& file) {
    // Replaces every FILE, as one line is printed for each picture. The search starts again from
    // the front each time, so the path itself must not contain FILE or the loop would not end.
    for (std::size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE")) {
        text.replace(at, 4, file);
    }
    return text;
}

// The hull and ship numbers are not in rising order, so sorting by number would show up in the
// printed lines. The mission case gives 7 to three sizes, which lead to the ids 2007, 8 and 1007
// and so don't clash.
const SeveralCase kSeveralCases[] = {
    {"Hull",
     LibraryKind::Hull,
     {{{32, 32}, "4700"}, {{32, 32}, "0"}, {{32, 32}, "65500"}},
     "added image id 4700 to FILE\nadded image id 0 to FILE\nadded image id 65500 to FILE\n"},
    {"Map",
     LibraryKind::Map,
     {{{16, 16}, "17500"}, {{16, 16}, "17600"}},
     "added image id 17500 to FILE\nadded image id 17600 to FILE\n"},
    {"Ship",
     LibraryKind::Ship,
     {{{180, 180}, "20002"}, {{180, 180}, "20001"}},
     "added group id 20002 to FILE\nadded group id 20001 to FILE\n"},
    {"MissionOfEverySize",
     LibraryKind::Mission,
     {{{510, 260}, "7"}, {{260, 260}, "7"}, {{100, 75}, "7"}},
     "added image id 2007 to FILE (battle picture number 7)\n"
     "added image id 8 to FILE (mission picture number 7)\n"
     "added image id 1007 to FILE (small mission picture number 7)\n"},
};

class CliImportSeveral : public ::testing::TestWithParam<SeveralCase> {};

TEST_P(CliImportSeveral, AddsEveryPictureInTheirOrder) {
    const SeveralCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(c.kind, library, {});
    std::vector<std::string> args = {"import", std::string(kind_name(c.kind)), library};
    for (std::size_t n = 0; n < c.pictures.size(); ++n) {
        const auto& [size, number] = c.pictures[n];
        const std::string bmp = folder.file("p" + std::to_string(n) + ".bmp");
        testing::write_picture(bmp, testing::test_picture(size.width, size.height));
        args.insert(args.end(), {bmp, number});
    }
    const CliRun run = testing::run_cli(args, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, with_file(c.printed, library));
    const Result<LibraryContents> contents = read_entries(library);
    ASSERT_TRUE(contents.ok());
    ASSERT_EQ(contents->entries.size(), c.pictures.size());
    EXPECT_EQ(contents->stopped_because, "");
    for (std::size_t n = 0; n < c.pictures.size(); ++n) {
        // The width tells the pictures apart only in the mission case, with 510, 260 and 100. For
        // the other kinds the printed lines are what shows the order.
        EXPECT_EQ(int(contents->entries[n].record.block_width), c.pictures[n].first.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliImportSeveral, ::testing::ValuesIn(kSeveralCases),
                         [](const auto& info) { return info.param.name; });

// ----- One refused: nothing written -----

struct RefusedCase {
    std::string name;
    std::string kind;
    std::vector<testing::PictureEntry> already;
    // The pictures: "ok" a picture of the kind's size, "small" one of another size, "text" a
    // file that is no picture; each with its NUMBER.
    std::vector<std::pair<std::string, std::string>> pictures;
    // Counting starts at 0, so PICTURE1 is the second picture, p1.bmp.
    std::vector<std::string> said;  // parts of err; PICTURE n stands for the n-th file
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// In all but the last case the first picture is acceptable by itself, so a command that wrote each
// picture as it came to it would change the library and fail. In the last one, the held image id
// 1005 is small mission number 5.
const RefusedCase kRefusedCases[] = {
    {"SecondOfAnotherSize",
     "hull",
     {},
     {{"ok", "4700"}, {"small", "4800"}, {"ok", "4900"}},
     {"Format error: Must be a valid 32 x 32 x 256 BMP (\"PICTURE1\" is 16 x 16",
      "no picture was added"}},
    {"SecondNoPicture",
     "ship",
     {},
     {{"ok", "20001"}, {"text", "20002"}},
     {"not a bitmap that can be read", "p1.bmp", "no picture was added"}},
    {"NumberOutsideTheKinds",
     "hull",
     {},
     {{"ok", "4700"}, {"ok", "4750"}},
     {"4750 is no hull image id: it must be 0 to 65500 in steps of 100 (\"PICTURE1\"); the file "
      "is unchanged"}},
    {"NumberGivenTwice",
     "map",
     {},
     {{"ok", "17500"}, {"ok", "17500"}},
     {"import: 17500 is given to more than one picture\n"}},
    {"NumberTheLibraryHolds",
     "ship",
     {{180, 180, 20007, 1}},
     {{"ok", "20001"}, {"ok", "20007"}},
     {"import: 20007 is already used in LIB.DAT\n", "no picture was added"}},
    {"MissionNumberTheLibraryHolds",
     "mission",
     {{100, 75, 15210, 1005}},
     {{"ok", "5"}, {"ok", "6"}},
     {"import: 5 is already used in LIB.DAT\n"}},
};

class CliImportSeveralRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CliImportSeveralRefused, LeavesTheLibraryUnchangedAndNamesThePicture) {
    const RefusedCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    const LibraryKind kind = kind_of(c.kind);
    testing::write_library(kind, library, c.already);
    const Bytes before = testing::read_bytes(library);
    // The size that counts as ok for each kind. Mission takes three sizes, and the cases here use
    // the small one.
    const Size size = kind == LibraryKind::Hull   ? Size{32, 32}
                      : kind == LibraryKind::Map  ? Size{16, 16}
                      : kind == LibraryKind::Ship ? Size{180, 180}
                                                  : Size{100, 75};
    std::vector<std::string> args = {"import", c.kind, library};
    std::vector<std::string> said = c.said;
    for (std::size_t n = 0; n < c.pictures.size(); ++n) {
        const auto& [what, number] = c.pictures[n];
        const std::string path = folder.file("p" + std::to_string(n) + ".bmp");
        if (what == "ok") {
            testing::write_picture(path, testing::test_picture(size.width, size.height));
        } else if (what == "small") {
            // 16 x 16 is the wrong size for every kind but map, so a map case can't use "small".
            testing::write_picture(path, testing::test_picture(16, 16));
        } else {
            testing::write_bytes(path, Bytes(300, 'x'));
        }
        for (std::string& part : said) {
            // The path is known only now, so it replaces its placeholder in the expected texts
            // while the pictures are written. A text without this placeholder stays as it is.
            part = [&] {
                const std::string key = "PICTURE" + std::to_string(n);
                const std::size_t at = part.find(key);
                return at == std::string::npos ? part : part.replace(at, key.size(), path);
            }();
        }
        args.insert(args.end(), {path, number});
    }
    const CliRun run = testing::run_cli(args, folder.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    for (const std::string& part : said) {
        EXPECT_TRUE(contains(run.err, part)) << part << "\n" << run.err;
    }
    EXPECT_EQ(testing::read_bytes(library), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliImportSeveralRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return info.param.name; });

// ----- PNG with alpha: transparent pixels stored as skips -----

// A picture whose top-left pixel is opaque red, with a transparent block and opaque black
// pixels: only the transparent ones may be skipped.
RgbaImage alpha_picture(int width, int height) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            // A block from the fourth row down: for a width of 100 it covers x = 26 to 49. Its
            // pixels keep their colours under alpha 0, and the same colours occur opaque
            // elsewhere, so skipping by colour in place of alpha would be noticed.
            const bool transparent = x > width / 4 && x < width / 2 && y > 2;
            const bool black = (x + y) % 7 == 0;
            p[0] = black ? 0 : std::uint8_t(x == 0 && y == 0 ? 255 : 40 + x % 3 * 50);
            p[1] = black ? 0 : std::uint8_t(y % 4 * 60);
            p[2] = 0;
            p[3] = transparent ? 0 : 255;
        }
    }
    // The loop has made this pixel black, because (0 + 0) % 7 is 0. Red 255 occurs nowhere else,
    // as the other red values are 0, 40, 90 and 140. An import that took the top-left colour for
    // background would skip this pixel and fail.
    image.at(0, 0)[0] = 255;
    return image;
}

struct AlphaCase {
    std::string name;
    std::string kind;
    Size size;
    std::string number;
};

void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << c.name;
}

class CliImportAlpha : public ::testing::TestWithParam<AlphaCase> {};

// With few colours in the source, no reduction is needed and the comparison can be exact.
TEST_P(CliImportAlpha, StoresTransparentPixelsAsSkipsAndDrawsTheRest) {
    if (!have_png()) {
        GTEST_SKIP() << "built without libpng";
    }
    const AlphaCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(kind_of(c.kind), library, {});
    const std::string png = folder.file("alpha.png");
    const RgbaImage source = alpha_picture(c.size.width, c.size.height);
    write_png(png, source);

    const CliRun run = testing::run_cli({"import", c.kind, library, png, c.number}, folder.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Result<LibraryContents> contents = read_entries(library);
    const std::vector<std::optional<Colour>> stored = stored_pixels(only_entry(contents));
    // Indexing by y * width + x below relies on one element for each pixel.
    ASSERT_EQ(stored.size(), std::size_t(c.size.width) * std::size_t(c.size.height));
    for (int y = 0; y < c.size.height; ++y) {
        for (int x = 0; x < c.size.width; ++x) {
            const std::uint8_t* p = source.at(x, y);
            const std::optional<Colour>& got = stored[std::size_t(y) * c.size.width + x];
            if (p[3] == 0) {
                // These checks end the test at the first wrong pixel, so a shifted picture gives
                // one message and not thousands.
                ASSERT_FALSE(got.has_value()) << x << ", " << y;
            } else {
                ASSERT_EQ(got, std::optional<Colour>(make_colour(p[0], p[1], p[2])))
                    << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliImportAlpha,
                         ::testing::Values(AlphaCase{"Ship", "ship", {180, 180}, "20001"},
                                           AlphaCase{"Battle", "mission", {510, 260}, "3"},
                                           AlphaCase{"SmallMission", "mission", {100, 75}, "3"}),
                         [](const auto& info) { return info.param.name; });

// ----- Pictures of many colours -----

// A 24-bit picture of 5000 colours (the 100 x 50 gradient) repeated over the size, or the part
// of it the size holds.
RgbaImage gradient_tiles(int width, int height) {
    const RgbaImage tile = test::gradient_picture(100, 50);
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The remainders wrap the tile: in a picture 180 wide, x = 100 takes the tile's column
            // 0 again. A 32 x 32 picture holds only the tile's top-left corner.
            std::copy_n(tile.at(x % tile.width, y % tile.height), kRgbaPixelBytes, image.at(x, y));
        }
    }
    return image;
}

// The most mean absolute error a reduced picture may have, per channel on 0 to 255 over its
// drawn pixels: the quantizer's own bounds for the gradient.
constexpr double kMostMeanError = 4.0;
// Dithering spreads error over neighbouring pixels to keep the average right, so single pixels
// stray further and the bound is wider.
constexpr double kMostMeanErrorDithered = 4.5;

struct ManyCase {
    std::string name;
    std::string kind;
    Size size;
    std::string number;
};

void PrintTo(const ManyCase& c, std::ostream* os) {
    *os << c.name;
}

class CliImportManyColours : public ::testing::TestWithParam<ManyCase> {};

TEST_P(CliImportManyColours, StoresAPictureCloseToItsSource) {
    if (!have_png()) {
        GTEST_SKIP() << "built without libpng";
    }
    const ManyCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(kind_of(c.kind), library, {});
    const std::string png = folder.file("many.png");
    const RgbaImage source = gradient_tiles(c.size.width, c.size.height);
    write_png(png, source);

    for (const bool dither : {false, true}) {
        SCOPED_TRACE(dither ? "dithered" : "not dithered");
        // Starts each pass from a library without entries. Otherwise the second pass would find
        // its number already used, and only_entry relies on a single entry.
        testing::write_library(kind_of(c.kind), library, {});
        std::vector<std::string> args = {"import", c.kind, library, png, c.number};
        if (dither) {
            // Position 1 is directly after import, the one place where the option is accepted.
            args.insert(args.begin() + 1, "--dither");
        }
        const CliRun run = testing::run_cli(args, folder.path());
#ifndef MORVEX_HAVE_IMAGEQUANT
        // Index 0 is kept for transparency: a picture of more than 255 pixels may have more
        // colours than are left.
        if (c.size.width * c.size.height > 255) {
            EXPECT_EQ(run.exit_code, 1);
            GTEST_SKIP() << "built without libimagequant: " << run.err;
        }
#endif
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Result<LibraryContents> contents = read_entries(library);
        const std::vector<std::optional<Colour>> stored = stored_pixels(only_entry(contents));
        ASSERT_EQ(stored.size(), std::size_t(c.size.width) * std::size_t(c.size.height));
        double error = 0;
        int skipped = 0;
        for (int y = 0; y < c.size.height; ++y) {
            for (int x = 0; x < c.size.width; ++x) {
                const std::uint8_t* p = source.at(x, y);
                const std::optional<Colour>& got = stored[std::size_t(y) * c.size.width + x];
                if (!got) {  // the row-run kinds skip the top-left pixel's colour
                    ++skipped;
                    continue;
                }
                error += std::abs(red(*got) - p[0]) + std::abs(green(*got) - p[1]) +
                         std::abs(blue(*got) - p[2]);
            }
        }
        const int drawn = c.size.width * c.size.height - skipped;
        // Three channels for each drawn pixel: a pixel that is off by 3, 2 and 1 adds 6 to the
        // error and counts as a mean of 2. Skipped pixels are left out of both sums.
        const double mean = error / (3.0 * drawn);
        EXPECT_LT(mean, dither ? kMostMeanErrorDithered : kMostMeanError);
        // Keeps the mean honest, since an import that skipped most of the picture could still
        // match on the rest. The division is whole: 32 x 32 gives 1024 / 50 = 20, so at most 19
        // pixels may be skipped.
        EXPECT_LT(skipped, c.size.width * c.size.height / 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliImportManyColours,
                         ::testing::Values(ManyCase{"Hull", "hull", {32, 32}, "4700"},
                                           ManyCase{"Map", "map", {16, 16}, "17500"},
                                           ManyCase{"Ship", "ship", {180, 180}, "20001"},
                                           ManyCase{"Battle", "mission", {510, 260}, "0"},
                                           ManyCase{"Mission", "mission", {260, 260}, "0"},
                                           ManyCase{"SmallMission", "mission", {100, 75}, "0"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
