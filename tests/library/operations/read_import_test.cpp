// SPDX-License-Identifier: GPL-3.0-or-later
// Import of any picture file: 8-bit BMP files taken as they are, every other picture reduced
// to a palette, transparent pixels of the row-run kinds given index 0, and the size alone
// deciding what is refused.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "library/base/byte_order.h"
#include "library/operations/picture_import.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/png_file.h"
#include "tests/cli/picture_files.h"
#include "tests/library/gradient_picture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// Four colours; the pixels of the left quarter fully transparent when `transparent`.
RgbaImage four_colours(int width, int height, bool transparent) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            // Red follows the column and green the row, each 0 or 200, which gives the four
            // colours: pixel (1, 0) is (200, 0, 30) and pixel (0, 1) is (0, 200, 30).
            p[0] = std::uint8_t(x % 2 * 200);
            p[1] = std::uint8_t(y % 2 * 200);
            p[2] = 30;
            // The condition is the whole of `transparent && x < width / 4`; at width 180 that
            // clears columns 0 to 44. The colour bytes stay set under alpha 0, so transparent and
            // opaque pixels share colours and only the alpha can tell them apart.
            p[3] = transparent && x < width / 4 ? 0 : 255;
        }
    }
    return image;
}

// ASSERT needs a function returning void, and a failure here leaves only this helper: the calling
// test goes on and fails later on the missing or incomplete file.
void write_png(const std::string& path, const RgbaImage& image) {
    const Status written = write_png_file(path, image);
    ASSERT_TRUE(written.ok()) << written.error();
}

// The picture's colour at each pixel.
std::vector<Colour> colours_of(const Bitmap8& picture) {
    std::vector<Colour> out;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            out.push_back(picture.colour_at(x, y));
        }
    }
    return out;
}

// Same row-by-row order as the overload for Bitmap8, so the two lists can be compared directly.
// Alpha is dropped.
std::vector<Colour> colours_of(const RgbaImage& image) {
    std::vector<Colour> out;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            out.push_back(make_colour(p[0], p[1], p[2]));
        }
    }
    return out;
}

TEST(ReadImport, TakesAnEightBitBmpAsItIsPaletteAndIndices) {
    ScratchFolder folder;
    const std::string bmp = folder.file("p.bmp");
    testing::write_picture(bmp, testing::test_picture(180, 180));
    const Result<BmpFile> file = read_bmp_file(bmp);
    ASSERT_TRUE(file.ok());
    // Dithering is asked for on purpose: an 8-bit file must come through with its own palette and
    // indices even then.
    const ImportedBitmap imported = read_import(LibraryKind::Ship, bmp, {.dither = true});
    ASSERT_EQ(imported.state, ImportState::Accepted);
    EXPECT_EQ(imported.picture->palette, file->bitmap->palette);
    EXPECT_EQ(imported.picture->pixels, file->bitmap->pixels);
    // Ship is a row-run kind, yet no background is claimed here, because the indices of an 8-bit
    // file are not rearranged.
    EXPECT_FALSE(imported.index0_background);
    EXPECT_EQ(imported.bits_per_pixel, 8);
}

TEST(ReadImport, TakesATrueColourBmpOfFewColoursExactly) {
    ScratchFolder folder;
    const std::string bmp = folder.file("true.bmp");
    testing::write_24_bit_bmp(bmp, 32, 32);
    const ImportedBitmap imported = read_import(LibraryKind::Hull, bmp);
    ASSERT_EQ(imported.state, ImportState::Accepted) << imported.error;
    EXPECT_EQ(imported.bits_per_pixel, 24);
    // Compares through the palette, so the test does not depend on which index the single grey was
    // given.
    for (const Colour c : colours_of(*imported.picture)) {
        ASSERT_EQ(c, make_colour(0x40, 0x40, 0x40));
    }
}

// A 4-bit BMP of an even width, bottom-up: pixel (x, y) takes entry (x + y) % 16 of a table
// whose entry i is table_colour(i).
Colour table_colour(int i) {
    // Stays within a byte up to the last entry: i = 15 gives (120, 15, 240). The channels run
    // differently, so swapped red and blue or a shifted entry shows up as another colour.
    return make_colour(std::uint8_t(i * 8), std::uint8_t(255 - i * 16), std::uint8_t(i * 16));
}

Bytes four_bit_bmp(int width, int height) {
    // Two pixels to a byte, then rounded up to a multiple of 4 as BMP rows must be: width 16 gives
    // 8 bytes, width 32 gives 16.
    const std::size_t row_bytes = std::size_t(width / 2 + 3) / 4 * 4;
    // File header, info header and 16 table entries of 4 bytes: the pixels start at 118, and a 16
    // x 16 file is 118 + 8 * 16 = 246 bytes long.
    const std::size_t offset = 14 + 40 + 16 * 4;
    // Zero filling matters: header fields not written below stay 0, which in a BMP means no
    // compression and a full table of 16 colours for 4 bits.
    Bytes b(offset + row_bytes * std::size_t(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    write_u32(&b[2], std::uint32_t(b.size()));
    write_u32(&b[10], std::uint32_t(offset));
    write_u32(&b[14], 40);
    write_u32(&b[18], std::uint32_t(width));
    write_u32(&b[22], std::uint32_t(height));
    write_u16(&b[26], 1);
    write_u16(&b[28], 4);
    for (int i = 0; i < 16; ++i) {
        const Colour c = table_colour(i);
        // Table entries are stored blue, green, red and one spare byte, and begin at 54, right
        // after the two headers.
        b[54 + 4 * std::size_t(i)] = blue(c);
        b[55 + 4 * std::size_t(i)] = green(c);
        b[56 + 4 * std::size_t(i)] = red(c);
    }
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row comes first, so row y = 0 of the picture is
        // written last in the file.
        std::uint8_t* row = &b[offset + row_bytes * std::size_t(height - 1 - y)];
        for (int x = 0; x < width; x += 2) {
            // The left pixel takes the high four bits. At x = 2, y = 1 the entries are 3 and 4, so
            // the byte is 0x34. Each step writes a pair, hence the even width.
            row[x / 2] = std::uint8_t((x + y) % 16 << 4 | (x + 1 + y) % 16);
        }
    }
    return b;
}

TEST(ReadImport, TakesABmpOfFewerBitsThroughItsColourTable) {
    ScratchFolder folder;
    const std::string bmp = folder.file("four.bmp");
    testing::write_bytes(bmp, four_bit_bmp(16, 16));
    const ImportedBitmap imported = read_import(LibraryKind::Map, bmp);
    ASSERT_EQ(imported.state, ImportState::Accepted) << imported.error;
    EXPECT_EQ(imported.bits_per_pixel, 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(imported.picture->colour_at(x, y), table_colour((x + y) % 16)) << x << y;
        }
    }
    // The same path is written again with a readable picture of a size that MAP does not take. The
    // refusal must still report the width and depth that were found.
    testing::write_bytes(bmp, four_bit_bmp(32, 16));
    const ImportedBitmap refused = read_import(LibraryKind::Map, bmp);
    EXPECT_EQ(refused.state, ImportState::Refused);
    EXPECT_EQ(refused.bits_per_pixel, 4);
    EXPECT_EQ(refused.width, 32);
}

// BMP headers that lie are refused with their reason, whatever the depth: an 8-bit file (taken
// as it is) and files of other depths (read into RGBA) alike.
Bytes lying_bmp(int bits, const std::function<void(Bytes&)>& lie) {
    // Files of 4 bits keep this well-formed picture with its colour table; other depths replace it
    // below.
    Bytes b = four_bit_bmp(16, 16);
    if (bits != 4) {
        // The same header over 16 x 16 pixels of `bits` bits, no table, masks when asked.
        const std::size_t stride = std::size_t(16 * bits / 8 + 3) / 4 * 4;
        // Room for the headers, three masks of 4 bytes and 16 rows. At 16 bits a row is 32 bytes,
        // so the file has 66 + 512 = 578. Assigning also clears what the 4-bit file held.
        b.assign(54 + 12 + stride * 16, 0);
        b[0] = 'B';
        b[1] = 'M';
        write_u32(&b[2], std::uint32_t(b.size()));
        write_u32(&b[10], 54 + 12);
        write_u32(&b[14], 40);
        write_u32(&b[18], 16);
        write_u32(&b[22], 16);
        write_u16(&b[26], 1);
        write_u16(&b[28], std::uint16_t(bits));
        // Compression 3 says that colour masks follow the 40-byte header, which is why the pixels
        // start at 66 and not at 54.
        write_u32(&b[30], 3);
        // Red, green and blue masks in that order: five bits each for 16-bit pixels, eight bits
        // each otherwise. They are runs that do not overlap, so a mask error can only come from
        // the lie.
        write_u32(&b[54], bits == 16 ? 0x7C00u : 0xFF0000u);
        write_u32(&b[58], bits == 16 ? 0x03E0u : 0xFF00u);
        write_u32(&b[62], bits == 16 ? 0x001Fu : 0xFFu);
    }
    // The lie comes last, over a finished file, so that the field it overwrites is the one thing
    // wrong and the reason in the error is due to it.
    lie(b);
    return b;
}

struct LyingBmpCase {
    std::string name;
    Bytes file;
    std::string reason;
};

void PrintTo(const LyingBmpCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadImportLyingBmp : public ::testing::TestWithParam<LyingBmpCase> {};

TEST_P(ReadImportLyingBmp, IsRefusedWithItsReason) {
    const LyingBmpCase& c = GetParam();
    ScratchFolder folder;
    const std::string bmp = folder.file("lying.bmp");
    testing::write_bytes(bmp, c.file);
    const ImportedBitmap imported = read_import(LibraryKind::Map, bmp);
    EXPECT_EQ(imported.state, ImportState::NotABitmap);
    EXPECT_FALSE(imported.picture.has_value());
    // The opening quote stands directly before the name, so the message must give the file name
    // without its folder.
    EXPECT_NE(imported.error.find("\"lying.bmp\""), std::string::npos) << imported.error;
    EXPECT_NE(imported.error.find(c.reason), std::string::npos) << imported.error;
}

const char kPixelsInside[] = "its pixels start inside its headers or its colour table";
const char kZeroMask[] = "its colour masks leave a colour out (a mask of 0)";

// Each row breaks one rule. An offset of 74 falls inside the table, which ends at 118; an offset
// of 54 falls on the masks. A green mask of 0x07E0 shares bit 0x0400 with the red 0x7C00, and a
// blue mask of 0x0015 has gaps between its bits.
INSTANTIATE_TEST_SUITE_P(
    Lies, ReadImportLyingBmp,
    ::testing::Values(
        LyingBmpCase{"HeaderSize41", lying_bmp(4, [](Bytes& b) { write_u32(&b[14], 41); }),
                     "its header is of an unknown kind"},
        LyingBmpCase{"HeaderSize12345", lying_bmp(24, [](Bytes& b) { write_u32(&b[14], 12345); }),
                     "its header is of an unknown kind"},
        LyingBmpCase{"PixelsInsideTheTable",
                     lying_bmp(4, [](Bytes& b) { write_u32(&b[10], 14 + 40 + 20); }),
                     kPixelsInside},
        LyingBmpCase{"PixelsInsideTheMasks",
                     lying_bmp(32, [](Bytes& b) { write_u32(&b[10], 14 + 40); }), kPixelsInside},
        LyingBmpCase{"Masks32Zero",
                     lying_bmp(32, [](Bytes& b) { std::fill(b.begin() + 54, b.begin() + 66, 0); }),
                     kZeroMask},
        LyingBmpCase{"Masks16Overlap", lying_bmp(16, [](Bytes& b) { write_u32(&b[58], 0x07E0u); }),
                     "its colour masks overlap"},
        LyingBmpCase{"Masks16NotARun", lying_bmp(16, [](Bytes& b) { write_u32(&b[62], 0x0015u); }),
                     "its colour masks are not runs of bits"}),
    [](const auto& info) { return info.param.name; });

// What a PNG file holds, by its header: the size is refused before any pixel is read.
struct PngDepthCase {
    std::string name;
    std::uint8_t colour_type;
    std::uint8_t bit_depth;
    // Bit depth times the channels of the colour type. A palette picture counts as one channel,
    // whatever its table holds.
    int bits_per_pixel;
};

void PrintTo(const PngDepthCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadImportPngDepth : public ::testing::TestWithParam<PngDepthCase> {};

TEST_P(ReadImportPngDepth, RefusesAnotherSizeSayingBitDepthTimesChannels) {
    const PngDepthCase& c = GetParam();
    ScratchFolder folder;
    const std::string png = folder.file("p.png");
    // Signature and an IHDR chunk of 33 x 32 pixels; nothing else.
    Bytes bytes = {0x89, 'P', 'N',         'G',           0x0D, 0x0A, 0x1A, 0x0A, 0,  0, 0,
                   13,   'I', 'H',         'D',           'R',  0,    0,    0,    33, 0, 0,
                   0,    32,  c.bit_depth, c.colour_type, 0,    0,    0,    0,    0,  0, 0};
    // The file ends after the header chunk, whose checksum is four zero bytes. A reader that went
    // on to decode it would report NotABitmap, so the state Refused below shows that the size was
    // judged from the header.
    testing::write_bytes(png, bytes);
    const ImportedBitmap imported = read_import(LibraryKind::Hull, png);
    EXPECT_EQ(imported.state, ImportState::Refused);
    EXPECT_EQ(imported.width, 33);
    EXPECT_EQ(imported.height, 32);
    EXPECT_EQ(imported.bits_per_pixel, c.bits_per_pixel);
}

// Worked out by channels: grey 1, grey with alpha 2, RGB 3, RGBA 4. Thus Rgb16 is 3 * 16 = 48 and
// GreyAlpha8 is 2 * 8 = 16.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, ReadImportPngDepth,
    ::testing::Values(PngDepthCase{"Grey1", 0, 1, 1}, PngDepthCase{"Grey16", 0, 16, 16},
                      PngDepthCase{"Rgb8", 2, 8, 24}, PngDepthCase{"Rgb16", 2, 16, 48},
                      PngDepthCase{"Palette4", 3, 4, 4}, PngDepthCase{"GreyAlpha8", 4, 8, 16},
                      PngDepthCase{"Rgba8", 6, 8, 32}, PngDepthCase{"Rgba16", 6, 16, 64}),
    [](const auto& info) { return info.param.name; });

TEST(ReadImport, APngThatIsNoPictureIsNamedAsUnreadable) {
    ScratchFolder folder;
    const std::string cut = folder.file("cut.png");
    // The signature is whole but the header chunk is cut off, so there is no size to refuse and
    // the state must be NotABitmap instead of Refused.
    testing::write_bytes(cut, Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0});
    const ImportedBitmap imported = read_import(LibraryKind::Hull, cut);
    EXPECT_EQ(imported.state, ImportState::NotABitmap);
    EXPECT_NE(imported.error.find("\"cut.png\""), std::string::npos) << imported.error;
}

// Only a file that starts as neither a PNG nor a BMP is "not a picture"; a damaged BMP keeps
// the reader's reason.
struct NotAPictureCase {
    std::string name;
    std::string file;
    Bytes bytes;
    bool not_a_picture;
};

class ReadImportNotAPicture : public ::testing::TestWithParam<NotAPictureCase> {};

TEST_P(ReadImportNotAPicture, SaysWhetherTheFileIsAPictureAtAll) {
    const NotAPictureCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file(c.file);
    testing::write_bytes(path, c.bytes);
    const ImportedBitmap imported = read_import(LibraryKind::Hull, path);
    EXPECT_EQ(imported.state, ImportState::NotABitmap);
    // The state is the same for a text file and a damaged picture; this flag alone separates them.
    EXPECT_EQ(imported.not_a_picture, c.not_a_picture) << imported.error;
    EXPECT_FALSE(imported.error.empty());
}

// The first bytes decide, not the extension: empty.bmp is no picture. One 'B' is not enough, while
// 'B', 'M' makes the file a damaged BMP with the flag false.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadImportNotAPicture,
    ::testing::Values(NotAPictureCase{"Text", "notes.txt", Bytes{'n', 'o', 't', 'e', 's'}, true},
                      NotAPictureCase{"Empty", "empty.bmp", Bytes{}, true},
                      NotAPictureCase{"OneByte", "b.bmp", Bytes{'B'}, true},
                      NotAPictureCase{"CutBmpHeader", "cut.bmp", Bytes{'B', 'M', 0, 0}, false},
                      NotAPictureCase{"CutPng", "cut.png",
                                      Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, false}),
    [](const auto& info) { return info.param.name; });

struct SizeRefusalCase {
    LibraryKind kind;
    std::string file;
    int width;
    int height;
    std::string text;
};

class ImportSizeRefusal : public ::testing::TestWithParam<SizeRefusalCase> {};

// Works on a name and a size only; no file is opened, so the names in the rows need not exist.
TEST_P(ImportSizeRefusal, NamesTheFileItsSizeAndTheKindsSizes) {
    const SizeRefusalCase& c = GetParam();
    EXPECT_EQ(morvex::import_size_refusal(c.kind, c.file, c.width, c.height), c.text);
}

// The ship and battle rows are one pixel off an accepted size. A kind with several sizes must list
// them all. There is no name generator here, so the tests are numbered from 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ImportSizeRefusal,
    ::testing::Values(SizeRefusalCase{LibraryKind::Hull, "craft.png", 40, 40,
                                      "craft.png is 40 x 40; a HULL picture is 32 x 32"},
                      SizeRefusalCase{LibraryKind::Map, "m.bmp", 32, 32,
                                      "m.bmp is 32 x 32; a MAP picture is 16 x 16"},
                      SizeRefusalCase{LibraryKind::Ship, "x-wing.bmp", 180, 181,
                                      "x-wing.bmp is 180 x 181; a SHIP picture is 180 x 180"},
                      SizeRefusalCase{
                          LibraryKind::Mission, "b.png", 511, 260,
                          "b.png is 511 x 260; a BATTLE/MISSION picture is 510 x 260, 260 x 260 "
                          "or 100 x 75"}));

TEST(ImportRefusal, NamesAFileThatIsNoPicture) {
    EXPECT_EQ(morvex::not_a_picture_text("notes.txt"),
              "notes.txt is neither a PNG nor a BMP picture");
}

#ifdef MORVEX_HAVE_PNG

// Fully transparent pixels take index 0 in every kind, whatever their colour, and no other pixel
// does; the row-run kinds take index 0 as their background, which in a picture without
// transparent pixels is the pixels of the top-left one's colour. Every pixel keeps its alpha.
struct TransparencyCase {
    std::string name;
    LibraryKind kind;
    int width;
    int height;
    bool transparent;
    // The flag expected from the import, not whether index 0 occurs: a hull with transparent
    // pixels uses index 0 but reports false.
    bool index0_background;
};

void PrintTo(const TransparencyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadImportTransparency : public ::testing::TestWithParam<TransparencyCase> {};

TEST_P(ReadImportTransparency, GivesTheBackgroundIndex0AndKeepsAlpha) {
    const TransparencyCase& c = GetParam();
    ScratchFolder folder;
    const std::string png = folder.file("p.png");
    const RgbaImage source = four_colours(c.width, c.height, c.transparent);
    write_png(png, source);
    const ImportedBitmap imported = read_import(c.kind, png);
    ASSERT_EQ(imported.state, ImportState::Accepted) << imported.error;
    // Opaque pictures report 32 as well, since the depth is that of the file, written with four
    // channels, and not of what its alpha holds.
    EXPECT_EQ(imported.bits_per_pixel, 32);
    EXPECT_EQ(imported.index0_background, c.index0_background);
    const Bitmap8& picture = *imported.picture;
    // One alpha value per pixel. This must hold before the loop indexes the alpha list.
    ASSERT_EQ(picture.alpha.size(), picture.pixels.size());
    // Matters only for pictures without transparent pixels; in the others the top-left pixel is
    // itself transparent.
    const Colour top_left = make_colour(source.at(0, 0)[0], source.at(0, 0)[1], source.at(0, 0)[2]);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const std::uint8_t* p = source.at(x, y);
            const Colour colour = make_colour(p[0], p[1], p[2]);
            // In ShipOpaque the top-left colour is (0, 0, 30), so pixels with even x and even y
            // are background, a quarter of the picture. In HullOpaque no pixel is, and index 0
            // must then not occur at all.
            const bool background =
                p[3] == 0 || (c.index0_background && !c.transparent && colour == top_left);
            // Checks both directions: background pixels have index 0, and a pixel with index 0 is
            // background.
            ASSERT_EQ(picture.at(x, y) == 0, background) << x << ", " << y;
            // Background pixels are expected with alpha 0 even where the source is opaque, as in
            // ShipOpaque; other pixels keep the source's alpha.
            ASSERT_EQ(picture.alpha[std::size_t(y) * std::size_t(c.width) + std::size_t(x)],
                      background ? 0 : p[3]);
            // The colour stored for index 0 is left open, so only the remaining pixels must match
            // the source exactly.
            if (!background) {
                ASSERT_EQ(picture.colour_at(x, y), colour);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadImportTransparency,
    ::testing::Values(TransparencyCase{"ShipTransparent", LibraryKind::Ship, 180, 180, true, true},
                      TransparencyCase{"ShipOpaque", LibraryKind::Ship, 180, 180, false, true},
                      TransparencyCase{"SmallMissionTransparent", LibraryKind::Mission, 100, 75,
                                       true, true},
                      TransparencyCase{"HullTransparent", LibraryKind::Hull, 32, 32, true, false},
                      TransparencyCase{"HullOpaque", LibraryKind::Hull, 32, 32, false, false},
                      TransparencyCase{"MapTransparent", LibraryKind::Map, 16, 16, true, false}),
    [](const auto& info) { return info.param.name; });

TEST(ReadImport, ReducesAPictureOfMoreColoursToAPalette) {
    ScratchFolder folder;
    const std::string png = folder.file("many.png");
    const RgbaImage source = test::gradient_picture(180, 180);
    write_png(png, source);
    const ImportedBitmap plain = read_import(LibraryKind::Ship, png);
    // Reducing many colours depends on a quantizer that may not be there. The import then gives
    // NotABitmap, and the test is skipped with its error as the reason.
    if (plain.state == ImportState::NotABitmap) {
        GTEST_SKIP() << "no quantizer: " << plain.error;
    }
    ASSERT_EQ(plain.state, ImportState::Accepted);
    EXPECT_LE(plain.picture->palette.size(), 256u);
    // The top-left pixel's colour is the background, index 0.
    EXPECT_TRUE(plain.index0_background);
    const std::vector<Colour> colours = colours_of(*plain.picture);
    // A lower bound beside the limit of 256: a reduction that collapsed the gradient to a few
    // colours would pass the palette check but fail here.
    EXPECT_GT(std::set<Colour>(colours.begin(), colours.end()).size(), 100u);

    // The option reaches the quantizer: dithering gives other pixels.
    const ImportedBitmap dithered = read_import(LibraryKind::Ship, png, {.dither = true});
    ASSERT_EQ(dithered.state, ImportState::Accepted);
    EXPECT_NE(dithered.picture->pixels, plain.picture->pixels);
    // Shows that the reduction did change something: had the source fitted the palette exactly,
    // the two lists would be equal.
    EXPECT_NE(colours_of(source), colours);
}

#endif

}  // namespace
}  // namespace morvex
