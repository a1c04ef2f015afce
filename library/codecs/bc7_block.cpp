// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/bc7_block.h"

#include <array>
#include <bit>
#include <cstring>

namespace morvex {
namespace {

// The pixels are written as 32-bit words of red, green, blue and alpha from the low byte up.
static_assert(std::endian::native == std::endian::little);

// What the bits of a block hold, by mode (the number of 0 bits before the first 1 bit).
struct Bc7Mode {
    int subsets;
    int partition_bits;
    int rotation_bits;
    int index_selection_bits;
    int colour_bits;        // of each of red, green and blue, per endpoint
    int alpha_bits;         // 0: alpha is 255
    int endpoint_p_bits;    // 1: one p-bit per endpoint
    int shared_p_bits;      // 1: one p-bit per subset, shared by its two endpoints
    int index_bits;         // of each pixel's first index
    int second_index_bits;  // 0: one index for colour and alpha
};

constexpr std::array<Bc7Mode, 8> kModes{{
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0},
    {2, 6, 0, 0, 6, 0, 0, 1, 3, 0},
    {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0},
    {1, 0, 2, 1, 5, 6, 0, 0, 2, 3},
    {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0},
    {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
}};

// The partitions of two subsets: bit i set when pixel i belongs to subset 1.
constexpr std::array<std::uint16_t, 64> kTwoSubsetMasks{
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80,
    0xE800, 0xFFE8, 0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310,
    0x3100, 0x8CCE, 0x088C, 0x3110, 0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA,
    0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696, 0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC,
    0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720, 0xC936, 0x936C, 0x39C6,
    0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22};

// The partitions of three subsets: bits 2i and 2i + 1 give the subset of pixel i.
constexpr std::array<std::uint32_t, 64> kThreeSubsetMaps{
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254};

// The two-subset partitions in the form of the three-subset ones, so that a pixel's subset is
// found the same way whatever the mode.
constexpr std::array<std::uint32_t, 64> two_subset_maps() {
    std::array<std::uint32_t, 64> maps{};
    for (std::size_t p = 0; p < maps.size(); ++p) {
        for (int i = 0; i < 16; ++i) {
            maps[p] |= std::uint32_t((kTwoSubsetMasks[p] >> i) & 1) << (2 * i);
        }
    }
    return maps;
}
constexpr std::array<std::uint32_t, 64> kTwoSubsetMaps = two_subset_maps();

// The anchor pixel of subset 1 of the two-subset partitions, and of subsets 1 and 2 of the
// three-subset ones (pixel 0 anchors subset 0): its index has one bit less, the top one being 0.
// clang-format off
constexpr std::array<std::uint8_t, 64> kAnchorOfTwo{
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15,  2,  8,  2,  2,  8,  8, 15,
     2,  8,  2,  2,  8,  8,  2,  2,
    15, 15,  6,  8,  2,  8, 15, 15,
     2,  8,  2,  2,  2, 15, 15,  6,
     6,  2,  6,  8, 15, 15,  2,  2,
    15, 15, 15, 15, 15,  2,  2, 15,
};
constexpr std::array<std::uint8_t, 64> kSecondAnchorOfThree{
     3,  3, 15, 15,  8,  3, 15, 15,
     8,  8,  6,  6,  6,  5,  3,  3,
     3,  3,  8, 15,  3,  3,  6, 10,
     5,  8,  8,  6,  8,  5, 15, 15,
     8, 15,  3,  5,  6, 10,  8, 15,
    15,  3, 15,  5, 15, 15, 15, 15,
     3, 15,  5,  5,  5,  8,  5, 10,
     5, 10,  8, 13, 15, 12,  3,  3,
};
constexpr std::array<std::uint8_t, 64> kThirdAnchorOfThree{
    15,  8,  8,  3, 15, 15,  3,  8,
    15, 15, 15, 15, 15, 15, 15,  8,
    15,  8, 15,  3, 15,  8, 15,  8,
     3, 15,  6, 10, 15, 15, 10,  8,
    15,  3, 15, 10, 10,  8,  9, 10,
     6, 15,  8, 15,  3,  6,  6,  8,
    15,  3, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15,  3, 15, 15,  8,
};
// clang-format on

// The weight of the second endpoint, in 64ths, for each index of 2, 3 and 4 bits.
constexpr std::uint8_t kWeights2[4] = {0, 21, 43, 64};
constexpr std::uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr std::uint8_t kWeights4[16] = {0,  4,  9,  13, 17, 21, 26, 30,
                                        34, 38, 43, 47, 51, 55, 60, 64};

constexpr const std::uint8_t* weights_of(int index_bits) {
    return index_bits == 2 ? kWeights2 : index_bits == 3 ? kWeights3 : kWeights4;
}

// The 128 bits of a block, read from bit 0 of byte 0 upwards. Each read takes its bits from
// where the last one ended; where the decoder's counts are constants the positions are too, and
// the reads do not wait on each other.
class BlockBits {
  public:
    explicit BlockBits(const std::uint8_t* block) { std::memcpy(&bits_, block, sizeof bits_); }

    void skip(int count) { at_ += count; }

    // The next `count` bits (at most 8) as a number, its first bit the lowest.
    unsigned read(int count) {
        const unsigned value = unsigned(bits_ >> at_) & ((1u << count) - 1);
        at_ += count;
        return value;
    }

    // The `count` bits (at most 64) that end at the top of the block.
    std::uint64_t top(int count) const { return std::uint64_t(bits_ >> (128 - count)); }

  private:
    __extension__ using Bits = unsigned __int128;
    Bits bits_ = 0;
    int at_ = 0;
};

constexpr std::uint64_t low_bits(int count) {
    return count >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1;
}

// Puts back the top bit, 0, of the index of the anchor pixel into a field of `bits`-bit indices
// from which it was left out. Anchors are put back from the lowest pixel up.
constexpr std::uint64_t insert_anchor_bit(std::uint64_t field, int bits, unsigned pixel) {
    const unsigned at = pixel * unsigned(bits) + unsigned(bits) - 1;
    const std::uint64_t below = (std::uint64_t(1) << at) - 1;
    return (field & below) | ((field & ~below) << 1);
}

// An endpoint's four channels in the four 16-bit lanes of a word, red in the lowest; the
// weighted sum of two endpoints then stays inside each lane (64 x 255 + 32 < 65536).
using Lanes = std::uint64_t;

constexpr Lanes kLaneLowBytes = 0x00FF00FF00FF00FFull;
constexpr Lanes kLaneHalf = 0x0020002000200020ull;

Lanes to_lanes(const int channels[4]) {
    return Lanes(channels[0]) | Lanes(channels[1]) << 16 | Lanes(channels[2]) << 32 |
           Lanes(channels[3]) << 48;
}

// ((64 - w) * e0 + w * e1 + 32) / 64 in every lane, as the bytes of an RGBA pixel.
std::uint32_t interpolate(Lanes e0, Lanes e1, unsigned weight) {
    const Lanes lanes = (((64 - weight) * e0 + weight * e1 + kLaneHalf) >> 6) & kLaneLowBytes;
    const Lanes bytes = lanes | (lanes >> 8);
    return std::uint32_t(bytes & 0xFFFF) | (std::uint32_t(bytes >> 16) & 0xFFFF0000u);
}

constexpr std::uint32_t kAlphaMask = 0xFF000000u;

// Rotation 1, 2 or 3 swaps alpha with red, green or blue.
std::uint32_t rotate(std::uint32_t pixel, unsigned rotation) {
    const unsigned shift = 8 * (rotation - 1);
    const std::uint32_t alpha = pixel >> 24;
    const std::uint32_t other = (pixel >> shift) & 0xFF;
    pixel &= ~(kAlphaMask | (0xFFu << shift));
    return pixel | (other << 24) | (alpha << shift);
}

// Decodes a block of the mode. One function a mode, so that the compiler knows every count
// and width of the mode's table row.
template <int mode>
void decode_mode(const std::uint8_t* block, std::uint8_t* out, std::size_t stride) {
    constexpr Bc7Mode m = kModes[std::size_t(mode)];
    BlockBits bits(block);
    bits.skip(mode + 1);
    const unsigned partition = bits.read(m.partition_bits);
    const unsigned rotation = bits.read(m.rotation_bits);
    const unsigned index_selection = bits.read(m.index_selection_bits);

    // Endpoints 2s and 2s + 1 are those of subset s; red of all of them comes first, then green,
    // blue and alpha.
    const int endpoints = 2 * m.subsets;
    int endpoint[6][4];
    for (int c = 0; c < 3; ++c) {
        for (int e = 0; e < endpoints; ++e) {
            endpoint[e][c] = int(bits.read(m.colour_bits));
        }
    }
    for (int e = 0; e < endpoints; ++e) {
        endpoint[e][3] = m.alpha_bits > 0 ? int(bits.read(m.alpha_bits)) : 255;
    }

    // A p-bit is one more low bit of every channel of its endpoints; then each channel is
    // widened to 8 bits by repeating its top bits below it.
    int colour_bits = m.colour_bits;
    int alpha_bits = m.alpha_bits;
    if constexpr (m.endpoint_p_bits + m.shared_p_bits > 0) {
        int p_bit[6];
        for (int e = 0; e < endpoints; ++e) {
            // A shared p-bit is read once, for the first endpoint of its subset.
            p_bit[e] = (m.shared_p_bits > 0 && e % 2 == 1) ? p_bit[e - 1] : int(bits.read(1));
        }
        for (int e = 0; e < endpoints; ++e) {
            for (int c = 0; c < 3; ++c) {
                endpoint[e][c] = (endpoint[e][c] << 1) | p_bit[e];
            }
            if (m.alpha_bits > 0) {
                endpoint[e][3] = (endpoint[e][3] << 1) | p_bit[e];
            }
        }
        ++colour_bits;
        alpha_bits += m.alpha_bits > 0 ? 1 : 0;
    }
    Lanes lanes[6];
    for (int e = 0; e < endpoints; ++e) {
        for (int c = 0; c < 3; ++c) {
            const int v = endpoint[e][c] << (8 - colour_bits);
            endpoint[e][c] = v | (v >> colour_bits);
        }
        if (m.alpha_bits > 0) {
            const int v = endpoint[e][3] << (8 - alpha_bits);
            endpoint[e][3] = v | (v >> alpha_bits);
        }
        lanes[e] = to_lanes(endpoint[e]);
    }

    // Which subset each pixel belongs to, and the anchor pixels of subsets 1 and 2 (pixel 0
    // anchors subset 0), lowest first.
    std::uint32_t subset_map = 0;
    unsigned first_anchor = 0;
    unsigned second_anchor = 0;
    if constexpr (m.subsets == 2) {
        subset_map = kTwoSubsetMaps[partition];
        first_anchor = kAnchorOfTwo[partition];
    } else if constexpr (m.subsets == 3) {
        subset_map = kThreeSubsetMaps[partition];
        const unsigned a = kSecondAnchorOfThree[partition];
        const unsigned b = kThirdAnchorOfThree[partition];
        first_anchor = a < b ? a : b;
        second_anchor = a < b ? b : a;
    }

    // The indices fill the top of the block: the first indices, then the second ones. Each
    // anchor's index is a bit short; with that bit put back, pixel i's index is at i x bits.
    constexpr int first_field_bits = 16 * m.index_bits - m.subsets;
    constexpr int second_field_bits = m.second_index_bits > 0 ? 16 * m.second_index_bits - 1 : 0;
    std::uint64_t first_field =
        bits.top(first_field_bits + second_field_bits) & low_bits(first_field_bits);
    first_field = insert_anchor_bit(first_field, m.index_bits, 0);
    if constexpr (m.subsets >= 2) {
        first_field = insert_anchor_bit(first_field, m.index_bits, first_anchor);
    }
    if constexpr (m.subsets == 3) {
        first_field = insert_anchor_bit(first_field, m.index_bits, second_anchor);
    }
    (void)first_anchor;
    (void)second_anchor;
    constexpr std::uint64_t kIndexMask = low_bits(m.index_bits);

    std::uint32_t pixels[16];
    if constexpr (m.second_index_bits == 0) {
        // One index for colour and alpha.
        const std::uint8_t* weights = weights_of(m.index_bits);
        constexpr int kValues = 1 << m.index_bits;
        if constexpr (m.subsets * kValues < 16) {
            // Fewer values than pixels: each value worked out once, then looked up.
            std::uint32_t values[m.subsets * kValues];
            for (int s = 0; s < m.subsets; ++s) {
                for (int k = 0; k < kValues; ++k) {
                    values[s * kValues + k] =
                        interpolate(lanes[2 * s], lanes[2 * s + 1], weights[k]);
                }
            }
            for (int i = 0; i < 16; ++i) {
                const unsigned s = (subset_map >> (2 * i)) & 3;
                const unsigned index = unsigned(first_field >> (m.index_bits * i)) & kIndexMask;
                pixels[i] = values[s * kValues + index];
            }
        } else {
            for (int i = 0; i < 16; ++i) {
                const unsigned s = (subset_map >> (2 * i)) & 3;
                const unsigned index = unsigned(first_field >> (m.index_bits * i)) & kIndexMask;
                pixels[i] = interpolate(lanes[2 * s], lanes[2 * s + 1], weights[index]);
            }
        }
    } else {
        // One subset; colour takes the first index and alpha the second, unless the index
        // selection bit swaps them.
        constexpr std::uint64_t kSecondMask = low_bits(m.second_index_bits);
        const std::uint64_t second_field =
            insert_anchor_bit(bits.top(second_field_bits), m.second_index_bits, 0);
        const std::uint8_t* first_weights = weights_of(m.index_bits);
        const std::uint8_t* second_weights = weights_of(m.second_index_bits);
        std::uint32_t first_values[1 << m.index_bits];
        std::uint32_t second_values[1 << m.second_index_bits];
        for (int k = 0; k < (1 << m.index_bits); ++k) {
            first_values[k] = interpolate(lanes[0], lanes[1], first_weights[k]);
        }
        for (int k = 0; k < (1 << m.second_index_bits); ++k) {
            second_values[k] = interpolate(lanes[0], lanes[1], second_weights[k]);
        }
        const std::uint32_t first_keep = index_selection ? kAlphaMask : ~kAlphaMask;
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t first =
                first_values[unsigned(first_field >> (m.index_bits * i)) & kIndexMask];
            const std::uint32_t second =
                second_values[unsigned(second_field >> (m.second_index_bits * i)) & kSecondMask];
            pixels[i] = (first & first_keep) | (second & ~first_keep);
        }
    }
    if (m.rotation_bits > 0 && rotation != 0) {
        for (std::uint32_t& pixel : pixels) {
            pixel = rotate(pixel, rotation);
        }
    }
    // Two pixels a store: a row copied out of the array right after its four stores would wait
    // for them to land.
    for (int row = 0; row < 4; ++row, out += stride) {
        for (int pair = 0; pair < 2; ++pair) {
            const int i = 4 * row + 2 * pair;
            const std::uint64_t both = pixels[i] | (std::uint64_t(pixels[i + 1]) << 32);
            std::memcpy(out + 8 * pair, &both, sizeof both);
        }
    }
}

// A block of no mode.
void decode_no_mode(const std::uint8_t*, std::uint8_t* out, std::size_t stride) {
    for (int row = 0; row < 4; ++row, out += stride) {
        std::memset(out, 0, 16);
    }
}

using BlockDecoder = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t);

// By the number of 0 bits below the first 1 bit of the first byte (8 for a byte 0).
constexpr BlockDecoder kModeDecoders[9] = {decode_mode<0>, decode_mode<1>, decode_mode<2>,
                                           decode_mode<3>, decode_mode<4>, decode_mode<5>,
                                           decode_mode<6>, decode_mode<7>, decode_no_mode};

}  // namespace

void decode_bc7_block(const std::uint8_t* block, std::uint8_t* out, std::size_t stride) {
    kModeDecoders[std::countr_zero(block[0])](block, out, stride);
}

}  // namespace morvex
