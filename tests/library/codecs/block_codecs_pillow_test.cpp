// SPDX-License-Identifier: GPL-3.0-or-later
// The BC5 and BC7 decoders against Pillow's: thousands of seeded random blocks, every mode of
// BC7 equally often, decoded by both and compared byte for byte. Skipped when no Python with
// Pillow is found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "library/codecs/block_codecs.h"
#include "tests/support/file_bytes.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The system's Python first: the one on the path may be a separate installation without Pillow.
const std::string& pillow_python() {
    static const std::string python = [] {
        for (const char* p : {"/usr/bin/python3", "python3"}) {
            if (run(std::string(p) + " -c 'from PIL import Image'")) {
                return std::string(p);
            }
        }
        return std::string();
    }();
    return python;
}

// Decodes the blocks in file argv[1] as a picture of argv[3] x argv[4] with Pillow's decoder
// of BCn argv[5] into mode argv[6], and writes its bytes to argv[2].
constexpr const char* kPillowDecode =
    "import sys\n"
    "from PIL import Image\n"
    "src, dst, w, h, n, mode = sys.argv[1:]\n"
    "data = open(src, 'rb').read()\n"
    "im = Image.frombytes(mode, (int(w), int(h)), data, 'bcn', int(n))\n"
    "open(dst, 'wb').write(im.tobytes())\n";

// Pillow's picture of the blocks, in its mode's bytes; empty when Pillow failed.
Bytes pillow_decode(const Bytes& blocks, int width, int height, int n, const std::string& mode) {
    const fs::path dir = fs::temp_directory_path() / ("morvex_bcn_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "decode.py";
    const fs::path in = dir / "blocks.bin";
    const fs::path out = dir / "pixels.bin";
    const std::string text(kPillowDecode);
    testing::write_bytes(script.string(), Bytes(text.begin(), text.end()));
    testing::write_bytes(in.string(), blocks);
    const bool ok = run(pillow_python() + " " + script.string() + " " + in.string() + " " +
                        out.string() + " " + std::to_string(width) + " " + std::to_string(height) +
                        " " + std::to_string(n) + " " + mode);
    Bytes pixels = ok ? testing::read_bytes(out.string()) : Bytes();
    fs::remove_all(dir);
    return pixels;
}

// 64 x 1024 pixels: 4096 blocks.
constexpr int kWidth = 64;
constexpr int kHeight = 1024;
constexpr std::size_t kBlocks = std::size_t(kWidth / 4) * (kHeight / 4);

Bytes random_blocks(std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes blocks(kBlocks * kBlockBytes);
    for (std::uint8_t& b : blocks) {
        b = std::uint8_t(random());
    }
    return blocks;
}

// Random BC7 blocks, the mode of block k being k % 8 (its first byte ends in k % 8 zeros then
// a 1); one block in 64 has first byte 0, no mode.
Bytes random_bc7_blocks(std::uint32_t seed) {
    Bytes blocks = random_blocks(seed);
    for (std::size_t k = 0; k < kBlocks; ++k) {
        std::uint8_t& first = blocks[k * kBlockBytes];
        const unsigned mode = unsigned(k % 8);
        first = std::uint8_t((first & ~((2u << mode) - 1)) | (1u << mode));
        if (k % 64 == 63) {
            first = 0;
        }
    }
    return blocks;
}

TEST(BlockCodecsPillowTest, Bc7MatchesPillowOnRandomBlocksOfEveryMode) {
    if (pillow_python().empty()) {
        GTEST_SKIP() << "no Python with Pillow";
    }
    for (const std::uint32_t seed : {1u, 2u}) {
        const Bytes blocks = random_bc7_blocks(seed);
        const DecodedRgba ours = decode_bc7(kWidth, kHeight, blocks);
        Bytes theirs = pillow_decode(blocks, kWidth, kHeight, 7, "RGBA");
        ASSERT_TRUE(ours.complete);
        ASSERT_EQ(theirs.size(), ours.image.pixels.size()) << "Pillow failed";
        std::size_t mismatches = 0;
        for (std::size_t k = 0; k < kBlocks; ++k) {
            const int bx = int(k % (kWidth / 4)) * 4;
            const int by = int(k / (kWidth / 4)) * 4;
            const bool no_mode = blocks[k * kBlockBytes] == 0;
            for (int p = 0; p < 16; ++p) {
                const std::size_t at =
                    (std::size_t(by + p / 4) * kWidth + std::size_t(bx + p % 4)) * 4;
                // A block of no mode is transparent black here; Pillow leaves its alpha at 255.
                if (no_mode) {
                    theirs[at + 3] = 0;
                }
                if (!std::equal(theirs.begin() + long(at), theirs.begin() + long(at) + 4,
                                ours.image.pixels.begin() + long(at)) &&
                    ++mismatches <= 8) {
                    ADD_FAILURE() << "seed " << seed << " block " << k << " (mode "
                                  << (no_mode ? 8 : int(k % 8)) << ") pixel " << p;
                }
            }
        }
        EXPECT_EQ(mismatches, 0u) << "seed " << seed;
    }
}

TEST(BlockCodecsPillowTest, Bc5MatchesPillowOnRandomBlocks) {
    if (pillow_python().empty()) {
        GTEST_SKIP() << "no Python with Pillow";
    }
    const Bytes blocks = random_blocks(3);
    const DecodedRgba ours = decode_bc5(kWidth, kHeight, blocks);
    const Bytes theirs = pillow_decode(blocks, kWidth, kHeight, 5, "RGB");
    ASSERT_TRUE(ours.complete);
    ASSERT_EQ(theirs.size(), std::size_t(kWidth) * kHeight * 3) << "Pillow failed";
    std::size_t mismatches = 0;
    for (std::size_t p = 0; p < std::size_t(kWidth) * kHeight; ++p) {
        const std::uint8_t* o = ours.image.pixels.data() + p * 4;
        const std::uint8_t* t = theirs.data() + p * 3;
        if ((o[0] != t[0] || o[1] != t[1] || o[2] != t[2] || o[3] != 255) && ++mismatches <= 8) {
            ADD_FAILURE() << "pixel " << p;
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace morvex
