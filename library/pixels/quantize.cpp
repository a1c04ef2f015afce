// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/pixels/quantize.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "library/pixels/decoded_image.h"

#ifdef MORVEX_HAVE_IMAGEQUANT
#include <libimagequant.h>
#endif

namespace morvex {
namespace {

Colour colour_of(const std::uint8_t* rgba) {
    return make_colour(rgba[0], rgba[1], rgba[2]);
}

// The pixels that take a palette entry of their own colour: all of them, or the ones that
// are not fully transparent when those take index 0.
struct Pixels {
    const RgbaImage& image;
    bool transparent_index0;

    bool transparent(std::size_t i) const {
        return transparent_index0 && image.pixels[i * kRgbaPixelBytes + 3] == 0;
    }
    std::size_t count() const { return std::size_t(image.width) * std::size_t(image.height); }
};

// The distinct colours, ascending, or nothing when there are more than limit.
std::optional<std::vector<Colour>> colours_within(const Pixels& p, std::size_t limit) {
    std::unordered_set<Colour> seen;
    for (std::size_t i = 0; i < p.count(); ++i) {
        if (p.transparent(i)) {
            continue;
        }
        seen.insert(colour_of(&p.image.pixels[i * kRgbaPixelBytes]));
        if (seen.size() > limit) {
            return std::nullopt;
        }
    }
    std::vector<Colour> colours(seen.begin(), seen.end());
    std::sort(colours.begin(), colours.end());
    return colours;
}

// Every pixel gets the entry of its own colour; first is the index of the first colour.
Bitmap8 exact(const Pixels& p, const std::vector<Colour>& colours, int first) {
    Bitmap8 out(p.image.width, p.image.height);
    out.palette.assign(std::size_t(first), kBlack);
    out.palette.insert(out.palette.end(), colours.begin(), colours.end());
    for (std::size_t i = 0; i < p.count(); ++i) {
        if (p.transparent(i)) {
            continue;  // index 0
        }
        const Colour c = colour_of(&p.image.pixels[i * kRgbaPixelBytes]);
        const auto at = std::lower_bound(colours.begin(), colours.end(), c);
        out.pixels[i] = std::uint8_t(first + (at - colours.begin()));
    }
    return out;
}

// Index 0 for the transparent pixels and one colour, their mean, for all the others.
Bitmap8 one_colour(const Pixels& p) {
    std::uint64_t sum[3] = {};
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < p.count(); ++i) {
        if (!p.transparent(i)) {
            for (std::size_t c = 0; c < 3; ++c) {
                sum[c] += p.image.pixels[i * kRgbaPixelBytes + c];
            }
            ++n;
        }
    }
    const auto mean = [&](int c) {
        return std::uint8_t((sum[c] + n / 2) / std::max<std::uint64_t>(n, 1));
    };
    Bitmap8 out(p.image.width, p.image.height, {kBlack, make_colour(mean(0), mean(1), mean(2))});
    for (std::size_t i = 0; i < p.count(); ++i) {
        out.pixels[i] = p.transparent(i) ? 0 : 1;
    }
    return out;
}

#ifdef MORVEX_HAVE_IMAGEQUANT

struct LiqDeleter {
    void operator()(liq_attr* a) const { liq_attr_destroy(a); }
    void operator()(liq_image* i) const { liq_image_destroy(i); }
    void operator()(liq_result* r) const { liq_result_destroy(r); }
};
// libimagequant's speed, 1 (best) to 10: 8 reduces a 180 x 180 picture of 30000 colours
// about six times faster than its default of 4, for a mean error about 5% larger.
constexpr int kSpeed = 8;

template <typename T>
using LiqPtr = std::unique_ptr<T, LiqDeleter>;

// libimagequant's palette of at most `entries` colours and the pixels remapped to it. Alpha
// is not quantized: visible pixels are given to it opaque. Transparent pixels that take
// index 0 are given the colour of the visible pixel before them (so that dithering runs on
// through them) and no weight in the palette, and get index 0 afterwards.
Result<Bitmap8> reduced(const Pixels& p, int entries, bool dither) {
    using Out = Result<Bitmap8>;
    const int first = p.transparent_index0 ? 1 : 0;
    std::vector<std::uint8_t> rgba(p.image.pixels);
    std::vector<std::uint8_t> importance(p.count(), 255);
    std::size_t last_visible = p.count();
    for (std::size_t i = 0; i < p.count(); ++i) {
        if (!p.transparent(i)) {
            last_visible = i;
            rgba[i * kRgbaPixelBytes + 3] = 0xFF;
            continue;
        }
        importance[i] = 0;
        if (last_visible != p.count()) {
            std::copy_n(&rgba[last_visible * kRgbaPixelBytes], kRgbaPixelBytes,
                        &rgba[i * kRgbaPixelBytes]);
        } else {
            rgba[i * kRgbaPixelBytes + 3] = 0xFF;
        }
    }

    const Out failed = Out::failure("the picture's colours could not be reduced");
    LiqPtr<liq_attr> attr(liq_attr_create());
    if (!attr || liq_set_max_colors(attr.get(), entries) != LIQ_OK ||
        liq_set_speed(attr.get(), kSpeed) != LIQ_OK) {
        return failed;
    }
    LiqPtr<liq_image> image(
        liq_image_create_rgba(attr.get(), rgba.data(), p.image.width, p.image.height, 0));
    if (!image) {
        return failed;
    }
    if (first == 1 && liq_image_set_importance_map(image.get(), importance.data(),
                                                   importance.size(), LIQ_COPY_PIXELS) != LIQ_OK) {
        return failed;
    }
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK || !raw) {
        return failed;
    }
    LiqPtr<liq_result> result(raw);
    liq_set_dithering_level(result.get(), dither ? 1.0f : 0.0f);
    Bitmap8 out(p.image.width, p.image.height);
    if (liq_write_remapped_image(result.get(), image.get(), out.pixels.data(), out.pixels.size()) !=
        LIQ_OK) {
        return failed;
    }
    const liq_palette* palette = liq_get_palette(result.get());
    out.palette.assign(std::size_t(first), kBlack);
    for (unsigned i = 0; i < palette->count; ++i) {
        out.palette.push_back(
            make_colour(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b));
    }
    for (std::size_t i = 0; i < p.count(); ++i) {
        out.pixels[i] = p.transparent(i) ? 0 : std::uint8_t(out.pixels[i] + first);
    }
    return out;
}

#else

Result<Bitmap8> reduced(const Pixels&, int entries, bool) {
    return Result<Bitmap8>::failure("the picture has more than " + std::to_string(entries) +
                                    " colours, and this build of Morvex reduces no colours (no "
                                    "libimagequant)");
}

#endif

}  // namespace

Result<Bitmap8> quantize(const RgbaImage& image, const QuantizeOptions& options) {
    using Out = Result<Bitmap8>;
    if (options.colours < 2 || options.colours > 256) {
        return Out::failure("a palette of " + std::to_string(options.colours) +
                            " colours cannot be made: 2 to 256 can");
    }
    if (!image_size_allowed(image.width, image.height) ||
        image.pixels.size() != std::size_t(image.width) * image.height * kRgbaPixelBytes) {
        return Out::failure("the picture of " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " pixels cannot be reduced");
    }
    const Pixels pixels{image, options.transparent_index0};
    const int first = options.transparent_index0 ? 1 : 0;
    const int entries = options.colours - first;
    if (auto colours = colours_within(pixels, std::size_t(entries))) {
        return exact(pixels, *colours, first);
    }
    if (entries == 1) {
        return one_colour(pixels);
    }
    return reduced(pixels, entries, options.dither);
}

}  // namespace morvex
