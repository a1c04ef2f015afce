// SPDX-License-Identifier: GPL-3.0-or-later
// Entries as RGBA pictures: the kinds' own formats with the game's alpha, the choice of decoder
// by the record, and the picture drawn over a background.
#include <gtest/gtest.h>

#include "library/codecs/own_format_rgba.h"
#include "library/container/dat_records.h"
#include "library/container/entry_picture.h"
#include "library/operations/picture_export.h"
#include "tests/support/test_image_encoders.h"

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<std::uint8_t, 4>;

// Decodes small hand-written entry data to RGBA and compares exact pixels, then blends pictures
// over a background and compares the screen pixels. The two indexed decoders are first called
// directly with this palette, then reached through decode_entry_rgba, which picks a decoder from
// the entry's record. Block data goes through both decode_entry_rgba and decode_rgba_for_export,
// which must agree on what is too short. The palette holds indices 0 to 2, so the cases use 9 for
// an index past its end.
const Palette kPalette = {make_colour(10, 20, 30), make_colour(200, 100, 50), make_colour(1, 2, 3)};

// Copies the four bytes out so that whole pixels are compared and printed. The position must lie
// inside the picture; tests of refused data check for empty pixels instead.
Rgba pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// The stored bytes of a 2 x 1 picture and the pixels they must give. Both format suites share the
// type, but each reads the bytes in its own way.
struct PixelCase {
    const char* name;
    Bytes data;
    Rgba first;   // pixel (0, 0)
    Rgba second;  // pixel (1, 0)
    // False when the data ends before the last pixel is read; the pixels read until then are kept.
    // Surplus data still counts as complete.
    bool complete;
};

class TwoByteRgbaTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(TwoByteRgbaTest, ShadeIsAlphaAndIndexZeroTransparent) {
    const PixelCase& c = GetParam();
    const DecodedRgba d = decode_two_byte_rgba(2, 1, c.data, kPalette);
    EXPECT_EQ(pixel(d.image, 0, 0), c.first);
    EXPECT_EQ(pixel(d.image, 1, 0), c.second);
    EXPECT_EQ(d.complete, c.complete);
}

// Each pixel is an index byte, then its shade: {1, 128, 2, 0} is colour 1 at alpha 128 and colour
// 2 at alpha 0, which keeps its colour bytes. Index 9 gives black with the stored shade. In Short
// the second index has no shade byte, so that pixel stays all zero.
INSTANTIATE_TEST_SUITE_P(
    Pixels, TwoByteRgbaTest,
    ::testing::Values(
        PixelCase{"Opaque", {1, 255, 2, 255}, {200, 100, 50, 255}, {1, 2, 3, 255}, true},
        PixelCase{"Shaded", {1, 128, 2, 0}, {200, 100, 50, 128}, {1, 2, 3, 0}, true},
        // Index 0 is transparent whatever its shade and its colour.
        PixelCase{"IndexZero", {0, 255, 1, 1}, {0, 0, 0, 0}, {200, 100, 50, 1}, true},
        PixelCase{"PastThePalette", {9, 255, 1, 7}, {0, 0, 0, 255}, {200, 100, 50, 7}, true},
        PixelCase{"Short", {1, 200, 2}, {200, 100, 50, 200}, {0, 0, 0, 0}, false},
        PixelCase{"Longer", {1, 255, 2, 255, 1, 1}, {200, 100, 50, 255}, {1, 2, 3, 255}, true}),
    [](const auto& info) { return std::string(info.param.name); });

class RowRunRgbaTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(RowRunRgbaTest, RunPixelsTakeTheirAlphaByteRunsAreOpaque) {
    const PixelCase& c = GetParam();
    const DecodedRgba d = decode_row_run_rgba(2, 1, c.data, kPalette);
    EXPECT_EQ(pixel(d.image, 0, 0), c.first);
    EXPECT_EQ(pixel(d.image, 1, 0), c.second);
    EXPECT_EQ(d.complete, c.complete);
}

// The first byte counts the row's ops. Op 130 is 128 + 2, two pairs of alpha and index; op 2 is
// two bare indices at alpha 255; op 193 is 192 + 1, one pixel skipped. In Skip, 129, 40, 0 then
// draws colour 0 at alpha 40: unlike in the two-byte format, index 0 is visible here. PastTheRight
// runs three pixels in a row of two; the third is dropped and the picture is still complete.
INSTANTIATE_TEST_SUITE_P(
    Pixels, RowRunRgbaTest,
    ::testing::Values(
        PixelCase{"Run", {1, 130, 90, 1, 255, 2, 0}, {200, 100, 50, 90}, {1, 2, 3, 255}, true},
        PixelCase{"ByteRun", {1, 2, 1, 2, 0}, {200, 100, 50, 255}, {1, 2, 3, 255}, true},
        // Skipped pixels are transparent, though index 0 has a colour.
        PixelCase{"Skip", {2, 193, 129, 40, 0, 0}, {0, 0, 0, 0}, {10, 20, 30, 40}, true},
        PixelCase{"RunCutShort", {1, 130, 90, 1, 255}, {200, 100, 50, 90}, {0, 0, 0, 0}, false},
        PixelCase{"PastThePalette", {1, 2, 9, 1, 0}, {0, 0, 0, 255}, {200, 100, 50, 255}, true},
        PixelCase{
            "PastTheRight", {1, 3, 1, 1, 1, 0}, {200, 100, 50, 255}, {200, 100, 50, 255}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwnFormatRgba, EncodedPicturesComeBackWithTheirAlpha) {
    const testing::IndexedPicture p = testing::banded_picture(33, 17, 3, true);
    // One expected picture serves both formats, so the two encodings must decode to identical
    // bytes.
    const RgbaImage want = testing::expected_rgba(p, kPalette, true);
    const DecodedRgba two_byte =
        decode_two_byte_rgba(33, 17, testing::encode_two_byte_shaded(p), kPalette);
    EXPECT_TRUE(two_byte.complete);
    EXPECT_TRUE(two_byte.image.pixels == want.pixels);
    const DecodedRgba row_run = decode_row_run_rgba(33, 17, testing::encode_row_run23(p), kPalette);
    EXPECT_TRUE(row_run.complete);
    EXPECT_TRUE(row_run.image.pixels == want.pixels);
}

TEST(OwnFormatRgba, RefusedSizesGiveNoPicture) {
    for (const auto& [w, h] : {std::pair{0, 1}, {1, -1}, {5000, 5000}}) {
        for (const DecodedRgba& d : {decode_two_byte_rgba(w, h, Bytes(8, 1), kPalette),
                                     decode_row_run_rgba(w, h, Bytes{1, 1, 1, 0}, kPalette)}) {
            EXPECT_TRUE(d.image.pixels.empty());
            EXPECT_FALSE(d.complete);
        }
    }
}

// The record chooses the decoder: the same bytes read differently by format and marker.
TEST(DecodeEntryRgba, ChoosesTheDecoderByTheRecord) {
    ImageEntry entry;
    entry.pixels = {1, 2, 1, 2, 0, 0, 0, 0};
    entry.palette = kPalette;
    // Remakes the record on each call around the same eight bytes and palette, so that only
    // format, colour count and width vary. For format 25 the colour count is the marker.
    const auto decode_as = [&](std::uint16_t format, std::uint32_t colour_count, int w) {
        entry.record = *make_image_record(format, std::uint16_t(w), 1, 1, 1, colour_count,
                                          entry.pixels.size());
        return decode_entry_rgba(entry);
    };
    // Format 7: one row of one op, the two indices 1 and 2.
    const DecodedRgba seven = decode_as(kFormatRowRun7, 3, 2);
    EXPECT_EQ(pixel(seven.image, 0, 0), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(pixel(seven.image, 1, 0), (Rgba{1, 2, 3, 255}));
    // Format 25: two pixels of blue, green, red, alpha.
    const DecodedRgba raw = decode_as(kFormat32Bit, 0, 2);
    EXPECT_TRUE(raw.complete);
    EXPECT_EQ(pixel(raw.image, 0, 0), (Rgba{1, 2, 1, 2}));
    EXPECT_EQ(pixel(raw.image, 1, 0), (Rgba{0, 0, 0, 0}));
    // Format 24: index 1 of shade 2, four times.
    const DecodedRgba two_byte = decode_as(kFormatTwoByte, 3, 4);
    EXPECT_EQ(pixel(two_byte.image, 0, 0), (Rgba{200, 100, 50, 2}));
    // A format no decoder reads, and format 25 of an unknown marker: nothing.
    for (const auto& [format, marker] : {std::pair<std::uint16_t, std::uint32_t>{99, 0}, {25, 4}}) {
        const DecodedRgba none = decode_as(format, marker, 2);
        EXPECT_TRUE(none.image.pixels.empty());
        EXPECT_FALSE(none.complete);
    }
}

TEST(DecodeEntryRgba, SizesPastIntAreRefused) {
    ImageEntry entry;
    entry.record = *make_image_record(kFormat32Bit, 1, 1, 1, 1, 0, 4);
    // Set after the record is made with a valid 1 x 1 size. 0x80000000 is 2^31, one past the
    // largest 32-bit int, so a plain conversion to int could not hold the width.
    entry.record.block_width = 0x80000000u;
    entry.pixels = Bytes(4, 9);
    EXPECT_TRUE(decode_entry_rgba(entry).image.pixels.empty());
}

// One pixel with its own alpha, the background under it and the blended result, the last two
// packed as 0xAARRGGBB.
struct BlendCase {
    const char* name;
    Rgba pixel;
    ScreenPixel background;
    ScreenPixel shown;
};

// Block data against the blocks that cover an 8 x 8 picture (four blocks, 64 bytes): one byte
// short is refused before anything is decoded, exact and longer data (the bytes past the blocks
// ignored) decode the whole picture.
struct BlockLengthCase {
    const char* name;
    std::uint32_t colour_count;  // format 25's marker: 2 BC3, 3 BC5, 0 BC7
    std::size_t bytes;
    bool decodes;
};

class BlockDataLengthTest : public ::testing::TestWithParam<BlockLengthCase> {};

TEST_P(BlockDataLengthTest, ShortDataIsRefusedLongerDataIsTaken) {
    const BlockLengthCase& c = GetParam();
#ifndef MORVEX_HAVE_SQUISH
    // Only the BC3 cases need libsquish; BC5 and BC7 run in every build.
    if (c.colour_count == 2) {
        GTEST_SKIP() << "built without libsquish";
    }
#endif
    ImageEntry entry;
    entry.record = *make_image_record(kFormat32Bit, 8, 8, 26000, 4700, c.colour_count, c.bytes);
    entry.pixels.resize(c.bytes);
    for (std::size_t i = 0; i < c.bytes; ++i) {
        entry.pixels[i] = std::uint8_t(i * 29 + 7);
    }
    const PixelFormat format = pixel_format(entry.record, entry.pixels.size());
    // Marker 0 also stands for raw pixels when the length fits them, as with the 8 bytes of the 2
    // x 1 picture above. Raw 8 x 8 pixels would take 256 bytes, so 63, 64 and 80 must be read as
    // blocks.
    ASSERT_NE(format, PixelFormat::Bgra32);
    EXPECT_EQ(least_pixel_data(format, entry.record), 64u);

    const DecodedRgba decoded = decode_entry_rgba(entry);
    // The same entry goes both ways: decode_entry_rgba tells of a refusal by an empty picture, the
    // export by an error text.
    const Result<RgbaImage> exported = morvex::decode_rgba_for_export(entry);
    if (c.decodes) {
        EXPECT_TRUE(decoded.complete);
        EXPECT_EQ(decoded.image.width, 8);
        ASSERT_TRUE(exported) << exported.error();
        EXPECT_EQ(exported->height, 8);
    } else {
        EXPECT_FALSE(decoded.complete);
        EXPECT_EQ(decoded.image.width, 0) << "a picture was made of data that cannot hold it";
        ASSERT_FALSE(exported);
        // The 63 is written out because it is the length of every refused case here; a refused
        // case of another length would need another text.
        EXPECT_EQ(exported.error(), "its 63 bytes of format " + format_label(format, entry.record) +
                                        " data are fewer than the 64 bytes its blocks of 8 x 8 "
                                        "take");
    }
}

// Each format gets one byte less than its four 16-byte blocks, exactly those 64 bytes, and 80, one
// block more.
INSTANTIATE_TEST_SUITE_P(Formats, BlockDataLengthTest,
                         ::testing::Values(BlockLengthCase{"Bc3Short", 2, 63, false},
                                           BlockLengthCase{"Bc3Exact", 2, 64, true},
                                           BlockLengthCase{"Bc3Longer", 2, 80, true},
                                           BlockLengthCase{"Bc5Short", 3, 63, false},
                                           BlockLengthCase{"Bc5Exact", 3, 64, true},
                                           BlockLengthCase{"Bc5Longer", 3, 80, true},
                                           BlockLengthCase{"Bc7Short", 0, 63, false},
                                           BlockLengthCase{"Bc7Exact", 0, 64, true},
                                           BlockLengthCase{"Bc7Longer", 0, 80, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class ScreenOverTest : public ::testing::TestWithParam<BlendCase> {};

TEST_P(ScreenOverTest, BlendsByAlpha) {
    const BlendCase& c = GetParam();
    RgbaImage image(1, 1);
    std::copy(c.pixel.begin(), c.pixel.end(), image.at(0, 0));
    const ScreenImage shown = screen_over(image, c.background);
    ASSERT_EQ(shown.width, 1);
    EXPECT_EQ(shown.at(0, 0), c.shown);
}

// Each channel is pixel * alpha / 255 plus background * (255 - alpha) / 255. In HalfOverBlack 200
// * 128 / 255 is about 100.4, shown as 0x64; in HalfOverWhite 255 * 127 / 255 is 127, or 0x7F. The
// result is opaque in each case, even where the pixel is clear.
INSTANTIATE_TEST_SUITE_P(
    Alphas, ScreenOverTest,
    ::testing::Values(
        BlendCase{"Opaque", {10, 20, 30, 255}, 0xFF123456u, 0xFF0A141Eu},
        BlendCase{"Transparent", {10, 20, 30, 0}, 0xFF123456u, 0xFF123456u},
        BlendCase{"HalfOverBlack", {200, 100, 50, 128}, 0xFF000000u, 0xFF643219u},
        BlendCase{"HalfOverWhite", {0, 0, 0, 128}, 0xFFFFFFFFu, 0xFF7F7F7Fu},
        BlendCase{"DefaultBackgroundIsBlack", {255, 255, 255, 51}, 0xFF000000u, 0xFF333333u}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenOver, KeepsTheSizeAndRowOrder) {
    RgbaImage image(3, 2);
    // Just the last pixel of the last row is made opaque red, so a flipped row order would move
    // it. The others keep the zeros of a new picture and show the default black background.
    image.at(2, 1)[0] = 255;
    image.at(2, 1)[3] = 255;
    const ScreenImage shown = screen_over(image);
    ASSERT_EQ(shown.width, 3);
    ASSERT_EQ(shown.height, 2);
    EXPECT_EQ(shown.at(2, 1), 0xFFFF0000u);
    EXPECT_EQ(shown.at(0, 0), 0xFF000000u);
    EXPECT_TRUE(screen_over(RgbaImage{}).pixels.empty());
}

}  // namespace
}  // namespace morvex
