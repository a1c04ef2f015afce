// SPDX-License-Identifier: GPL-3.0-or-later
// The row-run encoding of SHIP and BATTLE/MISSION pictures: encoder and both decoders.
#include <gtest/gtest.h>

#include <algorithm>

#include "library/codecs/row_run_codec.h"
#include "tests/library/codec_pictures.h"

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests the encoder by exact bytes and both decoders by the pixels they draw, then joins them in
// round trips and feeds the decoders damaged data and impossible sizes. A row is a count of ops
// and then the ops: 193 to 255 skip 1 to 63 background pixels, 129 to 191 draw 1 to 63 pixels of
// two bytes each, the second being the palette index; a 0 follows the last row. The decoders
// differ on ops below 129, which the encoder does not write: the display decoder draws them as
// plain indices, while the export decoder drops the row.
const Colour kBack = make_colour(255, 0, 255);
const Colour kRed = make_colour(255, 0, 0);
const Colour kGreen = make_colour(0, 255, 0);
const Colour kBlue = make_colour(0, 0, 255);

// A picture of two rows: a row of background, so that the background colour is that of
// index 0, then `row`: 'b' background (index 0), '1'..'3' the colours of entries 1..3.
Bitmap8 row_picture(const std::string& row) {
    const int w = int(row.size());
    Bitmap8 b(w, 2, Palette{kBack, kBlue, kRed, kGreen});
    for (int x = 0; x < w; ++x) {
        // Only row 1 is written; row 0 keeps the fill. The digits name source entries, not stored
        // ones: with all three in use, '1' (blue) is stored as 3, '2' (red) as 1 and '3' (green)
        // as 2, since stored colours are sorted by value.
        b.at(x, 1) = row[std::size_t(x)] == 'b' ? 0 : std::uint8_t(row[std::size_t(x)] - '0');
    }
    return b;
}

// The encoding of the second row of a row_picture, with the final 0.
Bytes second_row(const Bytes& data) {
    // A skip op is a single byte, so the background row takes its count byte plus one byte for
    // each op.
    const std::size_t first_row = 1 + std::size_t(data.at(0));  // skip ops only
    return Bytes(data.begin() + std::ptrdiff_t(first_row), data.end());
}

// The bytes of a run op of `n` opaque pixels, all of stored index `i`.
Bytes run(int n, std::uint8_t i) {
    // Here n must be 1 to 63, as 128 + 63 = 191 is the highest run op and skips start above 192.
    Bytes out = {std::uint8_t(128 + n)};
    for (int k = 0; k < n; ++k) {
        out.push_back(255);
        out.push_back(i);
    }
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

struct RowCase {
    const char* name;
    std::string row;
    // Stored indices depend on which colours the row uses: a lone colour is stored as 1, whichever
    // digit it has.
    Bytes data;  // the one row and the final 0
};

class RowRunEncoderRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowRunEncoderRowTest, EncodesTheRow) {
    const RowCase& c = GetParam();
    const Bitmap8 b = row_picture(c.row);
    const auto e = encode_row_run(b, b.width, 2);
    ASSERT_TRUE(e.ok()) << e.error();
    EXPECT_EQ(second_row(e->pixels), c.data);
}

const std::string kBlank180(180, 'b');
const std::string kOpaque180(180, '2');

// 180 pixels split into 63 + 63 + 54, so the blank row is 255, 255 and 192 + 54 = 246. In "mixed",
// 194 skips two, 130 draws two, 195 skips three and 129 draws one. In the last case 70 background
// pixels become 255 and 192 + 7 = 199 before the run.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowRunEncoderRowTest,
    ::testing::Values(
        RowCase{"blank180", kBlank180, {3, 255, 255, 246, 0}},
        RowCase{"opaque180", kOpaque180, cat({{3}, run(63, 1), run(63, 1), run(54, 1), {0}})},
        RowCase{"background64", std::string(64, 'b'), {2, 255, 193, 0}},
        RowCase{"background63", std::string(63, 'b'), {1, 255, 0}},
        RowCase{"background1", "b", {1, 193, 0}},
        RowCase{"opaque63", std::string(63, '1'), cat({{1}, run(63, 1), {0}})},
        RowCase{"opaque64", std::string(64, '1'), cat({{2}, run(63, 1), run(1, 1), {0}})},
        RowCase{"mixed", "bb12bbb3", {4, 194, 130, 255, 3, 255, 1, 195, 129, 255, 2, 0}},
        RowCase{"backgroundThenOpaqueAcross63", std::string(70, 'b') + std::string(2, '3'),
                cat({{3, 255, 199}, run(2, 1), {0}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowRunEncoderTest, OpaqueRowIs364Bytes) {
    const auto e = encode_row_run(row_picture(kOpaque180), 180, 2);
    ASSERT_TRUE(e.ok());
    // One count byte, three op bytes and 180 * 2 pixel bytes make 364; the extra one is the final
    // 0.
    EXPECT_EQ(second_row(e->pixels).size(), 364u + 1);
}

TEST(RowRunEncoderTest, BlankPictureIs721BytesWithABlackPalette) {
    // Every pixel is background, so neither kBack nor the unused kRed is stored and the palette is
    // the black entry alone.
    const Bitmap8 b(180, 180, Palette{kBack, kRed}, 0);
    const auto e = encode_row_run(b, 180, 180);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e->palette, Palette{kBlack});
    // 180 rows of four bytes, a count and three skips, and the final 0.
    ASSERT_EQ(e->pixels.size(), 721u);
    for (int y = 0; y < 180; ++y) {
        EXPECT_EQ(Bytes(e->pixels.begin() + 4 * y, e->pixels.begin() + 4 * y + 4),
                  (Bytes{3, 255, 255, 246}));
    }
    EXPECT_EQ(e->pixels.back(), 0);
}

TEST(RowRunEncoderTest, PaletteIsBlackThenUsedColoursAscendingEachOnce) {
    // Entries 2 and 4 share a colour; entry 5 (black) is used; entry 6 is not used.
    Bitmap8 b(6, 1, Palette{kBack, kBlue, kGreen, kRed, kGreen, kBlack, make_colour(1, 1, 1)});
    // The top-left pixel makes kBack the background, leaving five pixels to draw, one for each of
    // the entries 1 to 5.
    b.pixels = {0, 1, 2, 3, 4, 5};
    const auto e = encode_row_run(b, 6, 1);
    ASSERT_TRUE(e.ok());
    // Ascending by red + 256 green + 65536 blue: black, red, green, blue.
    EXPECT_EQ(e->palette, (Palette{kBlack, kBlack, kRed, kGreen, kBlue}));
    // 193 skips the first pixel and 133 draws five. Both greens become 3, and the black pixel
    // becomes 1 rather than 0, because entry 0 is kept for the background.
    EXPECT_EQ(e->pixels, (Bytes{2, 193, 133, 255, 4, 255, 3, 255, 2, 255, 3, 255, 1, 0}));
}

TEST(RowRunEncoderTest, BackgroundIsTheColourOfTheTopLeftPixelNotItsIndex) {
    // Entry 3 repeats the top-left colour: its pixels are background too.
    Bitmap8 b(4, 1, Palette{kRed, kBlue, kGreen, kBlue});
    // Entries 1 and 3 are both blue, so the first two pixels merge into one skip, 194; green and
    // red follow as stored entries 2 and 1.
    b.pixels = {1, 3, 2, 0};
    const auto e = encode_row_run(b, 4, 1);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e->palette, (Palette{kBlack, kRed, kGreen}));
    EXPECT_EQ(e->pixels, (Bytes{2, 194, 130, 255, 2, 255, 1, 0}));
}

TEST(RowRunEncoderTest, NoRunPixelNamesEntryZeroAndEntryZeroIsBlack) {
    for (std::uint32_t variant = 1; variant <= 4; ++variant) {
        const Bitmap8 b = testing::craft_picture(180, 180, 256, variant);
        const auto e = encode_row_run(b, 180, 180);
        ASSERT_TRUE(e.ok());
        ASSERT_LE(e->palette.size(), 256u);
        EXPECT_EQ(e->palette[0], kBlack);
        const Bytes& d = e->pixels;
        // The walk parses the data by itself, without a decoder, so that it sees the op bytes the
        // encoder chose and not just the picture they give.
        std::size_t pos = 0;
        for (int row = 0; row < 180; ++row) {
            const int ops = d[pos++];
            ASSERT_GT(ops, 0);
            for (int k = 0; k < ops; ++k) {
                const std::uint8_t op = d[pos++];
                // The values 128 and 192 would be ops of no pixels, and anything below 128 is a
                // byte-run, on which the two decoders disagree.
                ASSERT_TRUE((op >= 129 && op <= 191) || op >= 193) << int(op);
                if (op < 192) {
                    for (int p = 0; p < op - 128; ++p, pos += 2) {
                        ASSERT_EQ(d[pos], 255);
                        // Index 0 is the background's, so a drawn pixel using it could not be told
                        // from a skipped one in an indexed picture.
                        ASSERT_NE(d[pos + 1], 0);
                        ASSERT_LT(d[pos + 1], e->palette.size());
                    }
                } else if (op < 255 && k + 1 < ops) {
                    // Only a skip of 63 may have another skip after it, when the background goes
                    // on; a shorter one followed by a skip would mean that the background was
                    // split needlessly.
                    ASSERT_LT(d[pos], 192) << "a short skip is followed by a run";
                }
            }
        }
        // After 180 rows exactly one byte may be left, the final 0.
        EXPECT_EQ(pos + 1, d.size());
        EXPECT_EQ(d.back(), 0);
    }
}

TEST(RowRunEncoderTest, RowNeedingMoreThan255OpsIsRefused) {
    std::string row;
    // Each turn adds two pixels, so the loop stops at exactly 510, with background and blue
    // alternating and no two neighbours sharing an op.
    while (row.size() < 510) {
        row += "b1";
    }
    const Bitmap8 b = row_picture(row);  // 510 ops, all of one pixel
    const auto e = encode_row_run(b, 510, 2);
    ASSERT_FALSE(e.ok());
    EXPECT_NE(e.error().find("255"), std::string::npos) << e.error();
    // Rows are counted from 0 in the message. Row 0 is plain background and needs only nine ops,
    // so the error must name row 1.
    EXPECT_NE(e.error().find("Row 1"), std::string::npos) << e.error();
    // 255 ops are allowed, 256 are not.
    EXPECT_TRUE(encode_row_run(row_picture(row.substr(0, 255)), 255, 2).ok());
    // The op count is stored in one byte, so 255 is the most it can hold.
    EXPECT_FALSE(encode_row_run(row_picture(row.substr(0, 256)), 256, 2).ok());
}

TEST(RowRunEncoderTest, RefusesABitmapOfAnotherSize) {
    // One row too many is enough for a refusal: the bitmap is neither cropped nor scaled to the
    // requested size.
    const Bitmap8 b(180, 181, Palette{kRed});
    EXPECT_FALSE(encode_row_run(b, 180, 180).ok());
    EXPECT_FALSE(encode_row_run(Bitmap8(0, 0), 0, 0).ok());
}

TEST(RowRunExportTest, ExtendsA40EntryPaletteTo256Black) {
    Palette palette = testing::distinct_palette(40);
    const Palette before = palette;
    // The data is one row with one op, 130, drawing entries 39 and 1. Index 39 is the last of the
    // 40 entries, so it must survive the extension unchanged. The palette argument is changed in
    // place, hence the copy taken before the call.
    const Decoded8 d = decode_row_run_export(2, 1, Bytes{1, 130, 199, 39, 199, 1, 0}, palette);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), palette.begin()));
    EXPECT_TRUE(
        std::all_of(palette.begin() + 40, palette.end(), [](Colour c) { return c == kBlack; }));
    EXPECT_EQ(d.image.palette, palette);
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(d.image.pixels, (std::vector<std::uint8_t>{39, 1}));
}

// The decoders on hand-made data: 4 x 3 pictures, palette entry 0 the fill.
struct DecodeCase {
    const char* name;
    Bytes data;
    // Held apart from export_complete because the same bytes can be whole for one decoder and
    // broken for the other.
    bool display_complete;
    std::vector<std::uint8_t> display;  // indices, 9 = black (past the palette)
    bool export_complete;
    // Indices as stored, even past the palette: the 7 that the display decoder shows as black
    // stays 7 here.
    std::vector<std::uint8_t> exported;
};

class RowRunDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

// Four entries only, so larger indices test the black fallback. Entry 0 is not black, which shows
// that pixels not drawn take the colour of entry 0.
const Palette kFour = {kBack, kRed, kGreen, kBlue};

TEST_P(RowRunDecoderTest, DrawsTheExpectedPixels) {
    const DecodeCase& c = GetParam();
    const DecodedScreen s = decode_row_run_display(4, 3, c.data, kFour);
    EXPECT_EQ(s.complete, c.display_complete);
    std::vector<ScreenPixel> want;
    for (const std::uint8_t i : c.display) {
        want.push_back(to_screen(i < kFour.size() ? kFour[i] : kBlack));
    }
    EXPECT_EQ(s.image.pixels, want);
    // The export decoder extends the palette it is given, so each case works on a copy and kFour
    // stays at four entries.
    Palette palette = kFour;
    const Decoded8 e = decode_row_run_export(4, 3, c.data, palette);
    EXPECT_EQ(e.complete, c.export_complete);
    EXPECT_EQ(e.image.pixels, c.exported);
}

// In byteRunResynchronisesOnSkip the export decoder meets the op 3 at byte 1 and starts searching
// at byte 3. The pairs (2, 3) and (3, 1) fail, then (1, 196) at byte 5 fits, being a count below
// 20 and a byte of 192 or more. Decoding resumes there as row 1, so row 0 stays empty and the
// picture still counts as complete. The first byte of a pixel pair, 9 or 199 in these cases, has
// no effect on what is drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowRunDecoderTest,
    ::testing::Values(
        DecodeCase{"complete",
                   {2, 193, 131, 199, 1, 199, 2, 199, 3, 1, 196, 1, 130, 9, 2, 9, 3, 0},
                   true,
                   {0, 1, 2, 3, 0, 0, 0, 0, 2, 3, 0, 0},
                   true,
                   {0, 1, 2, 3, 0, 0, 0, 0, 2, 3, 0, 0}},
        DecodeCase{"noFinalZero",
                   {1, 132, 9, 1, 9, 1, 9, 1, 9, 1, 1, 196, 1, 196},
                   false,
                   {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
                   false,
                   {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        DecodeCase{"tooManyRows",
                   {1, 196, 1, 196, 1, 196, 1, 129, 9, 1, 0},
                   false,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   false,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        DecodeCase{"indexPastPaletteAndPixelsPastTheEdge",
                   {1, 134, 9, 7, 9, 1, 9, 1, 9, 1, 9, 2, 9, 2, 1, 196, 1, 196, 0},
                   true,
                   {9, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
                   true,
                   {7, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        // 194 followed by 130 inside a row: both decoders agree (a skip then a run).
        DecodeCase{"shortSkipThenRun",
                   {2, 194, 130, 9, 1, 9, 2, 1, 196, 1, 196, 0},
                   true,
                   {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
                   true,
                   {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A short skip followed by a byte below 129: the export decoder takes the pair as two
        // ops and draws nothing; the display decoder reads 3 as a byte-run of three indices.
        DecodeCase{"shortSkipThenSmallByte",
                   {2, 193, 3, 1, 2, 3, 1, 196, 1, 196, 0},
                   true,
                   {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0},
                   false,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A short skip as the last op ends the row in both.
        DecodeCase{"shortSkipLast",
                   {2, 129, 9, 3, 194, 1, 196, 1, 129, 9, 2, 0},
                   true,
                   {3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0},
                   true,
                   {3, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        // 255 skips 63 and counts one op in both.
        DecodeCase{"longSkip",
                   {2, 255, 129, 9, 1, 1, 196, 1, 196, 0},
                   true,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   true,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A byte-run op: the display decoder draws its indices; the export decoder drops the
        // row and resumes at the first (below 20, 192 or more) pair two bytes after the op.
        DecodeCase{"byteRunResynchronises",
                   {2, 2, 1, 3, 129, 9, 2, 1, 129, 9, 3, 1, 196, 0},
                   true,
                   {1, 3, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0},
                   false,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        DecodeCase{"byteRunResynchronisesOnSkip",
                   {1, 3, 1, 2, 3, 1, 196, 1, 129, 9, 2, 0},
                   true,
                   {1, 2, 3, 0, 0, 0, 0, 0, 2, 0, 0, 0},
                   true,
                   {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        // The search starts two bytes after the op: the (3, 200) pair right after it does
        // not count.
        DecodeCase{"resynchronisationStartsTwoBytesOn",
                   {1, 3, 200, 1, 2, 1, 196, 1, 129, 9, 2, 0},
                   true,
                   {9, 1, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0},
                   true,
                   {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        DecodeCase{"byteRunWithoutResynchronisation",
                   {1, 2, 1, 2, 1, 129, 9, 3, 1, 129, 9, 1, 0},
                   true,
                   {1, 2, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0},
                   false,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        DecodeCase{"emptyData",
                   {},
                   false,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   false,
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        DecodeCase{"runPastTheEnd",
                   {1, 140, 199, 1, 199, 2, 199},
                   false,
                   {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   false,
                   {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        DecodeCase{"opCountPastTheEnd",
                   {200, 129, 9, 3, 193},
                   false,
                   {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                   false,
                   {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sides are signed so that the refused sizes can include negative ones.
struct Size {
    int width;
    int height;
};

// Gives names such as "180x180". It suits only sizes without a minus sign, as test names must be
// alphanumeric; the refused sizes are therefore numbered instead.
std::string size_name(const ::testing::TestParamInfo<Size>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class RowRunRoundTripTest : public ::testing::TestWithParam<Size> {};

TEST_P(RowRunRoundTripTest, BothDecodersGiveTheEncodedPictureBack) {
    const auto [w, h] = GetParam();
    for (const int colours : {2, 40, 256}) {
        const Bitmap8 picture = testing::craft_picture(w, h, colours);
        const auto e = encode_row_run(picture, w, h);
        ASSERT_TRUE(e.ok()) << e.error();
        // Copied because the export decoder extends its palette, while the display decoder below
        // must get the palette just as the encoder made it.
        Palette palette = e->palette;
        const Decoded8 d = decode_row_run_export(w, h, e->pixels, palette);
        ASSERT_TRUE(d.complete);
        const DecodedScreen s = decode_row_run_display(w, h, e->pixels, e->palette);
        ASSERT_TRUE(s.complete);
        for (std::size_t p = 0; p < picture.pixels.size(); ++p) {
            // The background's own colour is not stored, so index 0 comes back as black. All other
            // pixels must keep their exact colour, though their index may change.
            const Colour want =
                picture.pixels[p] == 0 ? kBlack : picture.palette[picture.pixels[p]];
            ASSERT_EQ(d.image.palette[d.image.pixels[p]], want) << p;
            ASSERT_EQ(s.image.pixels[p], to_screen(want)) << p;
            // Checked in both directions: a background pixel must be index 0, and a drawn pixel
            // must not be, even if its colour is black.
            ASSERT_EQ(d.image.pixels[p] == 0, picture.pixels[p] == 0) << p;
        }
    }
}

// At 63 pixels an op, a row of 510 needs at least nine ops, so the wide size covers rows made of
// many ops.
INSTANTIATE_TEST_SUITE_P(ShipAndMission, RowRunRoundTripTest,
                         ::testing::Values(Size{180, 180}, Size{510, 260}, Size{260, 260},
                                           Size{100, 75}),
                         size_name);

// Random damage to encoder output: the decoders must end cleanly and never write outside the
// picture (run under the sanitizers to see the reads).
TEST(RowRunHostileDataTest, DamagedAndTruncatedDataEndsCleanly) {
    const Bitmap8 picture = testing::craft_picture(100, 75, 60);
    const auto e = encode_row_run(picture, 100, 75);
    ASSERT_TRUE(e.ok());
    // The fixed seed repeats the same 400 damaged inputs on every run, so a failure can be
    // reproduced.
    testing::Lcg rng(7);
    for (int trial = 0; trial < 400; ++trial) {
        // Each trial starts again from the undamaged data, so damage does not build up.
        Bytes data = e->pixels;
        const int flips = 1 + rng.below(8);
        for (int k = 0; k < flips; ++k) {
            data[std::size_t(rng.below(int(data.size())))] = std::uint8_t(rng.below(256));
        }
        // The new length runs from 0 to the full size, so the cut can fall inside an op, right
        // after a count, or leave nothing. It comes after the byte changes, which need data that
        // is not empty.
        data.resize(std::size_t(rng.below(int(data.size()) + 1)));
        const DecodedScreen s = decode_row_run_display(100, 75, data, e->palette);
        // 100 * 75 pixels: the picture keeps its full size however little of the data can be read.
        ASSERT_EQ(s.image.pixels.size(), 7500u);
        Palette palette = e->palette;
        const Decoded8 d = decode_row_run_export(100, 75, data, palette);
        ASSERT_EQ(d.image.pixels.size(), 7500u);
    }
}

class RowRunHostileSizeTest : public ::testing::TestWithParam<Size> {};

TEST_P(RowRunHostileSizeTest, RefusedWithoutAllocating) {
    const auto [w, h] = GetParam();
    // Well-formed data for a picture of one pixel, so it is the size that causes the refusal.
    const Bytes data = {1, 129, 199, 1, 0};
    const DecodedScreen s = decode_row_run_display(w, h, data, kFour);
    EXPECT_FALSE(s.complete);
    EXPECT_TRUE(s.image.pixels.empty());
    Palette palette = kFour;
    const Decoded8 d = decode_row_run_export(w, h, data, palette);
    EXPECT_FALSE(d.complete);
    EXPECT_TRUE(d.image.pixels.empty());
    // The palette is extended even when the size is refused, so a caller can count on 256 entries
    // either way.
    EXPECT_EQ(palette.size(), 256u);
}

// 65535 * 65535 = 4294836225 does not fit a signed 32-bit integer, so the size check must not
// multiply in int. INT32_MIN has no positive counterpart in 32 bits, and INT32_MAX by 1 is too
// large without any overflow.
INSTANTIATE_TEST_SUITE_P(Sizes, RowRunHostileSizeTest,
                         ::testing::Values(Size{0, 1}, Size{1, 0}, Size{-5, 10},
                                           Size{10, INT32_MIN}, Size{65535, 65535},
                                           Size{4097, 4097}, Size{INT32_MAX, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RowRunDecoderTest, EmptyPaletteFillsBlack) {
    // One op, 194, skips both pixels, so the result is pure fill. With no entry 0 to take the fill
    // from, black is used, and the missing palette does not make the picture incomplete.
    const Bytes data = {1, 194, 0};
    const DecodedScreen s = decode_row_run_display(2, 1, data, Palette{});
    EXPECT_TRUE(s.complete);
    EXPECT_EQ(s.image.pixels, (std::vector<ScreenPixel>(2, to_screen(kBlack))));
}

}  // namespace
}  // namespace morvex
