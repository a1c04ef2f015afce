// SPDX-License-Identifier: GPL-3.0-or-later
// Export of entries stored in a format other than the kind's own: each decoded by its format,
// BMP files drawn over black and reduced to 256 colours, PNG files with their alpha, and an
// entry of an unknown format never written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "library/codecs/row_run7_codec.h"
#include "library/container/container.h"
#include "library/container/entry_picture.h"
#include "library/operations/picture_export.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/png_file.h"
#include "tests/cli/picture_files.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// The pixels are taken as bytes already encoded in `format`, and nothing here checks that the two
// agree. That is what lets a test put good row-run data under format number 30 or 22. Sizes come
// in as int and are narrowed to the 16 bits an entry stores, so they must stay below 65536.
NewImage image_of(std::uint16_t format, int width, int height, std::uint16_t group_id,
                  std::uint16_t image_id, Palette palette, Bytes pixels) {
    NewImage image;
    image.image_format = format;
    image.width = std::uint16_t(width);
    image.height = std::uint16_t(height);
    image.group_id = group_id;
    image.image_id = image_id;
    image.palette = std::move(palette);
    image.pixels = std::move(pixels);
    return image;
}

// Blue, green, red, alpha pixels in four bands of rows: opaque red, half-transparent green,
// transparent blue, opaque grey.
Bytes four_colour_bgra(int width, int height) {
    // The third band keeps blue at 240 although its alpha is 0. Drawn over black it has to vanish,
    // so an export that dropped the alpha would show blue rows and fail the comparison.
    const std::uint8_t bands[4][4] = {
        {0, 0, 250, 255}, {0, 200, 0, 128}, {240, 0, 0, 0}, {90, 90, 90, 255}};
    Bytes data;
    for (int y = 0; y < height; ++y) {
        // Integer division shares the rows among the bands and cannot go past the last one,
        // because y is below height. With 75 rows, row 18 gives 72 / 75 = 0, row 19 gives 76 / 75
        // = 1, and row 74 gives 296 / 75 = 3.
        const std::uint8_t* band = bands[y * 4 / height];
        for (int x = 0; x < width; ++x) {
            data.insert(data.end(), band, band + 4);
        }
    }
    return data;
}

// Every pixel a colour of its own: far more colours than a palette holds.
Bytes gradient_bgra(int width, int height) {
    Bytes data;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The third value, red, passes 255 and wraps in the cast, from x + y = 128 on. It also
            // tells apart columns the scaling merges: at width 260, columns 0 and 1 both get blue
            // 0, but on row 0 their reds are 0 and 2.
            data.insert(data.end(), {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height),
                                     std::uint8_t((x + y) * 2), 255});
        }
    }
    return data;
}

// 7 data: on each row, skip x0 = y % 5 pixels, then three pixels of indices 1, 2, 3; the
// final 0 unless cut.
Bytes row_run7(int height, bool final_zero = true) {
    Bytes data;
    for (int y = 0; y < height; ++y) {
        const int skip = y % 5;
        // The first byte of a row counts its runs. Row 1 is 2, 0x81, 3, 1, 2, 3: a skip of one
        // pixel, then a run of three. Row 5 has nothing to skip, so it holds one run and starts
        // with 1. The furthest pixel touched is at x = 6, so the same data fits each width used
        // here.
        if (skip > 0) {
            data.insert(data.end(), {2, std::uint8_t(0x80 + skip), 3, 1, 2, 3});
        } else {
            data.insert(data.end(), {1, 3, 1, 2, 3});
        }
    }
    // Leaving this byte out keeps all rows whole and lacks only the end mark, which the
    // RowRun7WithoutItsFinalZero case expects to be refused.
    if (final_zero) {
        data.push_back(0);
    }
    return data;
}

// row_run7 draws with indices 1 to 3 only, so index 0, a grey that is not quite black, appears
// just where pixels were skipped or left undrawn.
const Palette kPalette = {make_colour(9, 9, 9), make_colour(200, 10, 20), make_colour(5, 250, 60),
                          make_colour(70, 80, 240)};

// Runs the test picture through the library's own encoder and keeps the pixel half of the result.
// A failed encoding gives empty data instead of a test failure here, so it shows up later, in the
// test that uses the entry.
Bytes encoded_pixels(bool two_byte, int width, int height) {
    const Bitmap8 picture = testing::test_picture(width, height);
    Result<EncodedImage> encoded =
        two_byte ? encode_two_byte(picture, width, height) : encode_row_run(picture, width, height);
    return encoded.ok() ? encoded->pixels : Bytes();
}

// The palette half of the same encoding. The picture is built and encoded anew, so call this with
// the same arguments as encoded_pixels, or the indices and the palette will belong to different
// pictures.
Palette encoded_palette(bool two_byte, int width, int height) {
    const Bitmap8 picture = testing::test_picture(width, height);
    Result<EncodedImage> encoded =
        two_byte ? encode_two_byte(picture, width, height) : encode_row_run(picture, width, height);
    return encoded.ok() ? encoded->palette : Palette();
}

// Works on its own copy, so the caller's data stays whole. The data must hold at least one byte,
// as pop_back on an empty vector is undefined.
Bytes without_final_zero(Bytes data) {
    data.pop_back();
    return data;
}

// The one entry of a library, as Export reads it.
ImageEntry only_entry(const std::string& library) {
    Result<LibraryContents> contents = read_entries(library);
    // These are EXPECT checks because the ASSERT macros return without a value and cannot stand in
    // a function that returns one.
    EXPECT_TRUE(contents.ok()) << contents.error();
    EXPECT_EQ(contents->entries.size(), 1u);
    // An empty library makes at() throw here, where operator[] would read past the end.
    return contents->entries.at(0);
}

// The folder is captured by value, because the returned function is called later, inside
// export_pictures, and must not depend on the caller's path object. It only joins names and
// creates no folder.
ExportPath into(const std::filesystem::path& folder) {
    return [folder](const std::string& name) { return (folder / name).string(); };
}

// ----- Export BMP of another format -----

struct BmpCase {
    // Becomes the last part of the GoogleTest name, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    std::string name;
    LibraryKind kind;
    NewImage image;
    std::string file;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BmpCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const BmpCase& c, std::ostream* os) {
    *os << c.name;
}

// The instantiated tests are listed as Formats/ExportOtherFormatBmp, so the plain TESTs below can
// use the same suite name without a clash.
class ExportOtherFormatBmp : public ::testing::TestWithParam<BmpCase> {};

// Pictures of 256 colours or fewer are taken exactly: each BMP pixel is the entry's pixel as
// the game draws it over black.
TEST_P(ExportOtherFormatBmp, WritesThePictureOverBlackInItsOwnColours) {
    const BmpCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    ASSERT_TRUE(create_empty_library(c.kind, library).ok());
    ASSERT_TRUE(append_image(library, c.image).ok());

    const Result<ExportOutcome> outcome = export_pictures(
        c.kind, library, ExportSelection::everything(), into(folder.path()), ExportFileType::Bmp);
    // An ok outcome only says that the run took place. What became of the entry is in its state,
    // so both are asserted before the file is opened.
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    ASSERT_EQ(outcome->entries.size(), 1u);
    ASSERT_EQ(outcome->entries[0].state, ExportState::Written) << outcome->entries[0].error;
    EXPECT_EQ(outcome->entries[0].file_name, c.file);

    const Result<BmpFile> bmp = read_bmp_file(folder.file(c.file));
    ASSERT_TRUE(bmp.ok()) << bmp.error();
    // The bitmap is optional even when the read succeeds, so this must come before the dereference
    // below.
    ASSERT_TRUE(bmp->bitmap.has_value());
    const Bitmap8& written = *bmp->bitmap;
    ASSERT_EQ(written.width, c.image.width);
    ASSERT_EQ(written.height, c.image.height);
    // The palette is written at its full 256 entries, though the four-band picture needs only a
    // handful.
    EXPECT_EQ(written.palette.size(), 256u);
    // The expected picture is made from the entry as read back from the library, not from the
    // test's input. It holds screen colours, which is why each goes through from_screen before it
    // is compared with a palette colour.
    const ScreenImage expected = screen_over(decode_entry_rgba(only_entry(library)).image);
    ASSERT_EQ(expected.width, written.width);
    // Differences are counted and checked once. A wrong 510 by 260 picture would otherwise print
    // up to 132,600 failures.
    int differing = 0;
    for (int y = 0; y < written.height; ++y) {
        for (int x = 0; x < written.width; ++x) {
            differing += written.colour_at(x, y) != from_screen(expected.at(x, y)) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

// The expected mission names follow from width and image id: 1002 at 100 wide gives sMISSION_2,
// and 2004 at 510 wide gives BATTLE_4. Hull and map names carry the group id and image id
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportOtherFormatBmp,
    ::testing::Values(
        BmpCase{"Bgra25WithAlphaInAHullLibrary", LibraryKind::Hull,
                image_of(kFormat32Bit, 32, 32, 26000, 4700, {}, four_colour_bgra(32, 32)),
                "hull_26000_4700.bmp"},
        BmpCase{"RowRun23InAMapLibrary", LibraryKind::Map,
                image_of(kFormatRowRun, 16, 16, 14800, 300, encoded_palette(false, 16, 16),
                         encoded_pixels(false, 16, 16)),
                "map_14800_300.bmp"},
        BmpCase{"TwoByte24InAMissionLibrary", LibraryKind::Mission,
                image_of(kFormatTwoByte, 100, 75, 15210, 1002, encoded_palette(true, 100, 75),
                         encoded_pixels(true, 100, 75)),
                "sMISSION_2.bmp"},
        BmpCase{"Bgra25InAMissionLibrary", LibraryKind::Mission,
                image_of(kFormat32Bit, 510, 260, 15210, 2004, {}, four_colour_bgra(510, 260)),
                "BATTLE_4.bmp"}),
    [](const auto& info) { return info.param.name; });

// Format 7 keeps its palette indices: the BMP is the 7 decoder's bitmap, skipped pixels at
// index 0.
TEST(ExportOtherFormatBmp, RowRun7KeepsItsIndicesAndPalette) {
    ScratchFolder folder;
    const std::string library = folder.file("MISSION.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Mission, library).ok());
    ASSERT_TRUE(append_image(library,
                             image_of(kFormatRowRun7, 260, 260, 15210, 21, kPalette, row_run7(260)))
                    .ok());

    const Result<ExportOutcome> outcome =
        export_pictures(LibraryKind::Mission, library, ExportSelection::everything(),
                        into(folder.path()), ExportFileType::Bmp);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    ASSERT_EQ(outcome->entries.size(), 1u);
    ASSERT_EQ(outcome->entries[0].state, ExportState::Written) << outcome->entries[0].error;

    // At 260 wide the file number is one less than the image id, so 21 becomes MISSION_20.
    const Result<BmpFile> bmp = read_bmp_file(folder.file("MISSION_20.bmp"));
    ASSERT_TRUE(bmp.ok()) << bmp.error();
    const Bitmap8& written = *bmp->bitmap;
    // Decodes the same bytes directly, without passing through a library, so storing and reading
    // the entry is covered by the comparison too.
    const Decoded8 expected = decode_row_run7_indexed(260, 260, row_run7(260), kPalette);
    // A decoder that stopped early would still return a picture, and comparing with a partial one
    // would prove little.
    ASSERT_TRUE(expected.complete);
    EXPECT_EQ(written.pixels, expected.image.pixels);
    EXPECT_EQ(written.at(0, 1), 0);  // skipped
    // Row 1 skips 1 % 5 = 1 pixel, so indices 1, 2 and 3 stand at x = 1, 2 and 3.
    EXPECT_EQ(written.at(1, 1), 1);
    EXPECT_EQ(written.colour_at(3, 1), kPalette[3]);
    // Only the first four colours are compared, since the file's palette may be longer than the
    // entry's.
    EXPECT_EQ(Palette(written.palette.begin(), written.palette.begin() + 4), kPalette);
}

// A picture of more colours than a BMP holds is reduced to 256 of them, close to the source.
TEST(ExportOtherFormatBmp, ManyColoursAreReducedTo256CloseToThePicture) {
#ifndef MORVEX_HAVE_IMAGEQUANT
    // GTEST_SKIP returns from the test, so nothing below runs in such a build.
    GTEST_SKIP() << "built without libimagequant";
#endif
    ScratchFolder folder;
    const std::string library = folder.file("MISSION.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Mission, library).ok());
    // Kept under a name because the error loop below measures the BMP against it; image_of
    // receives a copy.
    const Bytes source = gradient_bgra(260, 260);
    ASSERT_TRUE(append_image(library, image_of(kFormat32Bit, 260, 260, 15210, 1, {}, source)).ok());

    const Result<ExportOutcome> outcome =
        export_pictures(LibraryKind::Mission, library, ExportSelection::everything(),
                        into(folder.path()), ExportFileType::Bmp);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    ASSERT_EQ(outcome->entries.at(0).state, ExportState::Written) << outcome->entries[0].error;
    const Result<BmpFile> bmp = read_bmp_file(folder.file("MISSION_0.bmp"));
    ASSERT_TRUE(bmp.ok()) << bmp.error();
    const Bitmap8& written = *bmp->bitmap;
    long long error = 0;
    for (int y = 0; y < 260; ++y) {
        for (int x = 0; x < 260; ++x) {
            // Four bytes a pixel in rows of 260: pixel (1, 2) starts at (2 * 260 + 1) * 4 = 2084.
            // Red is byte 2 and blue byte 0, hence the reversed indices in the sum.
            const std::uint8_t* bgra = &source[(std::size_t(y) * 260 + x) * 4];
            const Colour c = written.colour_at(x, y);
            error += std::abs(red(c) - bgra[2]) + std::abs(green(c) - bgra[1]) +
                     std::abs(blue(c) - bgra[0]);
        }
    }
    // The mean error per channel, over 260 * 260 * 3 = 202,800 values, must stay below 6 of 255
    // steps. An average is used because reduction to 256 colours cannot match each pixel.
    EXPECT_LT(double(error) / (260.0 * 260.0 * 3.0), 6.0);
}

// ----- What neither BMP nor PNG export writes -----

struct UndecodedCase {
    std::string name;
    LibraryKind kind;
    NewImage image;
    // The exact message, expected to be the same for BMP and PNG.
    std::string reason;
};

// The parameter is a tuple here, and GoogleTest prints its first element through this function.
void PrintTo(const UndecodedCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case is paired with each file type, so the four cases below make eight tests.
class ExportUndecoded : public ::testing::TestWithParam<std::tuple<UndecodedCase, ExportFileType>> {
};

// Unlike ExportPng, the PNG half also runs in a build without libpng: an entry that cannot be
// decoded must be reported as Undecoded whether or not PNG files can be written.
TEST_P(ExportUndecoded, WritesNothingAndSaysWhy) {
    const auto& [c, type] = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    ASSERT_TRUE(create_empty_library(c.kind, library).ok());
    ASSERT_TRUE(append_image(library, c.image).ok());
    // A folder of its own, because the library file next to it would make the is_empty check fail.
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);

    const Result<ExportOutcome> outcome =
        export_pictures(c.kind, library, ExportSelection::everything(), into(out), type);
    // An entry that does not decode is no failure of the run: the outcome is ok, and only the
    // entry's state and complete() tell of it.
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    ASSERT_EQ(outcome->entries.size(), 1u);
    EXPECT_EQ(outcome->entries[0].state, ExportState::Undecoded);
    EXPECT_EQ(outcome->entries[0].error, c.reason);
    EXPECT_TRUE(std::filesystem::is_empty(out));
    EXPECT_FALSE(outcome->complete());
}

// The first two cases carry well-formed data under format numbers that are not decoded. The last
// two carry known formats with just the last byte missing, so they check that data is refused even
// when it breaks off at the very end.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportUndecoded,
    ::testing::Combine(
        ::testing::Values(
            // Data the kind's own decoder would take, under a format number nobody reads.
            UndecodedCase{"UnknownFormatInAHullLibrary", LibraryKind::Hull,
                          image_of(30, 32, 32, 26000, 4700, encoded_palette(true, 32, 32),
                                   encoded_pixels(true, 32, 32)),
                          "its image format 30 is none the program decodes"},
            UndecodedCase{"UnknownFormatInAMissionLibrary", LibraryKind::Mission,
                          image_of(22, 100, 75, 15210, 1000, encoded_palette(false, 100, 75),
                                   encoded_pixels(false, 100, 75)),
                          "its image format 22 is none the program decodes"},
            UndecodedCase{
                "RowRun7WithoutItsFinalZero", LibraryKind::Map,
                image_of(kFormatRowRun7, 16, 16, 14800, 300, kPalette, row_run7(16, false)),
                "its format 7 data does not end after exactly 16 rows"},
            UndecodedCase{
                "RowRun23ShortInAHullLibrary", LibraryKind::Hull,
                image_of(kFormatRowRun, 32, 32, 26000, 100, encoded_palette(false, 32, 32),
                         without_final_zero(encoded_pixels(false, 32, 32))),
                "its row-run data does not end after exactly 32 rows"}),
        ::testing::Values(ExportFileType::Bmp, ExportFileType::Png)),
    [](const auto& info) {
        // The type is appended because both runs of a case share its name, and GoogleTest needs
        // unique ones: RowRun7WithoutItsFinalZeroBmp and RowRun7WithoutItsFinalZeroPng.
        return std::get<0>(info.param).name +
               (std::get<1>(info.param) == ExportFileType::Png ? "Png" : "Bmp");
    });

// ----- Export PNG -----

// Every format, the kind's own included, is written as the entry decodes with its alpha.
TEST(ExportPng, WritesThePixelsTheEntryDecodesTo) {
#ifndef MORVEX_HAVE_PNG
    GTEST_SKIP() << "built without libpng";
#endif
    ScratchFolder folder;
    const std::string library = folder.file("MISSION.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Mission, library).ok());
    const std::vector<NewImage> images = {
        image_of(kFormat32Bit, 100, 75, 15210, 1001, {}, four_colour_bgra(100, 75)),
        image_of(kFormatRowRun, 260, 260, 15210, 5, encoded_palette(false, 260, 260),
                 encoded_pixels(false, 260, 260)),
        image_of(kFormatRowRun7, 510, 260, 15210, 2000, kPalette, row_run7(260))};
    for (const NewImage& image : images) {
        ASSERT_TRUE(append_image(library, image).ok());
    }
    const Result<ExportOutcome> outcome =
        export_pictures(LibraryKind::Mission, library, ExportSelection::everything(),
                        into(folder.path()), ExportFileType::Png);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // Read again to get the entries to decode. The loop pairs them with the outcome by index,
    // which holds because the whole library is exported in file order.
    const Result<LibraryContents> contents = read_entries(library);
    ASSERT_TRUE(contents.ok()) << contents.error();
    // In the order the images were appended: 1001 at 100 wide gives 1, 5 at 260 wide gives 4, and
    // 2000 at 510 wide gives 0.
    const std::vector<std::string> names = {"sMISSION_1.png", "MISSION_4.png", "BATTLE_0.png"};
    ASSERT_EQ(outcome->entries.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(outcome->entries[i].state, ExportState::Written) << outcome->entries[i].error;
        EXPECT_EQ(outcome->entries[i].file_name, names[i]);
        const Result<RgbaImage> png = parse_png(testing::read_bytes(folder.file(names[i])));
        ASSERT_TRUE(png.ok()) << png.error();
        const DecodedRgba decoded = decode_entry_rgba(contents->entries[i]);
        EXPECT_EQ(png->width, decoded.image.width);
        EXPECT_EQ(png->height, decoded.image.height);
        // Compared as a bool, which keeps the pixel data out of the failure message.
        EXPECT_TRUE(png->pixels == decoded.image.pixels);
    }
}

}  // namespace
}  // namespace morvex
