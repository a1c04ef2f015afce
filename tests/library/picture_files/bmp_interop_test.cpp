// SPDX-License-Identifier: GPL-3.0-or-later
// BMP files against readers and writers that this project did not write: ImageMagick's
// `convert` and Python's Pillow. The files are made at test time; a missing tool skips its
// tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "library/base/byte_order.h"
#include "library/picture_files/bmp_file.h"
#include "tests/library/codec_pictures.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the command through the shell and is true only for exit status 0. Output is discarded, so a
// failing tool shows up only as false. Callers put paths in single quotes, which means a path must
// not contain one.
bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool have_convert() {
    // `command -v` is built into the shell and finds a program without starting it. The static
    // keeps the answer, so the search is made once per process.
    static const bool found = run("command -v convert");
    return found;
}

// The first Python that has Pillow: the one on the path may be a separate installation.
const std::string& pillow_python() {
    // Found once, by the first call. The import is tried, not just the program, so a Python
    // without Pillow is passed over. An empty string means neither has it, and the tests take that
    // as the sign to skip.
    static const std::string python = [] {
        for (const char* p : {"python3", "/usr/bin/python3"}) {
            if (run(std::string(p) + " -c 'from PIL import Image'")) {
                return std::string(p);
            }
        }
        return std::string();
    }();
    return python;
}

// A file that cannot be opened gives an empty vector, which then fails the comparison in the
// calling test.
Bytes read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream closes on return, so another program can read the file straight afterwards.
void write_all(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A binary PPM of the picture's colours, for convert to read.
void write_ppm(const fs::path& path, const Bitmap8& b) {
    const std::string head =
        "P6\n" + std::to_string(b.width) + " " + std::to_string(b.height) + "\n255\n";
    Bytes out(head.begin(), head.end());
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const Colour c = b.colour_at(x, y);
            // PPM stores red first and has no row padding, unlike BMP.
            out.insert(out.end(), {red(c), green(c), blue(c)});
        }
    }
    write_all(path, out);
}

// The colours of a binary PPM as convert writes it (no comments); empty when unreadable.
std::vector<Colour> read_ppm(const fs::path& path, int width, int height) {
    const Bytes b = read_all(path);
    const std::string head =
        "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // The length is compared first, so std::equal cannot run past a short file. For 16 x 16 the
    // header is 13 bytes and the file 13 + 768 = 781. The exact length also makes the loop below
    // end on a whole colour.
    if (b.size() != head.size() + std::size_t(width) * height * 3 ||
        !std::equal(head.begin(), head.end(), b.begin())) {
        return {};
    }
    std::vector<Colour> out;
    for (std::size_t p = head.size(); p < b.size(); p += 3) {
        out.push_back(make_colour(b[p], b[p + 1], b[p + 2]));
    }
    return out;
}

// Rows from the top, in the same order as write_ppm and read_ppm. Comparing colours and not
// indices lets a tool number its palette as it likes.
std::vector<Colour> colours_of(const Bitmap8& b) {
    std::vector<Colour> out;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            out.push_back(b.colour_at(x, y));
        }
    }
    return out;
}

// Pillow script: "save W H indices palette out.bmp" makes an 8-bit BMP from raw indices and a
// 768-byte palette; "load in.bmp indices palette" writes what Pillow reads from a BMP (mode P
// required) back as raw bytes.
const char* const kPillowScript = R"(import sys
from PIL import Image
if sys.argv[1] == 'save':
    w, h = int(sys.argv[2]), int(sys.argv[3])
    im = Image.frombytes('P', (w, h), open(sys.argv[4], 'rb').read())
    im.putpalette(open(sys.argv[5], 'rb').read())
    im.save(sys.argv[6], 'BMP')
else:
    im = Image.open(sys.argv[2])
    if im.mode != 'P':
        sys.exit(3)
    open(sys.argv[3], 'wb').write(im.tobytes())
    open(sys.argv[4], 'wb').write(bytes(im.getpalette()))
)";

// Gives each test its own folder, named after the process, and the means to run the Pillow script
// in it.
class BmpInteropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bmp_interop_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes the script into the folder on first use. The folder goes with the test, so each test
    // that needs the script writes it anew. Callers must have checked that pillow_python() is not
    // empty and must quote the paths in args. False also covers the script's own refusal of a
    // picture that is not in mode P.
    bool pillow(const std::string& args) {
        if (!fs::exists(dir_ / "pillow_bmp.py")) {
            const std::string script = kPillowScript;
            write_all(dir_ / "pillow_bmp.py", Bytes(script.begin(), script.end()));
        }
        return run(pillow_python() + " '" + path("pillow_bmp.py") + "' " + args);
    }

    fs::path dir_;
};

struct ConvertCase {
    const char* name;
    int colours;
    int width;
    int height;
    // Ends with the format name. The test adds a colon and the path, giving for example
    // BMP3:'out.bmp', which sets the format regardless of the file name.
    const char* options;  // what convert is told before the output file
    // The depth that convert is expected to choose for the number of colours, and the compression
    // code it writes.
    int bits;
    std::uint32_t compression;
};

// WithParamInterface is used because BmpInteropTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class ImageMagickMadeTest : public BmpInteropTest,
                            public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ImageMagickMadeTest, ReadsWhatConvertWrites) {
    if (!have_convert()) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const ConvertCase& c = GetParam();
    const Bitmap8 picture = testing::craft_picture(c.width, c.height, c.colours);
    write_ppm(path("in.ppm"), picture);
    ASSERT_TRUE(
        run("convert '" + path("in.ppm") + "' " + c.options + ":'" + path("out.bmp") + "'"));
    const auto f = read_bmp_file(path("out.bmp"));
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(f->bits_per_pixel, c.bits);
    EXPECT_EQ(f->compression, c.compression);
    EXPECT_EQ(f->width, c.width);
    EXPECT_EQ(f->height, c.height);
    // Other depths are checked by their header fields only; just the 8-bit files have indices to
    // compare.
    ASSERT_EQ(f->bitmap.has_value(), c.bits == 8);
    if (f->bitmap) {
        EXPECT_LE(f->bitmap->palette.size(), 256u);
        // A PPM carries no palette, so convert builds its own and the indices may differ while the
        // colours may not.
        EXPECT_EQ(colours_of(*f->bitmap), colours_of(picture));
    }
}

// Ten colours give a 4-bit file and two a 1-bit file when uncompressed, while ten with RLE stay at
// 8 bits and leave a short table.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageMagickMadeTest,
    ::testing::Values(
        ConvertCase{"uncompressed", 60, 180, 180, "-type Palette -compress None BMP3", 8, 0},
        ConvertCase{"uncompressedOddWidth", 200, 37, 23, "-type Palette -compress None BMP3", 8, 0},
        ConvertCase{"rle8", 60, 180, 180, "-type Palette -compress RLE BMP3", 8, 1},
        ConvertCase{"rle8Wide", 250, 510, 260, "-type Palette -compress RLE BMP3", 8, 1},
        ConvertCase{"rle8ShortTable", 10, 100, 75, "-type Palette -compress RLE BMP3", 8, 1},
        ConvertCase{"rle8Version5Header", 60, 260, 260, "-type Palette BMP", 8, 1},
        ConvertCase{"fourBits", 10, 32, 32, "-type Palette -compress None BMP3", 4, 0},
        ConvertCase{"oneBit", 2, 16, 16, "-type Palette -compress None BMP3", 1, 0},
        ConvertCase{"trueColour", 60, 32, 32, "-type TrueColor BMP3", 24, 0},
        ConvertCase{"trueColourAlpha", 60, 180, 180, "-type TrueColorAlpha BMP", 32, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct Size {
    int width;
    int height;
};

class WrittenFileTest : public BmpInteropTest, public ::testing::WithParamInterface<Size> {};

// An outside check on the writer: convert decodes our file to a PPM, and its colours must equal
// those of the picture in memory.
TEST_P(WrittenFileTest, ConvertReadsTheSamePixels) {
    if (!have_convert()) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    const auto [w, h] = GetParam();
    const Bitmap8 picture = testing::craft_picture(w, h, 256);
    ASSERT_TRUE(write_bmp_file(path("ours.bmp"), picture).ok());
    ASSERT_TRUE(run("convert '" + path("ours.bmp") + "' '" + path("back.ppm") + "'"));
    EXPECT_EQ(read_ppm(path("back.ppm"), w, h), colours_of(picture));
}

// Stricter than the test with convert: Pillow hands over the raw indices and the palette, so the
// numbering is compared too.
TEST_P(WrittenFileTest, PillowReadsTheSameIndicesAndPalette) {
    if (pillow_python().empty()) {
        GTEST_SKIP() << "Pillow is not installed";
    }
    const auto [w, h] = GetParam();
    const Bitmap8 picture = testing::craft_picture(w, h, 256);
    ASSERT_TRUE(write_bmp_file(path("ours.bmp"), picture).ok());
    ASSERT_TRUE(pillow("load '" + path("ours.bmp") + "' '" + path("indices") + "' '" +
                       path("palette") + "'"));
    EXPECT_EQ(read_all(dir_ / "indices"), picture.pixels);
    const Bytes palette = read_all(dir_ / "palette");
    // Guards the loop, which reads 256 colours of 3 bytes.
    ASSERT_GE(palette.size(), 768u);
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(make_colour(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]),
                  picture.palette[i])
            << i;
    }
}

// The opposite direction: Pillow writes the file from raw indices and a palette, and our reader
// must return both unchanged.
TEST_P(WrittenFileTest, ReadsWhatPillowWrites) {
    if (pillow_python().empty()) {
        GTEST_SKIP() << "Pillow is not installed";
    }
    const auto [w, h] = GetParam();
    const Bitmap8 picture = testing::craft_picture(w, h, 256);
    Bytes palette;
    for (const Colour c : picture.palette) {
        palette.insert(palette.end(), {red(c), green(c), blue(c)});
    }
    write_all(dir_ / "indices", picture.pixels);
    write_all(dir_ / "palette", palette);
    ASSERT_TRUE(pillow("save " + std::to_string(w) + " " + std::to_string(h) + " '" +
                       path("indices") + "' '" + path("palette") + "' '" + path("pil.bmp") + "'"));
    const auto f = read_bmp_file(path("pil.bmp"));
    ASSERT_TRUE(f.ok()) << f.error();
    ASSERT_TRUE(f->bitmap);
    EXPECT_EQ(f->bitmap->pixels, picture.pixels);
    EXPECT_EQ(f->bitmap->palette, picture.palette);
}

// Neither tool writes top-down files, but both read them: a top-down copy of our own file
// must read the same everywhere.
TEST_P(WrittenFileTest, TopDownFilesReadTheSameEverywhere) {
    const auto [w, h] = GetParam();
    const Bitmap8 picture = testing::craft_picture(w, h, 256);
    Bytes file = *encode_bmp(picture);
    const std::size_t stride = (std::size_t(w) + 3) & ~std::size_t(3);
    // The first 1078 bytes are the headers and the full table of 256 entries, which stay the same
    // apart from the height.
    Bytes flipped(file.begin(), file.begin() + 1078);
    write_u32(&flipped[22], std::uint32_t(-h));
    // Stored rows run from the bottom, so taking them last to first puts the top row in front. At
    // 37 x 23 the rows are 40 bytes, and the first one copied starts at 1078 + 22 x 40 = 1958.
    for (int r = h - 1; r >= 0; --r) {
        const auto row = file.begin() + std::ptrdiff_t(1078 + std::size_t(r) * stride);
        flipped.insert(flipped.end(), row, row + std::ptrdiff_t(stride));
    }
    write_all(dir_ / "top_down.bmp", flipped);
    const auto ours = read_bmp_file(path("top_down.bmp"));
    ASSERT_TRUE(ours.ok()) << ours.error();
    EXPECT_EQ(ours->bitmap->pixels, picture.pixels);
    // No skip here: our own reader has been checked by now, and each installed tool only adds a
    // further check.
    if (have_convert()) {
        ASSERT_TRUE(run("convert '" + path("top_down.bmp") + "' '" + path("back.ppm") + "'"));
        EXPECT_EQ(read_ppm(path("back.ppm"), w, h), colours_of(picture));
    }
    if (!pillow_python().empty()) {
        ASSERT_TRUE(pillow("load '" + path("top_down.bmp") + "' '" + path("indices") + "' '" +
                           path("palette") + "'"));
        EXPECT_EQ(read_all(dir_ / "indices"), picture.pixels);
    }
}

// The width 37 brings three padding bytes a row and 510 brings two; the others need none.
INSTANTIATE_TEST_SUITE_P(Sizes, WrittenFileTest,
                         ::testing::Values(Size{32, 32}, Size{16, 16}, Size{180, 180},
                                           Size{510, 260}, Size{100, 75}, Size{37, 23}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace morvex
