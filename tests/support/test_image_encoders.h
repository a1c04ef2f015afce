// SPDX-License-Identifier: GPL-3.0-or-later
// Encoders of the image formats written for the tests, independent of the library's own code:
// palette pictures to formats 24, 23 and 7, RGBA pictures to 25 and (with an LZMA encoder) 25C; and
// the RGBA picture each of them should decode to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/pixels/colour.h"
#include "library/pixels/rgba_image.h"

#if defined(MORVEX_LZMA_TEST_ENCODER_LIBLZMA)
#include <lzma.h>
#elif defined(MORVEX_LZMA_TEST_ENCODER_SDK)
#include "lzma_sdk_encoder.h"
#endif

namespace morvex::testing {

// A palette picture: an index and an alpha a pixel, rows from the top. Index 0 is the
// transparent background (skipped by the row-run formats, transparent in format 24).
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> index;
    std::vector<std::uint8_t> alpha;

    IndexedPicture(int w, int h)
        : width(w), height(h), index(std::size_t(w) * h), alpha(std::size_t(w) * h, 255) {}
    std::size_t at(int x, int y) const { return std::size_t(y) * width + x; }
};

// A picture with the background at the top left, every index 1..colours-1 in bands, and some
// pixels with an alpha between 0 and 255 (when with_alpha).
inline IndexedPicture banded_picture(int width, int height, int colours, bool with_alpha) {
    IndexedPicture p(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = p.at(x, y);
            const bool background = x < width / 3 && y < height / 3;
            p.index[i] = background ? 0 : std::uint8_t(1 + (x / 3 + y / 2) % (colours - 1));
            if (with_alpha && !background && (x + y) % 5 == 0) {
                p.alpha[i] = std::uint8_t(40 + 50 * ((x + 2 * y) % 4));
            }
        }
    }
    return p;
}

// What the picture looks like: index 0 transparent black, the others their palette colour
// (black past the palette) with their alpha, or opaque when !with_alpha.
inline RgbaImage expected_rgba(const IndexedPicture& p, const Palette& palette, bool with_alpha) {
    RgbaImage out(p.width, p.height);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::size_t i = p.at(x, y);
            if (p.index[i] == 0) {
                continue;
            }
            const Colour c = p.index[i] < palette.size() ? palette[p.index[i]] : kBlack;
            std::uint8_t* o = out.at(x, y);
            o[0] = red(c);
            o[1] = green(c);
            o[2] = blue(c);
            o[3] = with_alpha ? p.alpha[i] : 255;
        }
    }
    return out;
}

// Format 24: index and shade byte (the alpha) of each pixel.
inline std::vector<std::uint8_t> encode_two_byte_shaded(const IndexedPicture& p) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < p.index.size(); ++i) {
        out.push_back(p.index[i]);
        out.push_back(p.alpha[i]);
    }
    return out;
}

// Format 23: the background as skips; pixels of an alpha below 255 as runs carrying it;
// opaque pixels as byte-runs on even rows and as runs of alpha 255 on odd rows, so that both
// ways of storing an opaque pixel are met.
inline std::vector<std::uint8_t> encode_row_run23(const IndexedPicture& p) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < p.height; ++y) {
        std::vector<std::uint8_t> ops;
        int count = 0;
        int x = 0;
        while (x < p.width) {
            const std::size_t i = p.at(x, y);
            int n = 0;
            if (p.index[i] == 0) {
                while (x + n < p.width && p.index[p.at(x + n, y)] == 0 && n < 63) {
                    ++n;
                }
                ops.push_back(std::uint8_t(192 + n));
            } else {
                const bool opaque = p.alpha[i] == 255;
                const bool byte_run = opaque && y % 2 == 0;
                const int most = byte_run ? 127 : 63;
                const auto same_kind = [&](std::size_t j) {
                    return p.index[j] != 0 && (p.alpha[j] == 255) == opaque;
                };
                while (x + n < p.width && same_kind(p.at(x + n, y)) && n < most) {
                    ++n;
                }
                ops.push_back(std::uint8_t(byte_run ? n : 128 + n));
                for (int k = 0; k < n; ++k) {
                    const std::size_t j = p.at(x + k, y);
                    if (!byte_run) {
                        ops.push_back(p.alpha[j]);
                    }
                    ops.push_back(p.index[j]);
                }
            }
            x += n;
            ++count;
        }
        out.push_back(std::uint8_t(count));
        out.insert(out.end(), ops.begin(), ops.end());
    }
    out.push_back(0);
    return out;
}

// Format 7: the background as skips of up to 127, the other pixels as runs of up to 127
// indices. Alpha is not stored.
inline std::vector<std::uint8_t> encode_row_run7(const IndexedPicture& p) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < p.height; ++y) {
        std::vector<std::uint8_t> ops;
        int count = 0;
        for (int x = 0; x < p.width;) {
            const bool skip = p.index[p.at(x, y)] == 0;
            int n = 0;
            while (x + n < p.width && (p.index[p.at(x + n, y)] == 0) == skip && n < 127) {
                ++n;
            }
            ops.push_back(std::uint8_t(skip ? 0x80 + n : n));
            for (int k = 0; !skip && k < n; ++k) {
                ops.push_back(p.index[p.at(x + k, y)]);
            }
            x += n;
            ++count;
        }
        out.push_back(std::uint8_t(count));
        out.insert(out.end(), ops.begin(), ops.end());
    }
    out.push_back(0);
    return out;
}

// An RGBA picture of gradients and varied alpha, fully transparent at the top left.
inline RgbaImage gradient_picture(int width, int height) {
    RgbaImage out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = out.at(x, y);
            p[0] = std::uint8_t(x * 255 / std::max(1, width - 1));
            p[1] = std::uint8_t(y * 255 / std::max(1, height - 1));
            p[2] = std::uint8_t((x * 7 + y * 13) & 0xFF);
            p[3] = x < width / 4 && y < height / 4 ? 0 : std::uint8_t(255 - (x + y) % 3 * 60);
        }
    }
    return out;
}

// Format 25: blue, green, red, alpha a pixel.
inline std::vector<std::uint8_t> encode_bgra32(const RgbaImage& image) {
    std::vector<std::uint8_t> out(image.pixels);
    for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
        std::swap(out[i], out[i + 2]);
    }
    return out;
}

#ifdef MORVEX_HAVE_LZMA
// Format 25C: the 5 LZMA properties bytes, then the raw LZMA1 stream of the format-25 bytes,
// ended with an end marker. Packed by liblzma where it is found, independent of the library's
// decoder (the LZMA SDK's); else by the SDK's own encoder (the Windows build).
inline std::vector<std::uint8_t> encode_lzma_raw(const std::vector<std::uint8_t>& raw) {
#ifdef MORVEX_LZMA_TEST_ENCODER_SDK
    return lzma_sdk_encode(raw);
#else
    lzma_options_lzma options{};
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1 << 20;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::vector<std::uint8_t> out(5);
    if (lzma_properties_encode(&filters[0], out.data()) != LZMA_OK) {
        return {};
    }
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) {
        return {};
    }
    std::vector<std::uint8_t> packed(raw.size() + raw.size() / 2 + 1024);
    stream.next_in = raw.data();
    stream.avail_in = raw.size();
    stream.next_out = packed.data();
    stream.avail_out = packed.size();
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        ret = lzma_code(&stream, LZMA_FINISH);
    }
    packed.resize(stream.total_out);
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END) {
        return {};
    }
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
#endif
}

inline std::vector<std::uint8_t> encode_lzma32(const RgbaImage& image) {
    return encode_lzma_raw(encode_bgra32(image));
}
#endif

}  // namespace morvex::testing
