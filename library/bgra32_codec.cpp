#include "library/bgra32_codec.h"

#include <algorithm>
#include <cstdlib>

#include "library/decoded_image.h"

#ifdef MORVEX_HAVE_LZMA
#include <lzma.h>
#endif

namespace morvex {

namespace {

// Turns the first `count` pixels from blue, green, red, alpha into red, green, blue, alpha.
void swap_red_and_blue(std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::swap(pixels[4 * i], pixels[4 * i + 2]);
    }
}

#ifdef MORVEX_HAVE_LZMA

constexpr std::size_t kLzmaPropertiesBytes = 5;

// Unpacks the raw LZMA1 stream after the properties into out (out_size bytes at most) and
// returns the bytes unpacked. The dictionary never needs to be larger than what it unpacks
// to, so a hostile dictionary size is cut down to that before anything is allocated.
std::size_t unpack_lzma(std::span<const std::uint8_t> data, std::uint8_t* out,
                        std::size_t out_size) {
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, data.data(), kLzmaPropertiesBytes) !=
        LZMA_OK) {
        return 0;
    }
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    constexpr std::uint32_t kSmallestDictionary = 4096;
    const std::uint64_t largest_needed = std::max<std::uint64_t>(out_size, kSmallestDictionary);
    options->dict_size = std::uint32_t(
        std::clamp<std::uint64_t>(options->dict_size, kSmallestDictionary, largest_needed));
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret started = lzma_raw_decoder(&stream, filters);
    std::free(options);
    if (started != LZMA_OK) {
        return 0;
    }
    stream.next_in = data.data() + kLzmaPropertiesBytes;
    stream.avail_in = data.size() - kLzmaPropertiesBytes;
    stream.next_out = out;
    stream.avail_out = out_size;
    // A stream that ends early stops making progress; a damaged one returns an error.
    while (stream.avail_out > 0) {
        const std::uint64_t in_before = stream.total_in;
        const std::uint64_t out_before = stream.total_out;
        if (lzma_code(&stream, LZMA_RUN) != LZMA_OK ||
            (stream.total_in == in_before && stream.total_out == out_before)) {
            break;
        }
    }
    const std::size_t unpacked = std::size_t(stream.total_out);
    lzma_end(&stream);
    return unpacked;
}

#endif

}  // namespace

DecodedRgba decode_bgra32(int width, int height, std::span<const std::uint8_t> data) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    const std::size_t size = out.image.pixels.size();
    const std::size_t whole = std::min(data.size(), size) / kRgbaPixelBytes * kRgbaPixelBytes;
    std::copy_n(data.data(), whole, out.image.pixels.data());
    swap_red_and_blue(out.image.pixels.data(), whole / kRgbaPixelBytes);
    out.complete = data.size() >= size;
    return out;
}

#ifdef MORVEX_HAVE_LZMA

DecodedRgba decode_lzma32(int width, int height, std::span<const std::uint8_t> data) {
    if (!image_size_allowed(width, height)) {
        return {};
    }
    DecodedRgba out{RgbaImage(width, height), false};
    if (data.size() < kLzmaPropertiesBytes) {
        return out;
    }
    std::uint8_t* pixels = out.image.pixels.data();
    const std::size_t size = out.image.pixels.size();
    const std::size_t unpacked = unpack_lzma(data, pixels, size);
    // The bytes of a pixel cut short stay transparent black.
    const std::size_t whole = unpacked / kRgbaPixelBytes;
    std::fill(pixels + whole * kRgbaPixelBytes, pixels + unpacked, std::uint8_t(0));
    swap_red_and_blue(pixels, whole);
    out.complete = unpacked == size;
    return out;
}

#else

// Built without liblzma: no 25C picture can be unpacked.
DecodedRgba decode_lzma32(int, int, std::span<const std::uint8_t>) {
    return {};
}

#endif

}  // namespace morvex
