// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli export --png, run as a process, its files read back by Pillow: every pixel as the
// entry decodes, with the game's transparency. Skipped when no Python with Pillow is found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "library/container/container.h"
#include "library/container/entry_picture.h"
#include "picture_files.h"
#include "pillow_reader.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::CliRun;
using testing::PillowPicture;
using testing::ScratchFolder;

std::string rgba_text(const std::uint8_t* p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
           ", " + std::to_string(p[3]) + ")";
}

// ----- Pictures whose transparency is known pixel by pixel -----

// One pixel the game shows in a known way: its colour and alpha.
struct Spot {
    int x;
    int y;
    std::uint8_t rgba[4];
};

struct AlphaCase {
    std::string name;
    LibraryKind kind;
    NewImage image;
    std::string file;  // the PNG written
    std::vector<Spot> spots;
};

void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << c.name;
}

const Palette kPalette = {make_colour(1, 2, 3), make_colour(200, 10, 20), make_colour(5, 250, 60)};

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

// Row 0 of 23 data: skip 2, a run pixel of alpha 128 (index 1), a byte-run pixel (index 2);
// the other rows skip 63 pixels; then the final 0.
Bytes row_run_23(int height) {
    Bytes data = {3, 0xC2, 0x81, 128, 1, 0x01, 2};
    for (int y = 1; y < height; ++y) {
        data.insert(data.end(), {1, 0xFF});
    }
    data.push_back(0);
    return data;
}

// Row 0 of 7 data: skip 2, then index 1 drawn; the other rows skip 16; then the final 0.
Bytes row_run_7(int height) {
    Bytes data = {2, 0x82, 0x01, 1};
    for (int y = 1; y < height; ++y) {
        data.insert(data.end(), {1, 0x90});
    }
    data.push_back(0);
    return data;
}

// Two-byte pixels: index 0 with shade 255 everywhere but (1, 0) index 1 shade 77 and (2, 0)
// index 2 shade 255.
Bytes two_byte_24(int width, int height) {
    Bytes data;
    for (int i = 0; i < width * height; ++i) {
        data.insert(data.end(), {0, 255});
    }
    data[2] = 1;
    data[3] = 77;
    data[4] = 2;
    return data;
}

// Blue, green, red, alpha pixels: (0, 0) is (30, 20, 10) at alpha 33, (1, 0) transparent, the
// rest opaque white.
Bytes bgra_25(int width, int height) {
    Bytes data(std::size_t(width) * height * 4, 255);
    const std::uint8_t first[8] = {10, 20, 30, 33, 0, 0, 0, 0};
    std::copy(std::begin(first), std::end(first), data.begin());
    return data;
}

const AlphaCase kAlphaCases[] = {
    {"RowRun23SkipsAndAlphaByte",
     LibraryKind::Mission,
     image_of(kFormatRowRun, 100, 75, 15210, 1001, kPalette, row_run_23(75)),
     "sMISSION_1.png",
     {{0, 0, {0, 0, 0, 0}},
      {1, 0, {0, 0, 0, 0}},
      {2, 0, {200, 10, 20, 128}},
      {3, 0, {5, 250, 60, 255}}}},
    {"TwoByte24ShadeByte",
     LibraryKind::Hull,
     image_of(kFormatTwoByte, 32, 32, 26000, 4700, kPalette, two_byte_24(32, 32)),
     "hull_26000_4700.png",
     {{0, 0, {0, 0, 0, 0}}, {1, 0, {200, 10, 20, 77}}, {2, 0, {5, 250, 60, 255}}}},
    {"RowRun7InAMapLibrary",
     LibraryKind::Map,
     image_of(kFormatRowRun7, 16, 16, 14800, 300, kPalette, row_run_7(16)),
     "map_14800_300.png",
     {{0, 0, {0, 0, 0, 0}},
      {1, 0, {0, 0, 0, 0}},
      {2, 0, {200, 10, 20, 255}},
      {5, 5, {0, 0, 0, 0}}}},
    {"Bgra25AlphaByte",
     LibraryKind::Mission,
     image_of(kFormat32Bit, 260, 260, 15210, 8, {}, bgra_25(260, 260)),
     "MISSION_7.png",
     {{0, 0, {30, 20, 10, 33}}, {1, 0, {0, 0, 0, 0}}, {2, 0, {255, 255, 255, 255}}}},
};

class CliExportPngAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(CliExportPngAlpha, PillowReadsTheGamesTransparency) {
    if (testing::pillow_python().empty()) {
        GTEST_SKIP() << "no Python with Pillow";
    }
#ifndef MORVEX_HAVE_PNG
    GTEST_SKIP() << "built without libpng";
#endif
    const AlphaCase& c = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    ASSERT_TRUE(create_empty_library(c.kind, library).ok());
    ASSERT_TRUE(append_image(library, c.image).ok());
    const fs::path out = folder.path() / "out";
    fs::create_directory(out);

    const CliRun run = testing::run_cli(
        {"export", "--png", std::string(kind_name(c.kind)), library, out.string()}, folder.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "wrote " + (out / c.file).string() + "\n");

    const std::optional<PillowPicture> png = testing::pillow_read(out / c.file, folder.path());
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->mode, "RGBA");
    ASSERT_EQ(png->image.width, c.image.width);
    ASSERT_EQ(png->image.height, c.image.height);
    // The colour under a transparent pixel is nobody's to see: only its alpha counts.
    for (const Spot& s : c.spots) {
        const std::uint8_t* p = png->image.at(s.x, s.y);
        if (s.rgba[3] == 0) {
            EXPECT_EQ(p[3], 0) << "at (" << s.x << ", " << s.y << ")";
        } else {
            EXPECT_EQ(rgba_text(p), rgba_text(s.rgba)) << "at (" << s.x << ", " << s.y << ")";
        }
    }
    // Every other pixel as the entry decodes.
    const Result<LibraryContents> contents = read_entries(library);
    ASSERT_TRUE(contents.ok()) << contents.error();
    const DecodedRgba decoded = decode_entry_rgba(contents->entries.at(0));
    EXPECT_EQ(png->image.pixels, decoded.image.pixels);
}

INSTANTIATE_TEST_SUITE_P(Formats, CliExportPngAlpha, ::testing::ValuesIn(kAlphaCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
