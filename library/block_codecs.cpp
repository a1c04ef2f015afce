#include "library/block_codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "library/bc7_block.h"
#include "library/decoded_image.h"

#ifdef MORVEX_HAVE_SQUISH
#include <squish.h>
#endif

namespace morvex {
namespace {

constexpr int kBlockSide = 4;

// The pixels are written as 32-bit words of red, green, blue and alpha from the low byte up.
static_assert(std::endian::native == std::endian::little);

// Decodes the blocks of a picture, rows of blocks from the top, with decode_block(block, out,
// stride), which reads the 16 bytes at `block` and writes the 4 rows of 4 pixels of the block
// at `out`, `stride` bytes from one row to the next. Only whole blocks of the data are handed
// to it. Blocks inside the picture are written in place; those across its right or bottom
// edge go through a block of their own, of which what falls inside is copied.
template <typename DecodeBlock>
DecodedRgba decode_blocks(int width, int height, std::span<const std::uint8_t> data,
                          DecodeBlock decode_block) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba decoded{RgbaImage(width, height), false};
    RgbaImage& image = decoded.image;
    const std::size_t stride = std::size_t(width) * kRgbaPixelBytes;
    const std::size_t whole_blocks = data.size() / kBlockBytes;
    const std::uint8_t* block = data.data();
    std::size_t next = 0;
    std::array<std::uint8_t, kBlockPixelBytes> edge{};
    constexpr std::size_t kEdgeStride = kBlockSide * kRgbaPixelBytes;
    for (int y = 0; y < height; y += kBlockSide) {
        const int rows = std::min(kBlockSide, height - y);
        for (int x = 0; x < width; x += kBlockSide, ++next, block += kBlockBytes) {
            if (next == whole_blocks) {
                return decoded;
            }
            const int columns = std::min(kBlockSide, width - x);
            if (rows == kBlockSide && columns == kBlockSide) {
                decode_block(block, image.at(x, y), stride);
                continue;
            }
            decode_block(block, edge.data(), kEdgeStride);
            for (int r = 0; r < rows; ++r) {
                std::memcpy(image.at(x, y + r), edge.data() + std::size_t(r) * kEdgeStride,
                            std::size_t(columns) * kRgbaPixelBytes);
            }
        }
    }
    decoded.complete = true;
    return decoded;
}

// The values of one channel of a BC5 block from its two endpoints: endpoint 0 above endpoint
// 1 gives six values between them; otherwise four, then 0 and 255. Values between are rounded
// down.
std::array<std::uint32_t, 8> channel_values(int a, int b) {
    std::array<std::uint32_t, 8> values{std::uint32_t(a), std::uint32_t(b)};
    if (a > b) {
        for (int i = 1; i <= 6; ++i) {
            values[std::size_t(i) + 1] = std::uint32_t(((7 - i) * a + i * b) / 7);
        }
    } else {
        for (int i = 1; i <= 4; ++i) {
            values[std::size_t(i) + 1] = std::uint32_t(((5 - i) * a + i * b) / 5);
        }
        values[6] = 0;
        values[7] = 255;
    }
    return values;
}

// The 3-bit indices of the 16 pixels of a channel block: its bytes 2 to 7.
std::uint64_t channel_indices(const std::uint8_t* channel_block) {
    std::uint64_t indices = 0;
    for (int i = 7; i >= 2; --i) {
        indices = (indices << 8) | channel_block[i];
    }
    return indices;
}

// BC5: a channel block of red, then one of green; blue 0, alpha 255.
void decode_bc5_block(const std::uint8_t* block, std::uint8_t* out, std::size_t stride) {
    const std::array<std::uint32_t, 8> red = channel_values(block[0], block[1]);
    std::array<std::uint32_t, 8> green_alpha = channel_values(block[8], block[9]);
    for (std::uint32_t& v : green_alpha) {
        v = (v << 8) | 0xFF000000u;
    }
    std::uint64_t red_indices = channel_indices(block);
    std::uint64_t green_indices = channel_indices(block + 8);
    for (int row = 0; row < 4; ++row, out += stride) {
        std::uint32_t pixels[4];
        for (std::uint32_t& pixel : pixels) {
            pixel = red[red_indices & 7] | green_alpha[green_indices & 7];
            red_indices >>= 3;
            green_indices >>= 3;
        }
        std::memcpy(out, pixels, sizeof pixels);
    }
}

#ifdef MORVEX_HAVE_SQUISH
// BC3 through libsquish, which writes the 16 pixels in one piece.
void decode_bc3_block(const std::uint8_t* block, std::uint8_t* out, std::size_t stride) {
    std::uint8_t pixels[kBlockPixelBytes];
    squish::Decompress(pixels, block, squish::kDxt5);
    for (int row = 0; row < 4; ++row, out += stride) {
        std::memcpy(out, pixels + row * 16, 16);
    }
}
#endif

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
    return decode_blocks(width, height, data, decode_bc3_block);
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
