// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/two_byte_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "library/base/byte_order.h"

namespace morvex {
namespace {

// Entries of the palette that a byte can name.
std::size_t usable_entries(const Palette& palette) {
    return std::min<std::size_t>(palette.size(), 256);
}

Colour fill_colour(const Palette& palette) {
    return palette.empty() ? kBlack : palette[0];
}

std::uint8_t largest_channel(Colour c) {
    return std::max({red(c), green(c), blue(c)});
}

// The largest channel of every entry; 0 (black) past the palette.
std::array<std::uint8_t, 256> largest_channels(const Palette& palette) {
    std::array<std::uint8_t, 256> largest{};
    for (std::size_t i = 0, n = usable_entries(palette); i < n; ++i) {
        largest[i] = largest_channel(palette[i]);
    }
    return largest;
}

// The level of a colour function: round(largest * shade / 255), never halfway.
inline unsigned level_of(unsigned largest, unsigned shade) {
    return (largest * shade + 127u) / 255u;
}

// Pixels that the data holds whole, at most width * height.
std::size_t pixels_in_data(std::size_t data_size, std::size_t pixel_count) {
    return std::min(data_size / 2, pixel_count);
}

// Eight bytes as a little-endian number.
std::uint64_t from_little_endian(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t swapped = 0;
        for (int k = 0; k < 8; ++k) {
            swapped = swapped << 8 | ((word >> (8 * k)) & 0xFF);
        }
        return swapped;
    }
    return word;
}

// True when every shade byte of the first `count` pixels is 0 or 255, that is when the bits of
// each shade byte are all equal. Four pixels at a time: in each 16-bit (index, shade) lane,
// bits 9 to 15 of word ^ (word << 1) compare each shade bit with the one below it.
bool only_full_and_zero_shades(const std::uint8_t* data, std::size_t count) {
    std::uint64_t differing = 0;
    std::size_t p = 0;
    for (; p + 4 <= count; p += 4) {
        std::uint64_t word;
        std::memcpy(&word, data + 2 * p, sizeof word);
        word = from_little_endian(word);
        differing |= (word ^ (word << 1)) & 0xFE00FE00FE00FE00u;
    }
    for (; p < count; ++p) {
        differing |= std::uint8_t(data[2 * p + 1] + 1) > 1 ? 1u : 0u;
    }
    return differing == 0;
}

// Positions 0, 1, 2, ... read through a function: lets a vector be built from a function of
// the position in one pass, with no fill before.
template <typename ValueOf>
class GeneratingIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ScreenPixel;
    using difference_type = std::ptrdiff_t;
    using pointer = const ScreenPixel*;
    using reference = ScreenPixel;

    GeneratingIterator(std::size_t p, const ValueOf* value_of) : p_(p), value_of_(value_of) {}
    ScreenPixel operator*() const { return (*value_of_)(p_); }
    GeneratingIterator& operator++() {
        ++p_;
        return *this;
    }
    GeneratingIterator operator++(int) {
        GeneratingIterator old = *this;
        ++p_;
        return old;
    }
    bool operator==(const GeneratingIterator& o) const { return p_ == o.p_; }

  private:
    std::size_t p_;
    const ValueOf* value_of_;
};

// A width x height picture whose first `drawn` pixels are pixel(p) and the rest the fill
// colour, each written once.
template <typename PixelOf>
ScreenImage make_screen_image(int width, int height, std::size_t drawn, Colour fill,
                              const PixelOf& pixel) {
    ScreenImage image;
    image.width = width;
    image.height = height;
    const std::size_t total = std::size_t(width) * std::size_t(height);
    image.pixels.reserve(total);
    const GeneratingIterator<PixelOf> first(0, &pixel);
    image.pixels.assign(first, GeneratingIterator<PixelOf>(drawn, &pixel));
    image.pixels.resize(total, to_screen(fill));
    return image;
}

// The nearest entry of an extended palette to the colours a function makes of each level.
// The distance from entry j to the function's colour of level v is
//   Q_j - 2 v T_j + n v^2,
// Q_j the sum of the entry's squared channels, T_j the sum of the channels the function keeps
// and n their number; n v^2 is the same for every entry, so Q_j - 2 v T_j decides.
class LevelSearch {
  public:
    // `own` is the number of entries the image brought; the rest of the 256 are black, so
    // only the first of them can ever be the first nearest.
    LevelSearch(const Palette& extended, std::size_t own, ColourFunction f) {
        const std::size_t count = std::min<std::size_t>(own + 1, 256);
        padded_ = (count + 7) / 8 * 8;
        const Colour m = level_multiplier(f);
        for (std::size_t j = 0; j < padded_; ++j) {
            const Colour c = extended[std::min(j, count - 1)];
            const int r = red(c);
            const int g = green(c);
            const int b = blue(c);
            q_[j] = float(r * r + g * g + b * b);
            t_[j] = float((red(m) ? r : 0) + (green(m) ? g : 0) + (blue(m) ? b : 0));
        }
    }

    std::uint8_t nearest(unsigned level) const {
        const float twice = float(2 * level);
        // Padded with the last entry's distance to a multiple of 8, so the least is found
        // along eight independent lanes.
        alignas(16) std::array<float, 256> d;
        for (std::size_t j = 0; j < padded_; ++j) {
            d[j] = q_[j] - twice * t_[j];
        }
        std::array<float, 8> lane;
        std::copy_n(d.begin(), 8, lane.begin());
        for (std::size_t j = 8; j < padded_; j += 8) {
            for (std::size_t k = 0; k < 8; ++k) {
                lane[k] = d[j + k] < lane[k] ? d[j + k] : lane[k];
            }
        }
        const float least = *std::min_element(lane.begin(), lane.end());
        std::size_t j = 0;
        while (d[j] != least) {
            ++j;
        }
        return std::uint8_t(j);
    }

  private:
    // Floats hold these sums and products exactly (all below 2^24) and let the search run
    // four entries at a time.
    std::size_t padded_;
    alignas(16) std::array<float, 256> q_{};
    alignas(16) std::array<float, 256> t_{};
};

// Colour -> first index among a palette's entries, for the encoder: open addressing over
// 512 slots, enough for 256 colours.
class FirstIndexTable {
  public:
    // Adds the colour with this index unless an earlier index has it; returns the first index.
    std::uint8_t first(Colour c, std::uint8_t index) {
        std::size_t slot = (c * 2654435761u) >> 23;  // 9 bits
        while (used_[slot]) {
            if (colours_[slot] == c) {
                return indices_[slot];
            }
            slot = (slot + 1) & 511;
        }
        used_[slot] = true;
        colours_[slot] = c;
        indices_[slot] = index;
        return index;
    }

  private:
    std::array<bool, 512> used_{};
    std::array<Colour, 512> colours_;
    std::array<std::uint8_t, 512> indices_;
};

}  // namespace

DecodedScreen decode_two_byte_display(int width, int height, ColourFunction f,
                                      std::span<const std::uint8_t> data, const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    const std::size_t total = std::size_t(width) * std::size_t(height);
    const std::size_t count = pixels_in_data(data.size(), total);
    const std::array<std::uint8_t, 256> largest = largest_channels(palette);
    // A level times this is its screen pixel (0xFFRRGGBB): red and blue trade places.
    const ScreenPixel multiplier = to_screen(level_multiplier(f)) & 0xFFFFFFu;
    const std::uint8_t* src = data.data();
    DecodedScreen out{{}, count == total};
    if (only_full_and_zero_shades(src, count)) {
        // The encoder writes shade 0 or 255 only: one table of both, keyed by the pixel's two
        // bytes read as (shade & 1) << 8 | index.
        std::array<ScreenPixel, 512> by_key;
        by_key.fill(0xFF000000u);
        for (std::size_t i = 0, own = usable_entries(palette); i < own; ++i) {
            by_key[256 + i] = 0xFF000000u | largest[i] * multiplier;
        }
        out.image =
            make_screen_image(width, height, count, fill_colour(palette), [&](std::size_t p) {
                // The pixel's two bytes as a little-endian number: bit 8 is the shade's low bit.
                const std::size_t key = read_u16(src + 2 * p) & 0x1FFu;
                return by_key[key];
            });
    } else {
        out.image =
            make_screen_image(width, height, count, fill_colour(palette), [&](std::size_t p) {
                return 0xFF000000u | level_of(largest[src[2 * p]], src[2 * p + 1]) * multiplier;
            });
    }
    return out;
}

Decoded8 decode_two_byte_export(int width, int height, ColourFunction f,
                                std::span<const std::uint8_t> data, Palette& palette) {
    const std::size_t own = usable_entries(palette);
    palette.resize(256, kBlack);
    if (!image_size_allowed(width, height)) {
        return {};
    }
    Decoded8 out{Bitmap8(width, height, palette, 0), false};
    const std::array<std::uint8_t, 256> largest = largest_channels(palette);
    // Every result is one of 256 levels; each is looked up the first time it turns up.
    const LevelSearch search(palette, own, f);
    std::array<std::int16_t, 256> index_of_level;
    index_of_level.fill(-1);
    const std::size_t count = pixels_in_data(data.size(), out.image.pixels.size());
    std::uint8_t* dst = out.image.pixels.data();
    const std::uint8_t* src = data.data();
    for (std::size_t p = 0; p < count; ++p, src += 2) {
        const unsigned level = level_of(largest[src[0]], src[1]);
        std::int16_t& index = index_of_level[level];
        if (index < 0) {
            index = search.nearest(level);
        }
        dst[p] = std::uint8_t(index);
    }
    out.complete = count == out.image.pixels.size();
    return out;
}

DecodedScreen decode_two_byte_list(int width, int height, Colour mask,
                                   std::span<const std::uint8_t> data, const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    const std::size_t total = std::size_t(width) * std::size_t(height);
    const std::size_t count = pixels_in_data(data.size(), total);
    std::array<ScreenPixel, 256> screen;
    const std::size_t own = usable_entries(palette);
    for (std::size_t i = 0; i < own; ++i) {
        screen[i] = to_screen(palette[i] & mask);
    }
    std::fill(screen.begin() + std::ptrdiff_t(own), screen.end(), to_screen(kBlack));
    const std::uint8_t* src = data.data();
    return {make_screen_image(width, height, count, fill_colour(palette),
                              [&](std::size_t p) { return screen[src[2 * p]]; }),
            count == total};
}

Result<EncodedImage> encode_two_byte(const Bitmap8& bitmap, int width, int height) {
    if (!image_size_allowed(width, height) || bitmap.width != width || bitmap.height != height ||
        bitmap.pixels.size() != std::size_t(width) * height) {
        return Result<EncodedImage>::failure("The picture must be " + std::to_string(width) +
                                             " x " + std::to_string(height) + " pixels; it is " +
                                             std::to_string(bitmap.width) + " x " +
                                             std::to_string(bitmap.height) + ".");
    }
    const bool has_alpha = bitmap.alpha.size() == bitmap.pixels.size();
    // Which indices the pixels use; only their first entries are needed.
    std::array<bool, 256> used{};
    for (const std::uint8_t i : bitmap.pixels) {
        used[i] = true;
    }
    std::size_t last_used = 255;
    while (!used[last_used]) {
        --last_used;
    }
    // Entries past the bitmap's own palette are black. A picture with alpha keeps index 0 for
    // its transparent pixels alone: no other index is merged into it.
    const std::size_t own = usable_entries(bitmap.palette);
    std::array<std::uint8_t, 256> first_of{};
    FirstIndexTable table;
    for (std::size_t i = has_alpha ? 1 : 0; i <= last_used; ++i) {
        const Colour c = i < own ? bitmap.palette[i] & 0xFFFFFFu : kBlack;
        first_of[i] = table.first(c, std::uint8_t(i));
    }
    EncodedImage out;
    out.pixels.resize(bitmap.pixels.size() * 2);
    std::uint8_t highest = 0;
    std::uint8_t* dst = out.pixels.data();
    for (std::size_t p = 0; p < bitmap.pixels.size(); ++p, dst += 2) {
        const std::uint8_t i = first_of[bitmap.pixels[p]];
        highest = std::max(highest, i);
        dst[0] = i;
        dst[1] = i == 0 ? 0 : has_alpha ? bitmap.alpha[p] : 255;
    }
    for (std::size_t i = 0; i <= highest; ++i) {
        out.palette.push_back(i < own ? bitmap.palette[i] & 0xFFFFFFu : kBlack);
    }
    return out;
}

}  // namespace morvex
