#include "library/block_codecs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "library/bc7_block.h"
#include "library/decoded_image.h"

#ifdef MORVEX_HAVE_SQUISH
#include <squish.h>
#endif

namespace morvex {
namespace {

constexpr int kBlockSide = 4;

// Copies the part of a decoded block that falls inside the picture to its place.
void place_block(const std::uint8_t* block_pixels, RgbaImage& image, int x, int y) {
    const int columns = std::min(kBlockSide, image.width - x);
    const int rows = std::min(kBlockSide, image.height - y);
    for (int r = 0; r < rows; ++r) {
        std::memcpy(image.at(x, y + r), block_pixels + r * kBlockSide * kRgbaPixelBytes,
                    std::size_t(columns) * kRgbaPixelBytes);
    }
}

// Decodes the blocks of a picture, rows of blocks from the top, with decode_block(block,
// rgba), which reads the 16 bytes at `block` and writes the 64 bytes of its 4 x 4 pixels.
// Only whole blocks of the data are handed to it.
template <typename DecodeBlock>
DecodedRgba decode_blocks(int width, int height, std::span<const std::uint8_t> data,
                          DecodeBlock decode_block) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba decoded{RgbaImage(width, height), false};
    const std::size_t whole_blocks = data.size() / kBlockBytes;
    std::size_t next = 0;
    std::array<std::uint8_t, kBlockPixelBytes> block_pixels{};
    for (int y = 0; y < height; y += kBlockSide) {
        for (int x = 0; x < width; x += kBlockSide) {
            if (next == whole_blocks) {
                return decoded;
            }
            decode_block(data.data() + next * kBlockBytes, block_pixels.data());
            place_block(block_pixels.data(), decoded.image, x, y);
            ++next;
        }
    }
    decoded.complete = true;
    return decoded;
}

// One channel of a BC5 block (8 bytes): two endpoints, then 3-bit indices of the 16 pixels.
// Endpoint 0 above endpoint 1 gives six values between them; otherwise four, then 0 and 255.
void decode_channel_block(const std::uint8_t* block, std::uint8_t* rgba, int channel) {
    const int a = block[0];
    const int b = block[1];
    std::array<std::uint8_t, 8> values{std::uint8_t(a), std::uint8_t(b)};
    if (a > b) {
        for (int i = 1; i <= 6; ++i) {
            values[std::size_t(i) + 1] = std::uint8_t(((7 - i) * a + i * b) / 7);
        }
    } else {
        for (int i = 1; i <= 4; ++i) {
            values[std::size_t(i) + 1] = std::uint8_t(((5 - i) * a + i * b) / 5);
        }
        values[6] = 0;
        values[7] = 255;
    }
    std::uint64_t indices = 0;
    for (int i = 7; i >= 2; --i) {
        indices = (indices << 8) | block[i];
    }
    for (int p = 0; p < 16; ++p) {
        rgba[p * 4 + channel] = values[(indices >> (3 * p)) & 7];
    }
}

void decode_bc5_block(const std::uint8_t* block, std::uint8_t* rgba) {
    decode_channel_block(block, rgba, 0);
    decode_channel_block(block + 8, rgba, 1);
    for (int p = 0; p < 16; ++p) {
        rgba[p * 4 + 2] = 0;
        rgba[p * 4 + 3] = 255;
    }
}

}  // namespace

std::uint64_t block_data_size(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const std::uint64_t across = (std::uint64_t(width) + 3) / 4;
    const std::uint64_t down = (std::uint64_t(height) + 3) / 4;
    return across * down * kBlockBytes;
}

DecodedRgba decode_bc3(int width, int height, std::span<const std::uint8_t> data) {
#ifdef MORVEX_HAVE_SQUISH
    return decode_blocks(width, height, data, [](const std::uint8_t* block, std::uint8_t* rgba) {
        squish::Decompress(rgba, block, squish::kDxt5);
    });
#else
    (void)width;
    (void)height;
    (void)data;
    return {};
#endif
}

DecodedRgba decode_bc5(int width, int height, std::span<const std::uint8_t> data) {
    return decode_blocks(width, height, data, decode_bc5_block);
}

DecodedRgba decode_bc7(int width, int height, std::span<const std::uint8_t> data) {
    return decode_blocks(width, height, data, decode_bc7_block);
}

}  // namespace morvex
