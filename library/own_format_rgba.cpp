#include "library/own_format_rgba.h"

#include <algorithm>
#include <array>

#include "library/decoded_image.h"

namespace morvex {

namespace {

constexpr std::uint8_t kSkipOp = 192;
constexpr std::uint8_t kRunOp = 128;

// The first 256 entries of the palette, black past its end.
std::array<Colour, 256> palette_of_256(const Palette& palette) {
    std::array<Colour, 256> colours{};
    std::copy_n(palette.begin(), std::min<std::size_t>(palette.size(), 256), colours.begin());
    return colours;
}

void put(std::uint8_t* p, Colour c, std::uint8_t alpha) {
    p[0] = red(c);
    p[1] = green(c);
    p[2] = blue(c);
    p[3] = alpha;
}

}  // namespace

DecodedRgba decode_two_byte_rgba(int width, int height, std::span<const std::uint8_t> data,
                                 const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    const std::array<Colour, 256> colours = palette_of_256(palette);
    const std::size_t total = std::size_t(width) * std::size_t(height);
    const std::size_t drawn = std::min(data.size() / 2, total);
    std::uint8_t* p = out.image.pixels.data();
    for (std::size_t i = 0; i < drawn; ++i, p += kRgbaPixelBytes) {
        const std::uint8_t index = data[2 * i];
        if (index != 0) {
            put(p, colours[index], data[2 * i + 1]);
        }
    }
    out.complete = drawn == total;
    return out;
}

DecodedRgba decode_row_run_rgba(int width, int height, std::span<const std::uint8_t> data,
                                const Palette& palette) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    const std::array<Colour, 256> colours = palette_of_256(palette);
    const std::uint8_t* d = data.data();
    const std::size_t size = data.size();
    std::size_t pos = 0;
    int row = -1;
    while (pos < size) {
        ++row;
        int ops = d[pos++];
        if (ops == 0) {
            break;
        }
        int x = 0;
        for (; ops > 0 && pos < size; --ops) {
            const std::uint8_t b = d[pos++];
            if (b >= kSkipOp) {
                x += b - kSkipOp;
                continue;
            }
            // Run pixels are an alpha byte and an index; byte-run pixels an index alone.
            const bool run = b >= kRunOp;
            const std::size_t stride = run ? 2 : 1;
            const int count = run ? b - kRunOp : b;
            const std::size_t whole = std::min<std::size_t>(count, (size - pos) / stride);
            for (std::size_t k = 0; k < whole && row < height && x + int(k) < width; ++k) {
                const std::uint8_t* pixel = d + pos + k * stride;
                put(out.image.at(x + int(k), row), colours[pixel[stride - 1]],
                    run ? pixel[0] : 255);
            }
            x += count;
            pos = std::min(size, pos + std::size_t(count) * stride);
        }
    }
    out.complete = row == height;
    return out;
}

}  // namespace morvex
