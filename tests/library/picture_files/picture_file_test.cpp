// SPDX-License-Identifier: GPL-3.0-or-later
// Any picture file as Import reads it: BMP files of every depth as RGBA (hand-made here), and
// read_picture_file telling PNG from BMP by the first bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "library/base/byte_order.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/picture_file.h"
#include "library/picture_files/png_file.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A BMP file: a header of header_size bytes (40, or 108 for version 4), what follows it
// (colour table or masks) and the pixels right after.
struct BmpSpec {
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: top-down
    std::uint16_t bits = 8;
    // 0 stores plain rows, 1 and 2 are run-length coding for 8 and 4 bits, 3 puts colour masks in
    // the file and 6 adds an alpha mask to them.
    std::uint32_t compression = 0;
    Bytes after_header;  // colour table (blue, green, red, 0) or masks
    Bytes pixels;
    std::uint32_t header_size = 40;
    // These lie inside the header itself, so header_size must leave room for them; masks that
    // follow a 40-byte header go in after_header instead.
    std::vector<std::uint32_t> header_masks = {};  // red, green, blue, alpha inside a v4 header
};

// Lays the file out as 14 bytes of file header, the info header, after_header, then pixels.
// Nothing is checked or padded, so a case can describe a broken file: row padding and the
// bottom-up row order are up to the caller.
Bytes bmp(const BmpSpec& s) {
    // The pixels start right after the table: with a 40-byte header and the 16 bytes of kTable
    // that is 14 + 40 + 16 = 70.
    const std::size_t offset = 14 + s.header_size + s.after_header.size();
    // Zero-filled, so each header field not written below reads as 0.
    Bytes b(14 + s.header_size, 0);
    b[0] = 'B';
    b[1] = 'M';
    write_u32(&b[2], std::uint32_t(offset + s.pixels.size()));
    write_u32(&b[10], std::uint32_t(offset));
    write_u32(&b[14], s.header_size);
    // A negative height goes through the unsigned cast modulo 2^32: -1 is stored as 0xFFFFFFFF,
    // which reads back as -1 in a signed 32-bit field.
    write_u32(&b[18], std::uint32_t(s.width));
    write_u32(&b[22], std::uint32_t(s.height));
    write_u16(&b[26], 1);
    write_u16(&b[28], s.bits);
    write_u32(&b[30], s.compression);
    // A colour table shorter than the depth can name says how long it is.
    if (s.bits <= 8) {
        // An entry takes 4 bytes, so a table of 8 bytes gives a count of 2. Deeper pictures keep
        // the 0 from the fill.
        write_u32(&b[46], std::uint32_t(s.after_header.size() / 4));
    }
    // The masks start at byte 54, just past the first 40 header bytes. Four of them end at byte
    // 70, inside a 108-byte header; with a 40-byte header these writes would run past the end of
    // b.
    for (std::size_t i = 0; i < s.header_masks.size(); ++i) {
        write_u32(&b[14 + 40 + 4 * i], s.header_masks[i]);
    }
    b.insert(b.end(), s.after_header.begin(), s.after_header.end());
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    return b;
}

// Packs the masks as consecutive 4-byte values in the order given, which must be red, green, blue
// and then alpha if there is one.
Bytes masks(std::vector<std::uint32_t> values) {
    Bytes out(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        write_u32(&out[4 * i], values[i]);
    }
    return out;
}

// Colour table: red, blue, green, white.
const Bytes kTable = {0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0};
// Each name expands to four bytes, red first, so {RED, BLUE} is a row of 8 bytes. The table stores
// blue first: its entry 0, {0, 0, 255, 0}, must come out as RED, with the fourth byte not used as
// alpha.
#define RED 255, 0, 0, 255
#define BLUE 0, 0, 255, 255
#define GREEN 0, 255, 0, 255
#define WHITE 255, 255, 255, 255

struct DepthCase {
    // Becomes the end of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char* name;
    Bytes file;
    int width;
    int height;
    Bytes rgba;  // rows from the top
};

class BmpRgbaTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpRgbaTest, ReadsEveryDepth) {
    const DepthCase& c = GetParam();
    const Result<RgbaImage> image = parse_bmp_rgba(c.file);
    // Stops here on a refusal, since the lines below reach into the image.
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->pixels, c.rgba);
}

// Expected rows run from the top, stored rows mostly from the bottom. In bits1 the first stored
// row, 10000000 1, is therefore the second expected one: BLUE, seven RED, BLUE. In rle4 the move
// right skips two pixels of the top row, and they come out as entry 0, RED. In
// bits32AlphaBitfields one alpha of 128 is enough to keep the other pixel's 0, unlike
// bits32AlphaNowhere, where both are 0.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpRgbaTest,
    ::testing::Values(
        // 9 pixels of 1 bit cross a byte; rows padded to 4 bytes, bottom-up.
        DepthCase{"bits1",
                  bmp({9,
                       2,
                       1,
                       0,
                       Bytes(kTable.begin(), kTable.begin() + 8),
                       {0b10000000, 0b10000000, 0, 0, 0b01010101, 0b00000000, 0, 0}}),
                  9,
                  2,
                  {RED, BLUE, RED, BLUE, RED, BLUE, RED, BLUE, RED, BLUE, RED, RED, RED, RED, RED,
                   RED, RED, BLUE}},
        DepthCase{
            "bits2", bmp({3, -1, 2, 0, kTable, {0b00011011, 0, 0, 0}}), 3, 1, {RED, BLUE, GREEN}},
        DepthCase{"bits4TopDown",
                  bmp({3, -2, 4, 0, kTable, {0x01, 0x20, 0, 0, 0x33, 0x30, 0, 0}}),
                  3,
                  2,
                  {RED, BLUE, GREEN, WHITE, WHITE, WHITE}},
        // RLE4: a run alternating two indices, a literal of 3 indices (2 bytes, padded to an
        // even count), end of row, a move right by 2, end of picture.
        DepthCase{"rle4",
                  bmp({5, 2, 4, 2, kTable, {5, 0x01, 0, 0, 0, 2, 2, 0, 0, 3, 0x23, 0x10, 0, 1}}),
                  5,
                  2,
                  {RED, RED, GREEN, WHITE, BLUE, RED, BLUE, RED, BLUE, RED}},
        // An index past the table reads as black.
        DepthCase{"bits8ShortTable",
                  bmp({2, 1, 8, 0, Bytes(kTable.begin(), kTable.begin() + 4), {0, 7, 0, 0}}),
                  2,
                  1,
                  {RED, 0, 0, 0, 255}},
        // 16 bits without masks: 5 bits each, the top bit unused; 31 of 31 is 255.
        DepthCase{"bits16As555",
                  bmp({2, 1, 16, 0, {}, {0x1F, 0x80, 0xE0, 0x03}}),
                  2,
                  1,
                  {0, 0, 255, 255, 0, 255, 0, 255}},
        DepthCase{"bits16Masks565",
                  bmp({1, 1, 16, 3, masks({0xF800, 0x07E0, 0x001F}), {0x00, 0xF8, 0, 0}}),
                  1,
                  1,
                  {255, 0, 0, 255}},
        DepthCase{"bits24", bmp({1, 1, 24, 0, {}, {1, 2, 3, 0}}), 1, 1, {3, 2, 1, 255}},
        // 32 bits without masks: the fourth byte is not alpha.
        DepthCase{"bits32Unused", bmp({1, 1, 32, 0, {}, {1, 2, 3, 0}}), 1, 1, {3, 2, 1, 255}},
        DepthCase{"bits32AlphaBitfields",
                  bmp({2,
                       1,
                       32,
                       6,
                       masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                       {1, 2, 3, 0, 4, 5, 6, 128}}),
                  2,
                  1,
                  {3, 2, 1, 0, 6, 5, 4, 128}},
        DepthCase{"bits32V4Alpha",
                  bmp({1, 1, 32, 3, {}, {1, 2, 3, 77}, 108, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}),
                  1,
                  1,
                  {3, 2, 1, 77}},
        // An alpha mask but alpha 0 everywhere: a writer that fills no alpha; opaque.
        DepthCase{"bits32AlphaNowhere",
                  bmp({2,
                       1,
                       32,
                       3,
                       {},
                       {1, 2, 3, 0, 4, 5, 6, 0},
                       108,
                       {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}),
                  2,
                  1,
                  {3, 2, 1, 255, 6, 5, 4, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    Bytes file;
    const char* reason;
};

class BmpRgbaRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BmpRgbaRefusedTest, NamesTheReason) {
    const RefusedCase& c = GetParam();
    const Result<RgbaImage> image = parse_bmp_rgba(c.file);
    ASSERT_FALSE(image.ok());
    // The whole message must match, so rewording it in the reader means changing the cases below.
    EXPECT_EQ(image.error(), c.reason);
}

// Each file has one fault. In bits1RowsCut, 9 pixels of 1 bit take 2 bytes, padded to 4, so two
// rows need 8 bytes and 5 are given. In rle4Cut a literal of 5 indices needs 3 bytes and has 1.
// The mask 0xF00F has a gap between its bits, and 0xF8000 needs bit 19 of a 16-bit pixel. The
// tooLarge case has 20000000 pixels and no pixel data, so its size must be refused before missing
// pixels are noticed.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpRgbaRefusedTest,
    ::testing::Values(
        RefusedCase{"bits1RowsCut", bmp({9, 2, 1, 0, kTable, {0, 0, 0, 0, 0}}),
                    "its pixels end early"},
        RefusedCase{"bits16RowsCut", bmp({3, 1, 16, 0, {}, {0, 0, 0, 0}}), "its pixels end early"},
        RefusedCase{"rle4Cut", bmp({4, 1, 4, 2, kTable, {0, 5, 0x12}}),
                    "its compressed pixels end early"},
        RefusedCase{"rle8On4Bits", bmp({4, 1, 4, 1, kTable, {0, 1}}),
                    "its 4-bit pixels are stored in an unknown way"},
        RefusedCase{"bits24Masks",
                    bmp({1, 1, 24, 3, masks({0xFF, 0xFF00, 0xFF0000}), {0, 0, 0, 0}}),
                    "its 24-bit pixels are stored in an unknown way"},
        RefusedCase{"maskNotARun",
                    bmp({1, 1, 16, 3, masks({0xF00F, 0x07E0, 0x001F}), {0, 0, 0, 0}}),
                    "its colour masks are not runs of bits"},
        RefusedCase{"tooLarge", bmp({5000, 4000, 24, 0, {}, {}}),
                    "the picture of 5000 x 4000 pixels is larger than 16777216 pixels"},
        RefusedCase{"bits16MasksPastThePixel",
                    bmp({1, 1, 16, 3, masks({0xF8000, 0x07E0, 0x001F}), {0, 0, 0, 0}}),
                    "its colour masks reach past its 16-bit pixels"},
        RefusedCase{"bits16MasksZero", bmp({1, 1, 16, 3, masks({0, 0, 0}), {0, 0, 0, 0}}),
                    "its colour masks leave a colour out (a mask of 0)"},
        RefusedCase{"bits4TableCutShort",
                    [] {
                        // bmp() writes a count of 4 and a pixel offset of 70. With the count
                        // patched to 0, the full table would end at 54 + 16 * 4 = 118, past that
                        // offset.
                        Bytes b = bmp({3, -1, 4, 0, kTable, {0x01, 0x20, 0, 0}});
                        write_u32(&b[46], 0);  // 0: all 16 entries, of which 4 are there
                        return b;
                    }(),
                    "its pixels start inside its headers or its colour table"}),
    [](const auto& info) { return std::string(info.param.name); });

class PictureFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("morvex_picture_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    // Runs after a failed assertion too, so no files are left for the next test, which uses the
    // same folder name.
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const Bytes& bytes) const {
        const std::string p = (dir_ / name).string();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned. Empty bytes still create an empty file.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    fs::path dir_;
};

TEST_F(PictureFileTest, BmpOfAnyDepth) {
    const Result<RgbaImage> image =
        read_picture_file(write("four.bmp", bmp({3, -1, 4, 0, kTable, {0x01, 0x20, 0, 0}})));
    ASSERT_TRUE(image.ok()) << image.error();
    // The parentheses keep the commas inside the braces from splitting the macro's arguments. The
    // bytes 0x01, 0x20 hold the indices 0, 1, 2 and one unused half byte.
    EXPECT_EQ(image->pixels, (Bytes{RED, BLUE, GREEN}));
}

TEST_F(PictureFileTest, PngByItsSignatureWhateverItsName) {
#ifndef MORVEX_HAVE_PNG
    // Leaves the test here, so the writing below is compiled but not run.
    GTEST_SKIP() << "built without libpng";
#endif
    RgbaImage picture(2, 1);
    // The first pixel has colour under alpha 0, and the comparison at the end requires 1, 2, 3 to
    // survive the round trip.
    picture.pixels = {1, 2, 3, 0, 4, 5, 6, 200};
    const std::string path = (dir_ / "named.bmp").string();
    ASSERT_TRUE(write_png_file(path, picture));
    const Result<RgbaImage> image = read_picture_file(path);
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->pixels, picture.pixels);
}

TEST_F(PictureFileTest, RefusalsGiveTheReasonAlone) {
    struct Case {
        std::string path;
        std::string reason;
    };
    // The files are written while this array is being filled. missing.png only gets a path, which
    // sets a file that is not there apart from an empty one. cut.bmp has 1 of the 8 pixel bytes it
    // needs, and its reason is the same text parse_bmp_rgba gives, with no file name added.
    const Case cases[] = {
        {write("text.png", {'h', 'e', 'l', 'l', 'o'}), "it is neither a PNG nor a BMP file"},
        {write("empty.bmp", {}), "it is neither a PNG nor a BMP file"},
        {(dir_ / "missing.png").string(), "it cannot be read"},
        {write("cut.bmp", bmp({9, 2, 1, 0, kTable, {0}})), "its pixels end early"},
    };
    for (const Case& c : cases) {
        const Result<RgbaImage> image = read_picture_file(c.path);
        ASSERT_FALSE(image.ok()) << c.path;
        EXPECT_EQ(image.error(), c.reason) << c.path;
    }
}

}  // namespace
}  // namespace morvex
