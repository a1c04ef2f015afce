// SPDX-License-Identifier: GPL-3.0-or-later
// BMP files: the reader on hand-made files of every form it meets, the writer's exact layout,
// and damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "library/base/byte_order.h"
#include "library/picture_files/bmp_file.h"
#include "tests/library/codec_pictures.h"

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What a hand-made BMP holds; the defaults make a valid 8-bit file.
struct BmpLayout {
    // Length of the information header. It also settles the table entry size (3 bytes for 12,
    // otherwise 4) and which field layout build_bmp writes.
    std::uint32_t header_size = 40;  // 12, 40, 108 or 124
    std::int32_t width = 3;
    std::int32_t height = 2;  // negative: top-down
    std::uint16_t bits = 8;
    std::uint32_t compression = 0;
    // Written as given and not derived from table, so a case can claim 0 or a wrong count. A
    // 12-byte header has no such field, and the value is then ignored.
    std::uint32_t colours_used = 0;  // the header field
    Palette table;                   // the colour table written
    Bytes pixels;                    // written as they are, after the table
};

// Lays the file out as 14 bytes of file header, the information header, the table, then the
// pixels. With a 40-byte header and 4 table entries the pixels start at 14 + 40 + 16 = 70. Nothing
// is checked, so a layout that contradicts itself is written faithfully; the error cases depend on
// that.
Bytes build_bmp(const BmpLayout& s) {
    const std::size_t entry = s.header_size == 12 ? 3 : 4;
    const std::size_t offset = 14 + s.header_size + s.table.size() * entry;
    // Everything up to the pixels starts as zero, so fields not written below, the later fields of
    // 108- and 124-byte headers and the fourth byte of table entries are all 0.
    Bytes b(offset, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The total counts the pixels, although they are appended only at the end.
    write_u32(&b[2], std::uint32_t(offset + s.pixels.size()));
    write_u32(&b[10], std::uint32_t(offset));
    std::uint8_t* h = &b[14];
    write_u32(h, s.header_size);
    if (s.header_size == 12) {
        // The 12-byte header has 16-bit sizes, so the bit depth lands at file byte 24 here and at
        // 28 in the longer headers.
        write_u16(h + 4, std::uint16_t(s.width));
        write_u16(h + 6, std::uint16_t(s.height));
        write_u16(h + 8, 1);
        write_u16(h + 10, s.bits);
    } else {
        write_u32(h + 4, std::uint32_t(s.width));
        // A negative height is stored as its two's complement: -2 becomes 0xFFFFFFFE, which marks
        // a top-down file.
        write_u32(h + 8, std::uint32_t(s.height));
        write_u16(h + 12, 1);
        write_u16(h + 14, s.bits);
        write_u32(h + 16, s.compression);
        write_u32(h + 20, std::uint32_t(s.pixels.size()));
        write_u32(h + 32, s.colours_used);
    }
    for (std::size_t i = 0; i < s.table.size(); ++i) {
        std::uint8_t* e = &b[14 + s.header_size + i * entry];
        // Entries are stored blue, green, red. Read as a little-endian number, kRed thus becomes
        // 0x00FF0000, which lets cases pass colours as bit masks in place of a table.
        e[0] = blue(s.table[i]);
        e[1] = green(s.table[i]);
        e[2] = red(s.table[i]);
    }
    // This must come last: growing the vector may move its storage, and h points into the old one.
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    return b;
}

const Colour kRed = make_colour(255, 0, 0);
const Colour kGreen = make_colour(0, 255, 0);
const Colour kBlue = make_colour(0, 0, 255);
// Its three parts differ, so any swap of channels changes it.
const Colour kGrey = make_colour(10, 20, 30);
// Must stay below the four colours, since constants in one file are initialised in the order they
// are written.
const Palette kTable4 = {kRed, kGreen, kBlue, kGrey};

// A file to build and what the reader must make of it. Size, palette and indices are spelled out,
// not derived from the layout, so a mistake in the builder cannot hide one in the reader.
struct ReadCase {
    const char* name;
    BmpLayout layout;
    int width;
    // Positive even for a top-down file: a layout height of -2 is expected back as 2.
    int height;
    // The table as the reader returns it: a table of two entries stays at two and is not filled up
    // to 256.
    Palette palette;
    std::vector<std::uint8_t> indices;  // rows from the top
};

class BmpReadTest : public ::testing::TestWithParam<ReadCase> {};

// Parses the built file in memory and compares every part of the result. The ASSERT checks come
// before each dereference, so a refused file or an absent bitmap ends the case with a message and
// not with undefined behaviour.
TEST_P(BmpReadTest, Reads8BitPictures) {
    const ReadCase& c = GetParam();
    const auto f = parse_bmp(build_bmp(c.layout), "picture.bmp");
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(f->bits_per_pixel, 8);
    EXPECT_EQ(f->width, c.width);
    EXPECT_EQ(f->height, c.height);
    ASSERT_TRUE(f->bitmap.has_value());
    EXPECT_EQ(f->bitmap->width, c.width);
    EXPECT_EQ(f->bitmap->height, c.height);
    EXPECT_EQ(f->bitmap->palette, c.palette);
    // The indices have no row padding: a picture 3 wide and 2 high gives 6 values, though its file
    // stores 8 bytes.
    EXPECT_EQ(f->bitmap->pixels, c.indices);
}

// Serves the cases whose header gives no usable count, where the reader has to take 256 entries.
// Each case uses it both as the table written and as the palette expected.
Palette table256() {
    Palette p = testing::distinct_palette(256);
    return p;
}

// The inner braces fill BmpLayout in field order: header size, width, height, bits, compression,
// colours used, table, pixels. In "bottomUp" the stored rows are 3 2 1 and 0 1 2, each followed by
// one padding byte, so the picture reads 0 1 2 above 3 2 1. An index past the table, such as 7
// with two entries, is kept as it is. RLE pixels that no code reaches stay 0.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpReadTest,
    ::testing::Values(
        // Rows are stored bottom-up and padded to 4 bytes.
        ReadCase{"bottomUp",
                 {40, 3, 2, 8, 0, 4, kTable4, {3, 2, 1, 0, 0, 1, 2, 0}},
                 3,
                 2,
                 kTable4,
                 {0, 1, 2, 3, 2, 1}},
        ReadCase{"topDown",
                 {40, 3, -2, 8, 0, 4, kTable4, {3, 2, 1, 0, 0, 1, 2, 0}},
                 3,
                 2,
                 kTable4,
                 {3, 2, 1, 0, 1, 2}},
        ReadCase{"shortTableAndIndexPastIt",
                 {40, 2, 1, 8, 0, 2, {kRed, kGreen}, {1, 7, 0, 0}},
                 2,
                 1,
                 {kRed, kGreen},
                 {1, 7}},
        ReadCase{"zeroColoursUsedMeans256",
                 {40, 1, 1, 8, 0, 0, table256(), {255, 0, 0, 0}},
                 1,
                 1,
                 table256(),
                 {255}},
        // A core header has no count: its table holds every entry the depth can name.
        ReadCase{"coreHeaderWithThreeByteEntries",
                 {12, 2, 2, 8, 0, 0, table256(), {3, 2, 0, 0, 1, 0, 0, 0}},
                 2,
                 2,
                 table256(),
                 {1, 0, 3, 2}},
        ReadCase{"version5Header",
                 {124, 1, 2, 8, 0, 4, kTable4, {2, 0, 0, 0, 3, 0, 0, 0}},
                 1,
                 2,
                 kTable4,
                 {3, 2}},
        // RLE8: a run, absolute mode with padding, end of line, delta, end of picture.
        ReadCase{"rle8",
                 {40,
                  5,
                  3,
                  8,
                  1,
                  4,
                  kTable4,
                  {2, 3, 0, 3, 1, 2, 1, 0,  // bottom row: 3 3 1 2 1, padded absolute run
                   0, 0,                    // end of line
                   0, 2, 1, 1,              // delta: right 1, up 1 (skips the middle row)
                   1, 2,                    // top row from x = 1: one 2
                   0, 1}},                  // end of picture
                 5,
                 3,
                 kTable4,
                 {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 1, 2, 1}},
        ReadCase{"rle8RunsPastTheRightEdgeAreCut",
                 {40, 2, 1, 8, 1, 4, kTable4, {5, 1, 0, 1}},
                 2,
                 1,
                 kTable4,
                 {1, 1}},
        ReadCase{"rle8TopDown",
                 {40, 2, -2, 8, 1, 4, kTable4, {2, 1, 0, 0, 2, 3, 0, 1}},
                 2,
                 2,
                 kTable4,
                 {1, 1, 3, 3}},
        // The last row may lack its padding.
        ReadCase{"lastRowUnpadded",
                 {40, 3, 2, 8, 0, 4, kTable4, {1, 1, 1, 0, 2, 2, 2}},
                 3,
                 2,
                 kTable4,
                 {2, 2, 2, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Expected width and height come from the layout itself, so only the depth, the compression and
// the kind of pixels are listed.
struct OtherCase {
    BmpLayout layout;
    int bits;
    std::uint32_t compression;
    bool true_colour;  // its pixels are read as screen pixels
};

class BmpOtherDepthTest : public ::testing::TestWithParam<OtherCase> {};

// A well-formed file whose pixels the reader does not unpack still parses: it reports size, depth
// and compression, and both pixel members stay empty. Only 8-bit files fill bitmap, so it must be
// empty in each case here.
TEST_P(BmpOtherDepthTest, ReportsDepthAndSizeWithoutPixels) {
    const OtherCase& c = GetParam();
    const auto f = parse_bmp(build_bmp(c.layout), "other.bmp");
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(f->bits_per_pixel, c.bits);
    EXPECT_EQ(f->compression, c.compression);
    EXPECT_EQ(f->width, c.layout.width);
    // The layout height may be negative, as in the 180 x -180 case, while the reader reports the
    // row count.
    EXPECT_EQ(f->height, std::abs(c.layout.height));
    EXPECT_FALSE(f->bitmap.has_value());
    EXPECT_EQ(f->true_colour.has_value(), c.true_colour);
}

// Pixel sizes follow from rows padded to 4 bytes: 5 pixels of 16 bits take 10 bytes, padded to 12,
// so two rows need 24; 9 pixels of 1 bit take 2 bytes, padded to 4, so two rows need 8. The 4-bit
// RLE case holds just the end-of-picture code 0 1. Compression 3 counts as true colour at 32 bits
// but not at 24.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpOtherDepthTest,
    ::testing::Values(
        OtherCase{{40, 32, 32, 24, 0, 0, {}, Bytes(32 * 96)}, 24, 0, true},
        OtherCase{{40, 180, -180, 24, 0, 0, {}, Bytes(180 * 540)}, 24, 0, true},
        // The masks in the place of a table: red, green, blue as entries.
        OtherCase{{40, 3, 2, 32, 3, 0, {kRed, kGreen, kBlue}, Bytes(3 * 2 * 4)}, 32, 3, true},
        OtherCase{{40, 5, 2, 16, 0, 0, {}, Bytes(24)}, 16, 0, false},
        OtherCase{{40, 9, 2, 1, 0, 2, {kRed, kBlue}, Bytes(8)}, 1, 0, false},
        OtherCase{{40, 3, 2, 4, 0, 16, Palette(16), Bytes(8)}, 4, 0, false},
        OtherCase{{40, 3, 2, 4, 2, 16, Palette(16), {0, 1}}, 4, 2, false},
        OtherCase{{40, 2, 2, 24, 3, 0, {kRed, kGreen, kBlue}, Bytes(16)}, 24, 3, false},
        OtherCase{{40, 2, 2, 32, 4, 0, {}, Bytes(16)}, 32, 4, false},
        OtherCase{{12, 4, 4, 24, 0, 0, {}, Bytes(48)}, 24, 0, true}));

// 24- and 32-bit pictures: screen pixels 0xFFRRGGBB, rows from the top.
struct TrueColourCase {
    const char* name;
    // The finished bytes, not a BmpLayout, because some cases patch the file after building it.
    Bytes file;
    int width;
    int height;
    std::vector<ScreenPixel> pixels;  // rows from the top
};

class BmpTrueColourTest : public ::testing::TestWithParam<TrueColourCase> {};

// Checks that a file read as screen pixels fills true_colour and leaves bitmap empty, the reverse
// of the 8-bit case.
TEST_P(BmpTrueColourTest, ReadsScreenPixels) {
    const TrueColourCase& c = GetParam();
    const auto f = parse_bmp(c.file, "sheet.bmp");
    ASSERT_TRUE(f.ok()) << f.error();
    ASSERT_TRUE(f->true_colour.has_value());
    EXPECT_FALSE(f->bitmap.has_value());
    EXPECT_EQ(f->true_colour->width, c.width);
    EXPECT_EQ(f->true_colour->height, c.height);
    EXPECT_EQ(f->true_colour->pixels, c.pixels);
}

// A 32-bit file of one row whose 40-byte header is followed by its masks (three, or four with
// alpha), then the pixels.
Bytes masked_bmp(int width, std::uint32_t compression, std::vector<std::uint32_t> masks,
                 const Bytes& pixels) {
    // The masks travel at the front of what build_bmp takes for pixels, since a BmpLayout has no
    // place for them after a 40-byte header.
    Bytes lead(masks.size() * 4);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        write_u32(&lead[4 * i], masks[i]);
    }
    lead.insert(lead.end(), pixels.begin(), pixels.end());
    Bytes b = build_bmp({40, width, 1, 32, compression, 0, {}, lead});
    // build_bmp set the offset to 54, where the masks now lie. It is moved past them: to 66 for
    // three masks, 70 for four.
    write_u32(&b[10], std::uint32_t(54 + masks.size() * 4));
    return b;
}

// A version 4 header (108 bytes) holds its masks at bytes 40 to 51.
Bytes v4_with_masks(std::uint32_t red, std::uint32_t green, std::uint32_t blue, Bytes pixels) {
    // The masks lie inside this header, so the pixel offset of 14 + 108 = 122 that build_bmp
    // writes is already right and needs no patch.
    BmpLayout layout{108, 2, 1, 32, 3, 0, {}, std::move(pixels)};
    Bytes b = build_bmp(layout);
    // 14 + 40 = 54 is the same file position at which masks follow a 40-byte header; only the
    // owner of those bytes differs.
    write_u32(&b[14 + 40], red);
    write_u32(&b[14 + 44], green);
    write_u32(&b[14 + 48], blue);
    return b;
}

// In "bottomUp24" a row is 6 bytes plus 2 of padding. The second stored row, starting 7 8 9, is
// the top one, and its first pixel becomes 0xFF090807. In "narrowAndWideMasks" the pixel is
// 0x00007FFF: the 5 red bits are 31 and the 10 green bits 1023, both giving 255, while the 9 blue
// bits are 0, hence 0xFFFFFF00. The top byte of a result is 0xFF whatever the file's fourth byte
// holds.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpTrueColourTest,
    ::testing::Values(
        // 24 bits: blue, green, red; rows padded to 4 bytes, bottom-up.
        TrueColourCase{
            "bottomUp24",
            build_bmp(
                {40, 2, 2, 24, 0, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}}),
            2,
            2,
            {0xFF090807u, 0xFF0C0B0Au, 0xFF030201u, 0xFF060504u}},
        TrueColourCase{"topDown24",
                       build_bmp({40, 1, -2, 24, 0, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}}),
                       1,
                       2,
                       {0xFF030201u, 0xFF060504u}},
        TrueColourCase{"lastRowUnpadded24",
                       build_bmp({40, 1, 2, 24, 0, 0, {}, {1, 2, 3, 0, 4, 5, 6}}),
                       1,
                       2,
                       {0xFF060504u, 0xFF030201u}},
        TrueColourCase{
            "coreHeader24", build_bmp({12, 1, 1, 24, 0, 0, {}, {1, 2, 3, 0}}), 1, 1, {0xFF030201u}},
        // 32 bits: blue, green, red and a byte that is not shown.
        TrueColourCase{"unused32",
                       build_bmp({40, 2, 1, 32, 0, 0, {}, {1, 2, 3, 0x80, 4, 5, 6, 0}}),
                       2,
                       1,
                       {0xFF030201u, 0xFF060504u}},
        // Masks in another order (red in the low byte); alpha dropped.
        TrueColourCase{
            "bitfieldsRedLow",
            masked_bmp(2, 3, {0x000000FFu, 0x0000FF00u, 0x00FF0000u}, {1, 2, 3, 0xFF, 4, 5, 6, 0}),
            2,
            1,
            {0xFF010203u, 0xFF040506u}},
        TrueColourCase{
            "alphaBitfields",
            masked_bmp(1, 6, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}, {1, 2, 3, 4}),
            1,
            1,
            {0xFF030201u}},
        // Narrow masks are stretched to 8 bits (5 bits of 31 are 255), wide ones keep their
        // top 8 bits.
        TrueColourCase{
            "narrowAndWideMasks",
            masked_bmp(1, 3, {0x0000001Fu, 0x00007FE0u, 0x00FF8000u}, {0xFF, 0x7F, 0, 0}),
            1,
            1,
            {0xFFFFFF00u}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first pixel, bytes 9 1 2 3, is the number 0x03020109. The red mask picks 01, the green 02
// and the blue 03, giving 0xFF010203; the 9 lies under no mask and is dropped. A reader assuming
// the usual order, blue in the low byte, would show the 9.
TEST(BmpMaskTest, MasksInsideALongerHeader) {
    const auto f = parse_bmp(
        v4_with_masks(0x0000FF00u, 0x00FF0000u, 0xFF000000u, {9, 1, 2, 3, 9, 4, 5, 6}), "v4.bmp");
    ASSERT_TRUE(f.ok()) << f.error();
    ASSERT_TRUE(f->true_colour);
    EXPECT_EQ(f->true_colour->pixels, (std::vector<ScreenPixel>{0xFF010203u, 0xFF040506u}));
}

struct ErrorCase {
    const char* name;
    Bytes file;
};

// A valid file with one change.
Bytes damaged(const std::function<void(Bytes&)>& change) {
    // The base file is 78 bytes long, with its pixels from 70. The changes aim at fixed positions:
    // 10 pixel offset, 14 header size, 18 width, 22 height, 28 bits, 30 compression, 46 colours
    // used. A new base with another header size would move them.
    Bytes b = build_bmp({40, 3, 2, 8, 0, 4, kTable4, {3, 2, 1, 0, 0, 1, 2, 0}});
    change(b);
    return b;
}

Bytes rle(Bytes pixels) {
    // A picture of 4 x 2, so a run of four fills one row and leaves the other open.
    return build_bmp({40, 4, 2, 8, 1, 4, kTable4, std::move(pixels)});
}

class BmpErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Only the refusal and the file name in the message are checked here; exact wording is the
// business of BmpLyingHeaderTest.
TEST_P(BmpErrorTest, RefusedWithAMessageNamingTheFile) {
    const auto f = parse_bmp(GetParam().file, "broken.bmp");
    ASSERT_FALSE(f.ok());
    EXPECT_NE(f.error().find("broken.bmp"), std::string::npos) << f.error();
}

// "endsInPixels" drops 3 bytes, because dropping just the last one would remove padding and leave
// a valid file. "trueColourEndsInPixels" has 16 bytes where 12 for the first row and 9 for the
// last are needed. The mask 0x0F0F has a gap between its bits. The height 0x80000000 has no
// positive counterpart in 32 bits, so it cannot simply be negated.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpErrorTest,
    ::testing::Values(
        ErrorCase{"empty", {}}, ErrorCase{"notBm", damaged([](Bytes& b) { b[0] = 'P'; })},
        ErrorCase{"endsInHeader", damaged([](Bytes& b) { b.resize(30); })},
        ErrorCase{"unknownHeaderSize", damaged([](Bytes& b) { write_u32(&b[14], 20); })},
        ErrorCase{"headerPastTheEnd", damaged([](Bytes& b) { write_u32(&b[14], 4000); })},
        ErrorCase{"endsInTable", damaged([](Bytes& b) { b.resize(14 + 40 + 7); })},
        ErrorCase{"endsInPixels", damaged([](Bytes& b) { b.erase(b.end() - 3, b.end()); })},
        ErrorCase{"pixelOffsetPastTheEnd",
                  damaged([](Bytes& b) { write_u32(&b[10], 0xFFFFFFF0u); })},
        ErrorCase{"zeroWidth", damaged([](Bytes& b) { write_u32(&b[18], 0); })},
        ErrorCase{"negativeWidth", damaged([](Bytes& b) { write_u32(&b[18], 0xFFFFFFFDu); })},
        ErrorCase{"zeroHeight", damaged([](Bytes& b) { write_u32(&b[22], 0); })},
        ErrorCase{"hugeWidthAndHeight", damaged([](Bytes& b) {
                      // 100000 x 100000 is 10,000,000,000, which does not fit in 32 bits, so the
                      // size has to be checked without a wrapped product.
                      write_u32(&b[18], 100000);
                      write_u32(&b[22], 100000);
                  })},
        ErrorCase{"mostNegativeHeight", damaged([](Bytes& b) { write_u32(&b[22], 0x80000000u); })},
        ErrorCase{"sevenBits", damaged([](Bytes& b) { write_u16(&b[28], 7); })},
        ErrorCase{"eightBitJpeg", damaged([](Bytes& b) { write_u32(&b[30], 4); })},
        ErrorCase{"tooManyColours", damaged([](Bytes& b) { write_u32(&b[46], 257); })},
        ErrorCase{"rleWithoutEnd", rle({4, 1, 0, 0})},
        ErrorCase{"rleCutInAbsoluteRun", rle({0, 4, 1, 2})},
        ErrorCase{"rleCutInDelta", rle({0, 2, 1})},
        ErrorCase{"rleOddLength", rle({4, 1, 0, 0, 4})},
        ErrorCase{"trueColourEndsInPixels",
                  build_bmp({40, 3, 2, 24, 0, 0, {}, Bytes(16)})},
        ErrorCase{"maskNotARunOfBits", masked_bmp(1, 3, {0x0F0Fu, 0xF000u, 0}, Bytes(4))},
        ErrorCase{"endsInItsMasks", [] {
                      Bytes b = build_bmp({40, 1, 1, 32, 3, 0, {}, {}});
                      write_u32(&b[10], 54);
                      // The three masks would fill bytes 54 to 65; at 60 bytes the file stops
                      // halfway through them.
                      b.resize(60);
                      return b;
                  }()},
        ErrorCase{"headerTooShortForMasks", [] {
                      Bytes b = build_bmp({40, 1, 1, 32, 3, 0, {}, Bytes(16)});
                      // Masks inside a header end at its byte 52, so a header of 44 bytes has room
                      // for the first one only.
                      write_u32(&b[14], 44);
                      return b;
                  }()}),
    [](const auto& info) { return std::string(info.param.name); });

// Headers that lie about the file: refused with their reason by both readers, the one of 8,
// 24 and 32 bits (the icon sheet, the depth Import sees first) and the one of any depth.
struct LyingCase {
    const char* name;
    Bytes file;
    // The bare reason, without file name or final full stop; the test adds both for parse_bmp.
    const char* reason;
};

// Changes the size field alone. The rest of the file keeps its 40-byte layout, so the claimed size
// is the single lie.
Bytes with_header_size(std::uint32_t size) {
    return damaged([size](Bytes& b) { write_u32(&b[14], size); });
}

Bytes with_pixel_offset(std::uint32_t offset) {
    return damaged([offset](Bytes& b) { write_u32(&b[10], offset); });
}

class BmpLyingHeaderTest : public ::testing::TestWithParam<LyingCase> {};

// Both readers must agree on the reason. parse_bmp wraps it in a sentence with the quoted file
// name, while parse_bmp_rgba, which is given no name, returns it bare.
TEST_P(BmpLyingHeaderTest, RefusedWithItsReason) {
    const LyingCase& c = GetParam();
    const auto file = parse_bmp(c.file, "lying.bmp");
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(),
              std::string("\"lying.bmp\" is not a usable BMP file: ") + c.reason + ".");
    const Result<RgbaImage> picture = parse_bmp_rgba(c.file);
    ASSERT_FALSE(picture.ok());
    EXPECT_EQ(picture.error(), c.reason);
}

// Arrays with static lifetime, because LyingCase keeps only a pointer to its reason.
constexpr char kUnknownHeader[] = "its header is of an unknown kind";
constexpr char kPixelsInside[] = "its pixels start inside its headers or its colour table";

// In "pixelsInsideTheTable" the offset is 62 but the table ends at 70. In "tableOf256CutShort" a
// count of 0 means a table up to byte 1078, while the pixels start at 62. The alpha mask
// 0xFF800000 shares the bit 0x00800000 with red, and 0xA0000000 has a gap, so alpha is checked
// although it is not shown.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpLyingHeaderTest,
    ::testing::Values(
        LyingCase{"headerSize41", with_header_size(41), kUnknownHeader},
        LyingCase{"headerSize100", with_header_size(100), kUnknownHeader},
        LyingCase{"headerSize1000", with_header_size(1000), kUnknownHeader},
        LyingCase{"headerSize12345", with_header_size(12345), kUnknownHeader},
        // The table of 4 entries ends at 70.
        LyingCase{"pixelsInsideTheTable", with_pixel_offset(14 + 40 + 8), kPixelsInside},
        LyingCase{"pixelsInsideTheHeader", with_pixel_offset(30), kPixelsInside},
        // The header says 0 (256 entries) but the pixels start after two.
        LyingCase{"tableOf256CutShort",
                  build_bmp({40, 1, 1, 8, 0, 0, {kBlue, kGrey}, {1, 0, 0, 0}}), kPixelsInside},
        LyingCase{"pixelsInsideTheMasks",
                  [] {
                      Bytes b = masked_bmp(1, 3, {0xFF0000u, 0xFF00u, 0xFFu}, {1, 2, 3, 0});
                      // The masks fill bytes 54 to 65. An offset of 58 is past the header but cuts
                      // into the second mask.
                      write_u32(&b[10], 14 + 40 + 4);
                      return b;
                  }(),
                  kPixelsInside},
        LyingCase{"masksAllZero", masked_bmp(1, 3, {0, 0, 0}, {1, 2, 3, 0}),
                  "its colour masks leave a colour out (a mask of 0)"},
        LyingCase{"blueMaskZero", masked_bmp(1, 3, {0xFF0000u, 0xFF00u, 0}, {1, 2, 3, 0}),
                  "its colour masks leave a colour out (a mask of 0)"},
        LyingCase{"masksOverlap", masked_bmp(1, 3, {0xFF0000u, 0xFFFF00u, 0xFFu}, {1, 2, 3, 0}),
                  "its colour masks overlap"},
        LyingCase{"alphaOverlapsRed",
                  masked_bmp(1, 6, {0xFF0000u, 0xFF00u, 0xFFu, 0xFF800000u}, {1, 2, 3, 0}),
                  "its colour masks overlap"},
        LyingCase{"alphaNotARun",
                  masked_bmp(1, 6, {0xFF0000u, 0xFF00u, 0xFFu, 0xA0000000u}, {1, 2, 3, 0}),
                  "its colour masks are not runs of bits"},
        LyingCase{"v4MasksZero", v4_with_masks(0, 0, 0, Bytes(8)),
                  "its colour masks leave a colour out (a mask of 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every prefix of a valid file and random damage: errors or pictures, never a crash or a read
// past the end (run with the sanitizers).
TEST(BmpHostileTest, TruncatedAndDamagedFilesEndCleanly) {
    // The odd width is deliberate in effect: 37 pixels need 3 padding bytes a row, the very bytes
    // whose loss must be tolerated at the end of the file.
    Bitmap8 picture = testing::craft_picture(37, 23, 40);
    const auto bytes = encode_bmp(picture);
    ASSERT_TRUE(bytes.ok());
    // Only the padding of the last row (37 pixels in 40 bytes) may be missing.
    const std::size_t shortest = bytes->size() - 3;
    for (std::size_t n = 0; n < bytes->size(); ++n) {
        // Each prefix gets a vector of its own, so a read past its end leaves the allocation and
        // the sanitizer can see it. Inside the whole file the same read would go unnoticed.
        const auto f = parse_bmp(Bytes(bytes->begin(), bytes->begin() + std::ptrdiff_t(n)), "x");
        EXPECT_EQ(f.ok(), n >= shortest) << n;
    }
    // The seed is fixed, so a failing trial comes back on the next run.
    testing::Lcg rng(11);
    const Bytes rle_file = build_bmp({40, 37, 23, 8, 1, 4, kTable4, Bytes(600, 0)});
    for (int trial = 0; trial < 2000; ++trial) {
        // Even trials damage the plain file, odd ones the RLE file.
        const bool compressed = trial % 2 == 1;
        Bytes b = compressed ? rle_file : *bytes;
        // Read before any damage is done, since the loop further down may overwrite the offset
        // field itself.
        const std::size_t pixels_at = read_u32(&b[10]);
        for (std::size_t i = pixels_at; i < b.size(); ++i) {
            // RLE data is replaced completely, so the decoder meets arbitrary codes. Plain pixels
            // are changed only here and there.
            if (compressed || rng.below(50) == 0) {
                b[i] = std::uint8_t(rng.below(256));
            }
        }
        for (int k = 0; k < 2; ++k) {
            // Hits the headers or the table. In the RLE file 54 of these 70 bytes are headers, in
            // the plain one 54 of 1078, so header damage comes mostly from the odd trials.
            b[std::size_t(rng.below(int(pixels_at)))] = std::uint8_t(rng.below(256));
        }
        const auto f = parse_bmp(b, "x");
        // Damage may turn the depth field into another readable one, so success without a bitmap
        // is allowed. When there is a bitmap, its pixel count must match its size.
        if (f.ok() && f->bitmap) {
            ASSERT_EQ(f->bitmap->pixels.size(),
                      std::size_t(f->bitmap->width) * std::size_t(f->bitmap->height));
        }
    }
}

// Every prefix of a true-colour file short of its last row is refused: no pixel is made up.
TEST(BmpHostileTest, TrueColourPrefixesAreRefusedUntilTheLastRowIsThere) {
    for (const int bits : {24, 32}) {
        const int width = 5;
        // Rounds a row up to a multiple of 4: 15 bytes become 16 at 24 bits, and 20 stay 20 at 32
        // bits.
        const int stride = (width * bits / 8 + 3) & ~3;
        Bytes pixels(std::size_t(stride) * 3);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = std::uint8_t(i * 7);
        }
        const Bytes file = build_bmp({40, width, 3, std::uint16_t(bits), 0, 0, {}, pixels});
        // Only the padding of the last row may be missing: one byte at 24 bits, none at 32.
        const std::size_t shortest = file.size() - std::size_t(stride - width * bits / 8);
        // The bound includes the full length, which at 32 bits is the only length accepted.
        for (std::size_t n = 0; n <= file.size(); ++n) {
            const auto f = parse_bmp(Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)), "x");
            EXPECT_EQ(f.ok(), n >= shortest) << bits << " bits, " << n << " bytes";
            if (f.ok()) {
                EXPECT_EQ(f->true_colour->pixels.size(), std::size_t(width) * 3);
            }
        }
    }
}

// Pins the file byte by byte, using the numeric positions and not the reader, so a mistake shared
// by reader and writer would still show.
TEST(BmpWriteTest, WritesAnUncompressedBottomUp256ColourFile) {
    Bitmap8 b(5, 2, Palette{kRed, kGreen, make_colour(1, 2, 3)});
    b.pixels = {0, 1, 2, 0, 1, 2, 2, 2, 2, 2};
    const auto bytes = encode_bmp(b);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const Bytes& f = *bytes;
    // 14 + 40 header bytes, 256 entries of 4 bytes and two rows of 5 pixels padded to 8 make 1094.
    // Being an ASSERT, it also guards the fixed positions read below.
    ASSERT_EQ(f.size(), 14u + 40 + 1024 + 2 * 8);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(read_u32(&f[2]), f.size());
    EXPECT_EQ(read_u32(&f[10]), 1078u);
    EXPECT_EQ(read_u32(&f[14]), 40u);
    EXPECT_EQ(read_u32(&f[18]), 5u);
    EXPECT_EQ(read_u32(&f[22]), 2u) << "bottom-up";
    EXPECT_EQ(read_u16(&f[26]), 1);
    EXPECT_EQ(read_u16(&f[28]), 8);
    EXPECT_EQ(read_u32(&f[30]), 0u) << "uncompressed";
    EXPECT_EQ(read_u32(&f[34]), 16u);
    EXPECT_EQ(read_u32(&f[46]), 256u);
    // The first three entries, each as blue, green, red, 0: the colour (1, 2, 3) is stored as 3 2
    // 1 0.
    EXPECT_EQ(Bytes(f.begin() + 54, f.begin() + 66),
              (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 3, 2, 1, 0}));
    // The 253 entries left over take 253 x 4 = 1012 bytes.
    EXPECT_EQ(Bytes(f.begin() + 66, f.begin() + 1078), Bytes(1012, 0)) << "black past the palette";
    // The bottom row of five 2s comes first, then the top row 0 1 2 0 1, each with three zero
    // bytes of padding.
    EXPECT_EQ(Bytes(f.begin() + 1078, f.end()),
              (Bytes{2, 2, 2, 2, 2, 0, 0, 0, 0, 1, 2, 0, 1, 0, 0, 0}));
}

TEST(BmpWriteTest, RefusesPicturesThatCannotBeSaved) {
    EXPECT_FALSE(encode_bmp(Bitmap8()).ok());
    Bitmap8 broken(4, 4);
    // 4 x 4 needs 16 pixels. With 3 the writer must refuse, as copying whole rows would read past
    // the vector.
    broken.pixels.resize(3);
    EXPECT_FALSE(encode_bmp(broken).ok());
}

struct Size {
    int width;
    int height;
};

class BmpRoundTripTest : public ::testing::TestWithParam<Size> {};

// The picture is made with 256 colours because the writer fills shorter palettes up, and a plain
// comparison of palettes would then fail.
TEST_P(BmpRoundTripTest, ReadsBackWhatItWrote) {
    const auto [w, h] = GetParam();
    Bitmap8 picture = testing::craft_picture(w, h, 256);
    const auto bytes = encode_bmp(picture);
    ASSERT_TRUE(bytes.ok());
    const auto f = parse_bmp(*bytes, "x.bmp");
    ASSERT_TRUE(f.ok()) << f.error();
    ASSERT_TRUE(f->bitmap);
    EXPECT_EQ(f->bitmap->pixels, picture.pixels);
    EXPECT_EQ(f->bitmap->palette, picture.palette);
    // A short palette comes back as 256 entries, black past its own.
    picture.palette.resize(3);
    const auto short_file = parse_bmp(*encode_bmp(picture), "x.bmp");
    ASSERT_TRUE(short_file.ok());
    Palette want = picture.palette;
    // Mirrors the writer's filling, so the expected palette is the three kept colours followed by
    // 253 black ones.
    want.resize(256, kBlack);
    EXPECT_EQ(short_file->bitmap->palette, want);
}

// The widths cover each amount of padding: 0 for 32, 1 for 3, 2 for 510 and 3 for 1.
INSTANTIATE_TEST_SUITE_P(Sizes, BmpRoundTripTest,
                         ::testing::Values(Size{32, 32}, Size{16, 16}, Size{180, 180},
                                           Size{510, 260}, Size{260, 260}, Size{100, 75},
                                           Size{1, 1}, Size{3, 7}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Gives each test an empty folder and removes it afterwards. The process id in its name keeps test
// programs running at the same time apart.
class BmpFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("bmp_file_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(BmpFileTest, WritesAndReadsAFile) {
    const Bitmap8 picture = testing::craft_picture(100, 75, 50);
    const std::string path = (dir_ / "sMISSION_1001.bmp").string();
    ASSERT_TRUE(write_bmp_file(path, picture).ok());
    const auto f = read_bmp_file(path);
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(f->bitmap->pixels, picture.pixels);
    // Writing again replaces the file.
    const Bitmap8 small(2, 2, Palette{kRed}, 0);
    ASSERT_TRUE(write_bmp_file(path, small).ok());
    // The first file had 1078 + 7500 bytes. Finding exactly two rows of 4 bytes after the table
    // proves that the old contents were cut off and not merely overwritten at the front.
    EXPECT_EQ(std::filesystem::file_size(path), 1078u + 8);
}

// The writer does not create a missing folder. Both failures have to name the file.
TEST_F(BmpFileTest, FailuresNameTheFile) {
    const Bitmap8 picture(2, 2, Palette{kRed}, 0);
    const Status missing_folder =
        write_bmp_file((dir_ / "nope" / "hull_1_2.bmp").string(), picture);
    ASSERT_FALSE(missing_folder.ok());
    EXPECT_NE(missing_folder.error().find("hull_1_2.bmp"), std::string::npos);
    const auto missing_file = read_bmp_file((dir_ / "absent.bmp").string());
    ASSERT_FALSE(missing_file.ok());
    EXPECT_NE(missing_file.error().find("absent.bmp"), std::string::npos);
    // A folder exists at this path but has no bytes to give, so checking that the path exists is
    // not enough.
    const auto folder = read_bmp_file(dir_.string());
    EXPECT_FALSE(folder.ok());
}

// read_bmp_picture: any depth it reads as screen pixels; a failure is the reason alone.
TEST_F(BmpFileTest, PictureOfEachDepthAsScreenPixels) {
    const std::string eight = (dir_ / "licon8.bmp").string();
    Bitmap8 picture(2, 1, Palette{kRed, kGrey});
    // The indices run against the palette order, so returning the palette itself as pixels would
    // fail.
    picture.pixels = {1, 0};
    ASSERT_TRUE(write_bmp_file(eight, picture).ok());
    const Result<ScreenImage> read8 = read_bmp_picture(eight);
    ASSERT_TRUE(read8.ok()) << read8.error();
    EXPECT_EQ(read8->pixels, (std::vector<ScreenPixel>{to_screen(kGrey), to_screen(kRed)}));

    const std::string true_colour = (dir_ / "licon24.bmp").string();
    const Bytes file24 = build_bmp({40, 1, 1, 24, 0, 0, {}, {1, 2, 3, 0}});
    // The stream is a temporary and closes at the end of this statement, so the bytes are on file
    // before they are read back.
    std::ofstream(true_colour, std::ios::binary)
        .write(reinterpret_cast<const char*>(file24.data()), std::streamsize(file24.size()));
    const Result<ScreenImage> read24 = read_bmp_picture(true_colour);
    ASSERT_TRUE(read24.ok()) << read24.error();
    EXPECT_EQ(read24->pixels, (std::vector<ScreenPixel>{0xFF030201u}));
}

// The message is compared whole, so a file name or a changed word in it fails the test.
TEST_F(BmpFileTest, PictureFailuresGiveTheReasonAlone) {
    struct Case {
        Bytes file;
        std::string reason;
    };
    const Bytes whole = build_bmp({40, 4, 4, 24, 0, 0, {}, Bytes(48)});
    Bytes huge = whole;
    // 5000 x 4000 is 20,000,000 pixels, above the limit of 16,777,216. The file still has just 48
    // pixel bytes, so the limit must be checked before the length, or the reason would be that the
    // pixels end early.
    write_u32(&huge[18], 5000);
    write_u32(&huge[22], 4000);
    // Rows here are 12 bytes without padding. Dropping 13 bytes leaves two whole rows and 11 bytes
    // of the third.
    const Case cases[] = {
        {Bytes(whole.begin(), whole.end() - 13), "its pixels end early"},
        {huge, "the picture of 5000 x 4000 pixels is larger than 16777216 pixels"},
        {build_bmp({40, 9, 2, 1, 0, 2, {kRed, kBlue}, Bytes(8)}),
         "it has 1 bits a pixel; pictures of 8, 24 or 32 bits are read"},
        {build_bmp({40, 2, 2, 24, 3, 0, {kRed, kGreen, kBlue}, Bytes(16)}),
         "its 24-bit pixels are stored in an unknown way"},
        {Bytes{'P', 'K'}, "it does not start with a BMP header"},
    };
    const std::string path = (dir_ / "licon.bmp").string();
    for (const Case& c : cases) {
        // All cases share one path, so the old contents are dropped each time; otherwise the two
        // bytes of the last case would be followed by leftovers.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
        const Result<ScreenImage> read = read_bmp_picture(path);
        ASSERT_FALSE(read.ok()) << c.reason;
        EXPECT_EQ(read.error(), c.reason);
    }
    const Result<ScreenImage> missing = read_bmp_picture((dir_ / "absent.bmp").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "it cannot be read");
}

// On Linux /dev/full opens normally and fails each write for lack of space. The failure thus
// appears while writing or flushing, not at opening, and the writer must still report it.
TEST_F(BmpFileTest, AFullDiskIsAFailure) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    const Bitmap8 picture = testing::craft_picture(180, 180, 50);
    const Status s = write_bmp_file("/dev/full", picture);
    EXPECT_FALSE(s.ok());
    // "full" is also the end of the path, so a message that names the file meets this check.
    EXPECT_NE(s.error().find("full"), std::string::npos) << s.error();
}

}  // namespace
}  // namespace morvex
