// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files: every colour type and depth, written here with libpng itself, read into RGBA;
// our own files read back and by Pillow; damaged and truncated files refused whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "library/picture_files/png_file.h"
#include "tests/support/png_test_writer.h"

#ifdef MORVEX_TEST_LIBPNG
#include <png.h>
#include <zlib.h>
#endif

namespace morvex {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

#ifdef MORVEX_TEST_LIBPNG

using testing::PngLayout;
using testing::write_with_libpng;

// A picture whose every pixel differs: red x * 20, green y * 20, blue 255 - x - y, alpha
// from the position.
Bytes gradient_rgba(int width, int height) {
    Bytes out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.insert(out.end(), {std::uint8_t(x * 20), std::uint8_t(y * 20),
                                   std::uint8_t(255 - x - y), std::uint8_t(x * 7 + y * 11)});
        }
    }
    return out;
}

std::vector<Bytes> rows_of(const Bytes& pixels, int width, int height) {
    std::vector<Bytes> rows;
    const std::size_t stride = pixels.size() / std::size_t(height);
    (void)width;
    for (int y = 0; y < height; ++y) {
        rows.emplace_back(pixels.begin() + std::ptrdiff_t(stride * std::size_t(y)),
                          pixels.begin() + std::ptrdiff_t(stride * std::size_t(y + 1)));
    }
    return rows;
}

struct ReadCase {
    const char* name;
    PngLayout layout;
    Bytes rgba;  // what the reader must give, rows from the top
};

class PngReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PngReadTest, ExpandsToRgba) {
    const ReadCase& c = GetParam();
    const Result<RgbaImage> image = parse_png(write_with_libpng(c.layout));
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->width, c.layout.width);
    EXPECT_EQ(image->height, c.layout.height);
    EXPECT_EQ(image->pixels, c.rgba);
}

const std::vector<png_color> kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}};

INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngReadTest,
    ::testing::Values(
        ReadCase{"grey1",
                 {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {}, {}, {{0b10100000}}},
                 {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        // 4-bit levels are stretched: 8 of 15 is 136.
        ReadCase{"grey4",
                 {3, 1, PNG_COLOR_TYPE_GRAY, 4, false, {}, {}, {{0x0F, 0x80}}},
                 {0, 0, 0, 255, 255, 255, 255, 255, 136, 136, 136, 255}},
        ReadCase{"grey8Trns",
                 {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {}, {7}, {{7, 8}}},
                 {7, 7, 7, 0, 8, 8, 8, 255}},
        // 16-bit samples are scaled to 8 bits with rounding: v * 255 / 65535, to the nearest.
        // 0x01FF is 1.99 (cut: 1), 0xFF01 254.0 (cut: 255), 0x80FF 128.49.
        ReadCase{"grey16",
                 {1, 2, PNG_COLOR_TYPE_GRAY, 16, false, {}, {}, {{0x12, 0x34}, {0xFF, 0x01}}},
                 {0x12, 0x12, 0x12, 255, 0xFE, 0xFE, 0xFE, 255}},
        ReadCase{"grey16Rounded",
                 {4,
                  1,
                  PNG_COLOR_TYPE_GRAY,
                  16,
                  false,
                  {},
                  {},
                  {{0x00, 0xFF, 0x01, 0xFF, 0x80, 0xFF, 0x7F, 0x80}}},
                 {1, 1, 1, 255, 2, 2, 2, 255, 128, 128, 128, 255, 127, 127, 127, 255}},
        ReadCase{"greyAlpha8",
                 {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {}, {}, {{50, 0, 60, 128}}},
                 {50, 50, 50, 0, 60, 60, 60, 128}},
        ReadCase{"greyAlpha16",
                 {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {}, {}, {{0xAB, 0xCD, 0x40, 0x41}}},
                 {0xAB, 0xAB, 0xAB, 0x40}},
        ReadCase{"rgb8Trns",
                 {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {}, {1, 2, 3}, {{1, 2, 3, 1, 2, 4}}},
                 {1, 2, 3, 0, 1, 2, 4, 255}},
        ReadCase{"rgb16",
                 {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {}, {}, {{1, 2, 3, 4, 5, 6}}},
                 {1, 3, 5, 255}},
        ReadCase{"rgba16",
                 {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {}, {}, {{1, 2, 3, 4, 5, 6, 7, 8}}},
                 {1, 3, 5, 7}},
        ReadCase{"rgba16Rounded",
                 {1,
                  1,
                  PNG_COLOR_TYPE_RGB_ALPHA,
                  16,
                  false,
                  {},
                  {},
                  {{0x01, 0xFF, 0xFE, 0x80, 0x00, 0x81, 0x41, 0xFF}}},
                 {2, 254, 1, 66}},
        // A 16-bit tRNS colour is matched on the 16-bit samples, before they are scaled.
        ReadCase{"rgb16Trns",
                 {2,
                  1,
                  PNG_COLOR_TYPE_RGB,
                  16,
                  false,
                  {},
                  {0x0102, 0x0304, 0x0506},
                  {{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 7}}},
                 {1, 3, 5, 0, 1, 3, 5, 255}},
        // A tRNS shorter than the palette: the entries past it are opaque.
        ReadCase{"palette2Trns",
                 {4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, kPalette, {0, 100}, {{0b00011011}}},
                 {255, 0, 0, 0, 0, 255, 0, 100, 0, 0, 255, 255, 9, 8, 7, 255}},
        ReadCase{"palette8",
                 {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, kPalette, {}, {{3, 3, 1}}},
                 {9, 8, 7, 255, 9, 8, 7, 255, 0, 255, 0, 255}},
        ReadCase{
            "rgba8",
            {5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, rows_of(gradient_rgba(5, 3), 5, 3)},
            gradient_rgba(5, 3)},
        // Adam7 passes over a picture larger than one 8 x 8 block.
        ReadCase{"rgba8Interlaced",
                 {11,
                  10,
                  PNG_COLOR_TYPE_RGB_ALPHA,
                  8,
                  true,
                  {},
                  {},
                  rows_of(gradient_rgba(11, 10), 11, 10)},
                 gradient_rgba(11, 10)},
        ReadCase{"palette4Interlaced",
                 {3,
                  3,
                  PNG_COLOR_TYPE_PALETTE,
                  4,
                  true,
                  kPalette,
                  {},
                  {{0x01, 0x20}, {0x32, 0x10}, {0x00, 0x30}}},
                 {255, 0,   0, 255, 0, 255, 0,   255, 0, 0,   255, 255, 9, 8,   7, 255, 0, 0,
                  255, 255, 0, 255, 0, 255, 255, 0,   0, 255, 255, 0,   0, 255, 9, 8,   7, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// A chunk with its length and CRC, for files libpng would not write.
Bytes chunk(const char type[4], const Bytes& data) {
    Bytes out(4);
    out[0] = std::uint8_t(data.size() >> 24);
    out[1] = std::uint8_t(data.size() >> 16);
    out[2] = std::uint8_t(data.size() >> 8);
    out[3] = std::uint8_t(data.size());
    Bytes crc_part(type, type + 4);
    crc_part.insert(crc_part.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : crc_part) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xFFFFFFFFu;
    out.insert(out.end(), crc_part.begin(), crc_part.end());
    out.insert(out.end(), {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                           std::uint8_t(crc)});
    return out;
}

const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A signature, a header of an 8-bit RGBA picture of the size, and a few bytes of pixel data.
Bytes header_only(std::uint32_t width, std::uint32_t height) {
    Bytes ihdr = {std::uint8_t(width >> 24),
                  std::uint8_t(width >> 16),
                  std::uint8_t(width >> 8),
                  std::uint8_t(width),
                  std::uint8_t(height >> 24),
                  std::uint8_t(height >> 16),
                  std::uint8_t(height >> 8),
                  std::uint8_t(height),
                  8,
                  6,
                  0,
                  0,
                  0};
    Bytes out = kSignature;
    for (const Bytes& c :
         {chunk("IHDR", ihdr), chunk("IDAT", {0x78, 0x9C, 0x03, 0x00}), chunk("IEND", {})}) {
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

Bytes good_file() {
    return write_with_libpng({20,
                              20,
                              PNG_COLOR_TYPE_RGB_ALPHA,
                              8,
                              false,
                              {},
                              {},
                              rows_of(gradient_rgba(20, 20), 20, 20)});
}

Bytes cut(Bytes b, std::size_t keep) {
    b.resize(keep);
    return b;
}

Bytes flipped(Bytes b, std::size_t at) {
    b[at] ^= 0x55;
    return b;
}

struct DamagedCase {
    const char* name;
    Bytes file;
    const char* reason;  // a part of the message
};

class PngDamagedTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(PngDamagedTest, RefusedWhole) {
    const DamagedCase& c = GetParam();
    const Result<RgbaImage> image = parse_png(c.file);
    ASSERT_FALSE(image.ok());
    EXPECT_NE(image.error().find(c.reason), std::string::npos) << image.error();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngDamagedTest,
    ::testing::Values(
        DamagedCase{"empty", {}, "PNG signature"},
        DamagedCase{"notPng", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, "PNG signature"},
        DamagedCase{"signatureOnly", kSignature, "ends early"},
        DamagedCase{"insideHeader", cut(good_file(), 20), "ends early"},
        DamagedCase{"insidePixels", cut(good_file(), good_file().size() / 2), "ends early"},
        DamagedCase{"headerCrc", flipped(good_file(), 20), "damaged PNG"},
        DamagedCase{"pixelData", flipped(good_file(), 60), "damaged PNG"},
        DamagedCase{"zeroWidth", header_only(0, 5), "damaged PNG"},
        // Refused from its header alone, before any pixel memory is taken.
        DamagedCase{"tooLarge", header_only(5000, 4000), "larger than 16777216 pixels"}),
    [](const auto& info) { return std::string(info.param.name); });

// libpng reads a file as a stream and stops once the rows are read; stb_image (the Windows
// build's reader) takes the whole file first, so it refuses a file without its end chunk, and
// image data that unpacks to more than the rows, as damaged.
#ifdef MORVEX_TEST_READS_PNG_WITH_STB
constexpr bool kReaderStopsAtTheLastRow = false;
#else
constexpr bool kReaderStopsAtTheLastRow = true;
#endif

// Every pixel is there; what follows the image data is not read, so a file cut before its
// end chunk still gives its picture.
TEST(PngRowsTest, AFileCutAfterItsImageDataGivesItsPicture) {
    const Bytes whole = good_file();
    const Result<RgbaImage> image = parse_png(cut(whole, whole.size() - 12));
    if (!kReaderStopsAtTheLastRow) {
        ASSERT_FALSE(image.ok());
        EXPECT_NE(image.error().find("ends early"), std::string::npos) << image.error();
        return;
    }
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->pixels, gradient_rgba(20, 20));
}

// The image data of an 8-bit RGBA picture as a zlib stream: its rows (filter 0), Adam7 passes
// when interlaced, then `extra` zero bytes that no row needs.
Bytes image_data(const Bytes& rgba, int width, int height, bool interlaced, std::size_t extra) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
    Bytes raw;
    for (const Pass& p : passes) {
        if (p.x0 >= width) {
            continue;  // a pass without pixels has no rows
        }
        for (int y = p.y0; y < height; y += p.dy) {
            raw.push_back(0);
            for (int x = p.x0; x < width; x += p.dx) {
                const auto at = rgba.begin() + std::ptrdiff_t((y * width + x) * 4);
                raw.insert(raw.end(), at, at + 4);
            }
        }
    }
    raw.resize(raw.size() + extra, 0);
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), Z_BEST_SPEED), Z_OK);
    out.resize(size);
    return out;
}

Bytes ihdr_rgba8(int width, int height, bool interlaced) {
    return {0,
            0,
            0,
            std::uint8_t(width),
            0,
            0,
            0,
            std::uint8_t(height),
            8,
            6,
            0,
            0,
            std::uint8_t(interlaced ? 1 : 0)};
}

// A PNG of a few pixels whose image data inflates to far more than its rows: the picture is
// taken from its rows, and the rest of the data is never inflated. The proof that it is not:
// a file cut in the middle of that rest, which libpng would find ending early if it read on.
struct InflateCase {
    const char* name;
    int width;
    int height;
    bool interlaced;
    bool cut_inside_the_rest;
};

class PngInflateTest : public ::testing::TestWithParam<InflateCase> {};

TEST_P(PngInflateTest, StopsOnceTheRowsAreRead) {
    const InflateCase& c = GetParam();
    const Bytes pixels = gradient_rgba(c.width, c.height);
    // 16 MB of zeros after the rows, deflated fast to some 70 KB.
    const Bytes data = image_data(pixels, c.width, c.height, c.interlaced, std::size_t(16) << 20);
    ASSERT_GT(data.size(), 32768u);
    Bytes file = kSignature;
    const Bytes header = chunk("IHDR", ihdr_rgba8(c.width, c.height, c.interlaced));
    file.insert(file.end(), header.begin(), header.end());
    const Bytes idat = chunk("IDAT", data);
    if (c.cut_inside_the_rest) {
        file.insert(file.end(), idat.begin(), idat.begin() + std::ptrdiff_t(idat.size() / 2));
    } else {
        const Bytes end = chunk("IEND", {});
        file.insert(file.end(), idat.begin(), idat.end());
        file.insert(file.end(), end.begin(), end.end());
    }
    const Result<RgbaImage> image = parse_png(file);
    if (!kReaderStopsAtTheLastRow) {
        ASSERT_FALSE(image.ok());
        EXPECT_NE(image.error().find(c.cut_inside_the_rest ? "ends early" : "damaged PNG"),
                  std::string::npos)
            << image.error();
        return;
    }
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->pixels, pixels);
}

INSTANTIATE_TEST_SUITE_P(Files, PngInflateTest,
                         ::testing::Values(InflateCase{"whole", 32, 32, false, false},
                                           InflateCase{"cut", 32, 32, false, true},
                                           InflateCase{"interlacedWhole", 11, 10, true, false},
                                           InflateCase{"interlacedCut", 11, 10, true, true},
                                           // Passes without pixels: only the first has one.
                                           InflateCase{"onePixelInterlacedCut", 1, 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

class PngFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("morvex_png_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static Bytes read_all(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

RgbaImage sample_picture() {
    RgbaImage image(7, 5);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = std::uint8_t(x * 30);
            p[1] = std::uint8_t(y * 50);
            p[2] = std::uint8_t(200 - x * y);
            p[3] = (x + y) % 3 == 0 ? 0 : std::uint8_t(90 + x * 20);
        }
    }
    return image;
}

TEST(PngSignatureTest, TellsPngByItsFirstBytes) {
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0};
    EXPECT_TRUE(looks_like_png(png));
    EXPECT_FALSE(looks_like_png(Bytes(png.begin(), png.begin() + 7)));
    EXPECT_FALSE(looks_like_png(Bytes{'B', 'M', 0, 0, 0, 0, 0, 0}));
}

#ifdef MORVEX_HAVE_PNG

TEST_F(PngFileTest, WrittenFileReadsBackAndReplacesAnOlderOne) {
    std::ofstream(path("out.png")) << "an older export";
    const RgbaImage image = sample_picture();
    ASSERT_TRUE(write_png_file(path("out.png"), image));
    const Result<RgbaImage> back = parse_png(read_all(path("out.png")));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->width, image.width);
    EXPECT_EQ(back->height, image.height);
    EXPECT_EQ(back->pixels, image.pixels);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PngFileTest, WriteFailuresNameTheFileAndLeaveNothing) {
    RgbaImage wrong_size = sample_picture();
    wrong_size.pixels.pop_back();
    const Status refused = write_png_file(path("bad.png"), wrong_size);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(fs::exists(path("bad.png")));

    const Status no_folder = write_png_file(path("missing/out.png"), sample_picture());
    ASSERT_FALSE(no_folder.ok());
    EXPECT_NE(no_folder.error().find("\"out.png\""), std::string::npos) << no_folder.error();
}

// The first Python that has Pillow: the system's, then the one on the path.
const std::string& pillow_python() {
    static const std::string python = [] {
        for (const char* p : {"/usr/bin/python3", "python3"}) {
            if (std::system(
                    (std::string(p) + " -c 'from PIL import Image' >/dev/null 2>&1").c_str()) ==
                0) {
                return std::string(p);
            }
        }
        return std::string();
    }();
    return python;
}

// Pillow reads what we write, and we read what Pillow writes, as the same RGBA.
TEST_F(PngFileTest, PillowAgreesBothWays) {
    if (pillow_python().empty()) {
        GTEST_SKIP() << "no Python with Pillow";
    }
    const RgbaImage image = sample_picture();
    ASSERT_TRUE(write_png_file(path("ours.png"), image));
    const std::string script = path("pil.py");
    std::ofstream(script) << "import sys\n"
                             "from PIL import Image\n"
                             "im = Image.open(sys.argv[1]); im.load()\n"
                             "assert im.mode == 'RGBA', im.mode\n"
                             "open(sys.argv[2], 'wb').write(im.tobytes())\n"
                             "p = Image.new('P', (3, 2)); p.putpalette([10, 20, 30, 40, 50, 60])\n"
                             "p.putdata([0, 1, 1, 0, 0, 1]); p.info['transparency'] = 0\n"
                             "p.save(sys.argv[3], transparency=0)\n"
                             "open(sys.argv[4], 'wb').write(p.convert('RGBA').tobytes())\n";
    const std::string command = pillow_python() + " " + script + " " + path("ours.png") + " " +
                                path("ours.rgba") + " " + path("theirs.png") + " " +
                                path("theirs.rgba");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_all(path("ours.rgba")), image.pixels);

    const Result<RgbaImage> theirs = parse_png(read_all(path("theirs.png")));
    ASSERT_TRUE(theirs.ok()) << theirs.error();
    EXPECT_EQ(theirs->pixels, read_all(path("theirs.rgba")));
}

#else

TEST_F(PngFileTest, WithoutLibpngFailsCleanly) {
    EXPECT_FALSE(parse_png(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}).ok());
    const Status written = write_png_file(path("out.png"), sample_picture());
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(fs::exists(path("out.png")));
}

#endif

}  // namespace
}  // namespace morvex
