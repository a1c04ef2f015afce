// SPDX-License-Identifier: GPL-3.0-or-later
// Libraries holding entries of every image format: they walk whole, each entry reads back with
// its own format, and every writer keeps walking them.
#include <gtest/gtest.h>

#include <string>

#include "library/container/container.h"
#include "library/container/entry_picture.h"
#include "library/pixels/decoded_image.h"
#include "tests/library/container_fixture.h"
#include "tests/support/every_format_library.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::EveryFormatLibrary;
using testing::ScratchFolder;

// Checks that the container readers and writers agree on how a picture's format, colour count and
// sizes fix where its pixels start and how many bytes they may take. The fixture writes a fresh
// library for each test and kind, so a test that renumbers or adds entries cannot affect another.
// Tests that write end in expect_walks_whole, which reads the file again from disk and compares it
// with what was written at the start. The record tests below work on single image records, and the
// bound test also writes a two-entry library to show that the walk passes oversized pixel data.
class EveryFormatLibraryTest : public ::testing::TestWithParam<LibraryKind> {
  protected:
    // The order of these members matters: path is built from folder and library is written to
    // path, and members are initialised in the order they are declared.
    ScratchFolder folder;
    const std::string path = folder.file("EVERY.DAT");
    const EveryFormatLibrary library = testing::write_every_format_library(GetParam(), path);

    // Reads the library and checks that it walks whole, with the fixture's entries in order.
    void expect_walks_whole(std::size_t extra_entries = 0) {
        // A read that stops early still counts as ok, so the stop reason and the entry count are
        // checked separately.
        const Result<LibraryContents> contents = read_entries(path);
        ASSERT_TRUE(contents.ok()) << contents.error();
        EXPECT_EQ(contents->stopped_because, "");
        ASSERT_EQ(contents->entries.size(), library.entries.size() + extra_entries);
        for (const testing::EveryFormatEntry& e : library.entries) {
            // Ordinals count from 1. Looking the fixture's entries up by ordinal also shows that
            // an added entry did not shift them.
            const ImageEntry& entry = contents->entries[std::size_t(e.ordinal - 1)];
            // The byte count goes in beside the record because colour count 0 of format 25 can
            // mean raw pixels or blocks.
            EXPECT_EQ(pixel_format(entry.record, entry.pixels.size()), e.format) << e.label;
        }
    }
};

TEST_P(EveryFormatLibraryTest, EveryEntryReadsBackWithItsFormatAndPicture) {
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok()) << contents.error();
    EXPECT_EQ(contents->stopped_because, "");
    ASSERT_EQ(contents->entries.size(), library.entries.size());
    std::vector<std::string> labels;
    for (const testing::EveryFormatEntry& e : library.entries) {
        SCOPED_TRACE(e.label);
        const ImageEntry& entry = contents->entries[std::size_t(e.ordinal - 1)];
        // Labels are collected in entry order and compared once at the end, so a missing, extra or
        // swapped format shows up in one comparison.
        labels.push_back(
            format_label(pixel_format(entry.record, entry.pixels.size()), entry.record));
        // Format 25 has no palette, whatever its colour count; the others have theirs.
        EXPECT_EQ(entry.palette.size(), entry.record.image_format == kFormat32Bit
                                            ? 0u
                                            : std::size_t(entry.record.colour_count));
        const DecodedRgba decoded = decode_entry_rgba(entry);
        // Entries with a known exact picture are compared pixel for pixel; the others are held to
        // the weaker checks below.
        if (e.exact) {
            EXPECT_TRUE(decoded.complete);
            EXPECT_EQ(decoded.image.width, e.width);
            EXPECT_TRUE(decoded.image.pixels == e.exact->pixels);
        }
        // For the block formats a complete decode of the right width and height is asked for here,
        // not particular pixel values.
        if (e.format == PixelFormat::Bc3 || e.format == PixelFormat::Bc5 ||
            e.format == PixelFormat::Bc7) {
            EXPECT_TRUE(decoded.complete);
            EXPECT_EQ(decoded.image.width, e.width);
            EXPECT_EQ(decoded.image.height, e.height);
        }
        // An unknown format still has to be listed by the walk, but decoding it must give no
        // pixels and must not claim to be complete.
        if (e.format == PixelFormat::Unknown) {
            EXPECT_TRUE(decoded.image.pixels.empty());
            EXPECT_FALSE(decoded.complete);
        }
    }
    // The first entry uses the kind's own format: 24 for HULL and MAP, 23 for SHIP and MISSION.
    const std::string own =
        GetParam() == LibraryKind::Hull || GetParam() == LibraryKind::Map ? "24" : "23";
    EXPECT_EQ(labels, (std::vector<std::string>{own, "7", "25", "25C", "BC3", "BC5", "BC7", "99"}));
}

TEST_P(EveryFormatLibraryTest, RenumberingEachEntryKeepsTheLibraryWalking) {
    for (const testing::EveryFormatEntry& e : library.entries) {
        SCOPED_TRACE(e.label);
        // SHIP libraries are renumbered by group id and the other kinds by image id. The new ids
        // are cast back because adding to a 16-bit value gives an int.
        const Result<RenumberOutcome> outcome =
            GetParam() == LibraryKind::Ship
                ? renumber_ship_group(path, e.ordinal, e.group_id, std::uint16_t(e.group_id + 100))
                : renumber_image(path, e.ordinal, e.image_id, std::uint16_t(e.image_id + 50));
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_EQ(*outcome, RenumberOutcome::Changed);
    }
    // The old formats must still be found at the old ordinals, which fails if a renumbering
    // touched a length or a colour count.
    expect_walks_whole();
}

TEST_P(EveryFormatLibraryTest, AddingAPictureKeepsTheLibraryWalking) {
    const Palette palette = {kBlack, make_colour(1, 2, 3)};
    if (GetParam() == LibraryKind::Ship) {
        // A SHIP picture comes with a group of its own, so it goes through add_ship_group, which
        // also takes the path of a second file.
        const Status added =
            add_ship_group(path, folder.file("SHIP.tmp"), 20100, palette, Bytes{1, 0xC1, 0});
        ASSERT_TRUE(added.ok()) << added.error();
    } else {
        NewImage image;
        // The new picture uses the kind's own format again, and the pixel bytes below must follow
        // the same choice: a 1 x 1 two-byte picture has 1 * 1 * 2 = 2 bytes.
        image.image_format = GetParam() == LibraryKind::Mission ? kFormatRowRun : kFormatTwoByte;
        image.width = 1;
        image.height = 1;
        // Reusing the first entry's group id puts the picture in a group the library already has.
        image.group_id = library.entries[0].group_id;
        image.image_id = 999;
        image.palette = palette;
        image.pixels = image.image_format == kFormatRowRun ? Bytes{1, 0xC1, 0} : Bytes{1, 255};
        const Status added = append_image(path, image);
        ASSERT_TRUE(added.ok()) << added.error();
    }
    expect_walks_whole(1);
}

// Runs each test of the suite once per kind. The suffix has to be unique and made of characters
// GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryFormatLibraryTest,
                         ::testing::Values(LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship,
                                           LibraryKind::Mission),
                         [](const auto& info) {
                             return std::string(describe(info.param).cli_name);
                         });

// The pixel offset the readers expect: after the palette, and format 25 has none.
struct OffsetCase {
    const char* name;
    std::uint16_t format;
    // For format 25 this is a marker that tells the variants apart, not a number of palette
    // colours.
    std::uint32_t colour_count;
    // Counted from byte 18 of the record, as the block length is, so pixels with no palette before
    // them start at 44.
    std::uint32_t pixel_offset;
    bool fits;
};

class PixelOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(PixelOffsetTest, FitsOnlyRightAfterThePalette) {
    const OffsetCase& c = GetParam();
    // The record is built with no colours and 64 pixel bytes, giving a block length of 44 + 64 =
    // 108. Overwriting the two fields afterwards leaves that length alone, so an offset of 47
    // leaves 108 - 47 = 61 pixel bytes.
    ImageRecord r = *make_image_record(c.format, 4, 4, 1, 1, 0, 64);
    r.colour_count = c.colour_count;
    r.pixel_offset = c.pixel_offset;
    EXPECT_EQ(r.lengths_fit(), c.fits);
    // A record whose lengths do not fit must report no pixel data, so a caller cannot act on a bad
    // offset.
    EXPECT_EQ(r.pixel_data_length(), c.fits ? r.block_length - c.pixel_offset : 0u);
}

// With a palette the offset is 44 + 3 * colours: 47 for one colour, 50 for two. Format 25 stays at
// 44 for each marker here, even the unknown 9, while the unknown format 99 is treated as having a
// palette.
INSTANTIATE_TEST_SUITE_P(
    Formats, PixelOffsetTest,
    ::testing::Values(OffsetCase{"RowRunWithPalette", 23, 1, 47, true},
                      OffsetCase{"RowRunWithoutRoomForPalette", 23, 1, 44, false},
                      OffsetCase{"RowRun7WithPalette", 7, 2, 50, true},
                      OffsetCase{"Raw32", 25, 0, 44, true}, OffsetCase{"Lzma32", 25, 1, 44, true},
                      OffsetCase{"Lzma32AsIfPaletted", 25, 1, 47, false},
                      OffsetCase{"Bc3", 25, 2, 44, true}, OffsetCase{"Bc5", 25, 3, 44, true},
                      OffsetCase{"Format25OfAnUnknownMarker", 25, 9, 44, true},
                      OffsetCase{"Unknown", 99, 2, 50, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The most pixel data each format of a picture can use: a walk takes an entry of that much,
// and an entry holding more as well, reading only that much of it; the entry after it is
// reached.
struct BoundCase {
    const char* name;
    std::uint16_t format;
    std::uint32_t colour_count;
    std::uint16_t width;
    std::uint16_t height;
    std::uint64_t most;
};

class PixelDataBoundTest : public ::testing::TestWithParam<BoundCase> {};

// The most one row of row-run data is allowed: 1 + 32640 = 32641 bytes. The bound grows with the
// height, not the width.
constexpr std::uint64_t kRowRunRow = 1 + 255 * 128;

TEST_P(PixelDataBoundTest, TakesTheBoundAndIgnoresTheBytesPastIt) {
    const BoundCase& c = GetParam();
    // Built with 0 pixel bytes, since the bound must come from the format, size and marker and not
    // from the length the record states.
    const ImageRecord r =
        *make_image_record(c.format, c.width, c.height, 26000, 1, c.colour_count, 0);
    EXPECT_EQ(most_pixel_data(r), c.most);

    // Exactly the bound, one byte more, and clearly more.
    for (const std::uint64_t bytes : {c.most, c.most + 1, c.most + 10}) {
        testing::TestEntry e;
        e.record = *make_image_record(c.format, c.width, c.height, 26000, 1, c.colour_count, bytes);
        // Asking the record for its palette entries matters for format 25, where the colour count
        // is a marker and no palette is stored.
        e.palette = testing::test_palette(e.record.palette_entries());
        e.pixels = Bytes(bytes, 0);
        // The pattern repeats every 251 bytes, so data read from a slightly wrong place would not
        // match; the bytes past the bound get a fixed filler.
        for (std::size_t i = 0; i < e.pixels.size(); ++i) {
            e.pixels[i] = i < c.most ? std::uint8_t(i % 251) : 0xEE;
        }
        // This entry follows the whole first block, extra bytes included. It is found only if the
        // walk steps by the stated block length and not by the number of bytes it read.
        testing::TestEntry after;
        after.record = *make_image_record(kFormatTwoByte, 1, 1, 26000, 2, 1, 2);
        after.palette = testing::test_palette(1);
        after.pixels = Bytes{0, 255};
        ScratchFolder folder;
        const std::string path = folder.file("BOUND.DAT");
        testing::write_bytes(path, testing::one_group_library(1, 26000, {e, after}));
        const Result<LibraryContents> contents = read_entries(path);
        ASSERT_TRUE(contents.ok());
        EXPECT_EQ(contents->stopped_because, "") << bytes;
        ASSERT_EQ(contents->entries.size(), 2u) << bytes;
        EXPECT_EQ(contents->entries[0].pixels, Bytes(e.pixels.begin(), e.pixels.begin() + c.most))
            << bytes;
        EXPECT_EQ(contents->entries[1].record.image_id, 2) << bytes;
        EXPECT_EQ(contents->entries[1].pixels, after.pixels) << bytes;
    }
}

// Blocks are 4 x 4 pixels and sizes round up: 5 x 3 needs 2 x 1 blocks, so BC3 gets 2 * 16 = 32
// bytes. One raw pixel needs 4 bytes but one block 16, so 16 is the bound. Lzma32 at 8 x 8 gets
// 256 + 4 + 5 + 65536 = 65801.
INSTANTIATE_TEST_SUITE_P(
    Formats, PixelDataBoundTest,
    ::testing::Values(
        BoundCase{"TwoByte", 24, 2, 5, 3, 5 * 3 * 2},
        BoundCase{"RowRun", 23, 2, 5, 3, 3 * kRowRunRow + 1},
        BoundCase{"RowRun7", 7, 2, 5, 3, 3 * kRowRunRow + 1},
        // Colour count 0: raw pixels, or the blocks when they take more (1 x 1: one block).
        BoundCase{"Raw32", 25, 0, 8, 8, 8 * 8 * 4}, BoundCase{"Raw32OfOnePixel", 25, 0, 1, 1, 16},
        BoundCase{"Lzma32", 25, 1, 8, 8, 256 + 256 / 64 + 5 + 65536},
        BoundCase{"Bc3", 25, 2, 5, 3, 2 * 16}, BoundCase{"Bc5", 25, 3, 8, 8, 4 * 16},
        BoundCase{"Format25OfAnUnknownMarker", 25, 7, 5, 3, 3 * kRowRunRow + 1},
        BoundCase{"Unknown", 99, 0, 5, 3, 3 * kRowRunRow + 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Sizes no decoder takes hold the claim to what the largest picture of the format needs.
TEST(PixelDataBound, RefusedSizesGetTheLargestPictureOfTheFormat) {
    ImageRecord r = *make_image_record(24, 1, 1, 1, 1, 0, 0);
    r.block_width = 0xFFFFFFFFu;
    // The width and height would multiply to 8589934590 pixels, so the bound has to fall back to
    // kMaxImagePixels at two bytes each.
    r.block_height = 2;
    EXPECT_EQ(most_pixel_data(r), 2 * std::uint64_t(kMaxImagePixels));
    // At a refused size the four markers share one bound, the compressed one, which is larger than
    // the raw size.
    for (const std::uint32_t marker : {0u, 1u, 2u, 3u}) {
        r.image_format = kFormat32Bit;
        r.colour_count = marker;
        const std::uint64_t raw = 4 * std::uint64_t(kMaxImagePixels);
        EXPECT_EQ(most_pixel_data(r), raw + raw / 64 + 5 + 65536) << marker;
    }
}

}  // namespace
}  // namespace morvex
