/*
 * Converts between images of two bytes per pixel, a palette index and then a strength, and screen
 * or 8-bit pictures. The three decoders work alike: they check the size, build 256-entry tables
 * from the palette, run over the pixels the data holds whole and report in complete whether that
 * was all of them. The display and export decoders turn each byte pair into a level times the
 * colour function's multiplier, while the list decoder colours by the index byte alone under a
 * mask. The encoder goes the other way and writes a strength of 0 or 255 only.
 */
#include "library/two_byte_codec.h"

#include <algorithm>
#include <array>
#include <string>

#include "library/nearest_colour.h"

namespace morvex {
namespace {

// The palette as the decoders see it: 256 colours, black past the image's own entries.
std::array<Colour, 256> full_palette(const Palette& palette) {
    std::array<Colour, 256> full{};
    const std::size_t n = std::min<std::size_t>(palette.size(), 256);
    for (std::size_t i = 0; i < n; ++i) {
        // The top byte is dropped so that entries compare by colour alone, which the duplicate
        // search in encode_two_byte relies on.
        full[i] = palette[i] & 0xFFFFFFu;
    }
    return full;
}

Colour fill_colour(const Palette& palette) {
    // An empty palette has no entry 0 to read.
    return palette.empty() ? kBlack : palette[0];
}

// Pixels that the data holds whole, at most width * height.
std::size_t pixels_in_data(std::size_t data_size, std::size_t pixel_count) {
    // The division drops an odd last byte: 7 bytes hold 3 pixels.
    return std::min(data_size / 2, pixel_count);
}

void extend_to_256(Palette& palette) {
    // Works on the caller's own palette, and also cuts one that is longer than 256 entries.
    palette.resize(256, kBlack);
}

}  // namespace

DecodedScreen decode_two_byte_display(int width, int height, ColourFunction f,
                                      std::span<const std::uint8_t> data, const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedScreen out{ScreenImage(width, height, to_screen(fill_colour(palette))), false};
    // The largest channel of every entry, once; black past the palette gives level 0.
    std::array<std::uint8_t, 256> largest{};
    const std::array<Colour, 256> full = full_palette(palette);
    for (std::size_t i = 0; i < 256; ++i) {
        largest[i] = std::max({red(full[i]), green(full[i]), blue(full[i])});
    }
    const Colour m = level_multiplier(f);
    // The screen pixel of a level: red and blue trade places from the colour value.
    const ScreenPixel screen_multiplier = to_screen(m) & 0xFFFFFFu;
    const std::size_t count = pixels_in_data(data.size(), out.image.pixels.size());
    ScreenPixel* dst = out.image.pixels.data();
    const std::uint8_t* src = data.data();
    for (std::size_t p = 0; p < count; ++p) {
        // Adding 127 before dividing rounds to the nearest level: largest 200 with strength 128
        // gives (25600 + 127) / 255 = 100. The highest case, 255 with 255, gives 255, so a level
        // always fits in a byte.
        const unsigned level = (unsigned(largest[src[2 * p]]) * src[2 * p + 1] + 127u) / 255u;
        dst[p] = 0xFF000000u | level * screen_multiplier;
    }
    // Data left over after the last pixel is ignored and still counts as complete.
    out.complete = count == out.image.pixels.size();
    return out;
}

Decoded8 decode_two_byte_export(int width, int height, ColourFunction f,
                                std::span<const std::uint8_t> data, Palette& palette) {
    // Comes before the size check, so the caller's palette has 256 entries even when the size is
    // refused. The image and the colour finder below both need the extended palette.
    extend_to_256(palette);
    if (!image_size_allowed(width, height)) {
        return {};
    }
    Decoded8 out{Bitmap8(width, height, palette, 0), false};
    std::array<std::uint8_t, 256> largest{};
    for (std::size_t i = 0; i < 256; ++i) {
        const Colour c = palette[i];
        largest[i] = std::max({red(c), green(c), blue(c)});
    }
    // Every result is a level times the function's multiplier: 256 possible colours, each
    // looked up in the palette the first time it turns up.
    const Colour m = level_multiplier(f);
    NearestColourFinder finder(palette);
    std::array<int, 256> index_of_level;
    // -1 marks a level not looked up yet; 0 would not do, being a valid index.
    index_of_level.fill(-1);
    const std::size_t count = pixels_in_data(data.size(), out.image.pixels.size());
    std::uint8_t* dst = out.image.pixels.data();
    const std::uint8_t* src = data.data();
    for (std::size_t p = 0; p < count; ++p) {
        // The same rounding as in decode_two_byte_display, so level stays within index_of_level.
        const unsigned level = (unsigned(largest[src[2 * p]]) * src[2 * p + 1] + 127u) / 255u;
        int& index = index_of_level[level];
        if (index < 0) {
            index = finder.find(Colour(level) * m);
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
    // The fill is not masked, unlike the pixels: where the data runs out, entry 0 keeps its full
    // colour.
    DecodedScreen out{ScreenImage(width, height, to_screen(fill_colour(palette))), false};
    std::array<ScreenPixel, 256> screen{};
    const std::array<Colour, 256> full = full_palette(palette);
    for (std::size_t i = 0; i < 256; ++i) {
        // Mask and conversion are done once per palette entry, which leaves one table lookup per
        // pixel.
        screen[i] = to_screen(full[i] & mask);
    }
    const std::size_t count = pixels_in_data(data.size(), out.image.pixels.size());
    ScreenPixel* dst = out.image.pixels.data();
    const std::uint8_t* src = data.data();
    for (std::size_t p = 0; p < count; ++p) {
        dst[p] = screen[src[2 * p]];
    }
    out.complete = count == out.image.pixels.size();
    return out;
}

Result<EncodedImage> encode_two_byte(const Bitmap8& bitmap, int width, int height) {
    // The pixel count is checked as well as the two sides, since the loop below goes by
    // pixels.size().
    if (!image_size_allowed(width, height) || bitmap.width != width || bitmap.height != height ||
        bitmap.pixels.size() != std::size_t(width) * height) {
        return Result<EncodedImage>::failure("The picture must be " + std::to_string(width) +
                                             " x " + std::to_string(height) + " pixels; it is " +
                                             std::to_string(bitmap.width) + " x " +
                                             std::to_string(bitmap.height) + ".");
    }
    const std::array<Colour, 256> full = full_palette(bitmap.palette);
    // The first entry of each pixel's colour, found once for each of the 256 indices.
    std::array<std::uint8_t, 256> first_of{};
    for (std::size_t i = 0; i < 256; ++i) {
        // The search always succeeds, as full[i] is itself in the array. If entries 3 and 9 hold
        // one colour, both map to 3.
        first_of[i] = std::uint8_t(std::find(full.begin(), full.end(), full[i]) - full.begin());
    }
    EncodedImage out;
    out.pixels.resize(bitmap.pixels.size() * 2);
    std::uint8_t highest = 0;
    for (std::size_t p = 0; p < bitmap.pixels.size(); ++p) {
        const std::uint8_t i = first_of[bitmap.pixels[p]];
        highest = std::max(highest, i);
        out.pixels[2 * p] = i;
        // A pixel with the colour of entry 0 is written as 0, 0 whatever its own index was,
        // because first_of has already led it to 0.
        out.pixels[2 * p + 1] = i == 0 ? 0 : 255;
    }
    // The palette ends at the highest index written: highest 5 keeps 6 entries, and a picture of
    // index 0 alone keeps one.
    out.palette.assign(full.begin(), full.begin() + highest + 1);
    return out;
}

}  // namespace morvex
