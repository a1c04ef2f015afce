// SPDX-License-Identifier: GPL-3.0-or-later
// Import of every kind of picture file into every kind of library, end to end: the file is
// written here, imported and added to a new library, and the stored entry read back and decoded
// on its own (tests/support/stored_picture_decoder.h), pixel by pixel against the file.
//
// What the game must show: fully transparent pixels transparent, partly transparent ones with
// their alpha, and every visible pixel in its colour, exactly while the visible colours fit
// the 255 a picture has beside transparency, and close to it beyond. An 8-bit BMP is stored as
// it always was: its palette, its index 0 (HULL, MAP) or its top-left colour (the row-run kinds)
// transparent. The row-run kinds take, in a picture without transparent pixels, the pixels
// exactly of the top-left one's colour as their background, decided before any reduction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "library/base/byte_order.h"
#include "library/container/container.h"
#include "library/operations/picture_import.h"
#include "library/picture_files/png_file.h"
#include "tests/cli/picture_files.h"
#include "tests/library/gradient_picture.h"
#include "tests/support/png_test_writer.h"
#include "tests/support/stored_picture_decoder.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// ----- The kinds -----

struct Target {
    const char* name;
    LibraryKind kind;
    int width;
    int height;
    int number;
};

constexpr Target kTargets[] = {
    {"Hull", LibraryKind::Hull, 32, 32, 4700},
    {"Map", LibraryKind::Map, 16, 16, 17500},
    {"Ship", LibraryKind::Ship, 180, 180, 20001},
    {"Battle", LibraryKind::Mission, 510, 260, 0},
    {"Mission", LibraryKind::Mission, 260, 260, 5},
    {"SmallMission", LibraryKind::Mission, 100, 75, 7},
};

bool row_run(LibraryKind kind) {
    return kind == LibraryKind::Ship || kind == LibraryKind::Mission;
}

// ----- The pictures the files hold -----

// Pixel (x, y) shows colour number k(x, y) of `count`: blocks of a few pixels across (so that
// the widest row-run rows stay within their ops), every row shifted.
int colour_number(int x, int y, int width, int count) {
    const int block = std::max(1, width / 64);
    return (x / block + (width / block) * y) % count;
}

std::uint8_t red_of(int k) {
    return std::uint8_t((k * 53 + 17) % 256);
}
std::uint8_t green_of(int k) {
    return std::uint8_t((k * 97 + 41) % 256);
}
// Colour numbers from 256 on differ from those 256 below them in blue.
std::uint8_t blue_of(int k) {
    return std::uint8_t((k * 151 + 89 + k / 256 * 77) % 256);
}

// Fully transparent, partly transparent (some below 32, which the game does not draw) and
// opaque colours.
std::uint8_t alpha_of(int k) {
    if (k % 6 == 0) {
        return 0;
    }
    if (k % 6 == 1) {
        return std::uint8_t(1 + (k * 37) % 254);
    }
    return 255;
}

// What a source gives: the file's bytes and the picture it holds, 8 bits a channel.
struct Source {
    Bytes file;
    RgbaImage picture;
};

using MakeSource = std::function<Source(int width, int height)>;

// Each pixel through its colour number: fill(k, rgba) gives the picture's pixel, row(k, bytes)
// appends the file's sample bytes.
struct PixelRule {
    int count;
    std::function<void(int k, std::uint8_t* rgba)> pixel;
    std::function<void(int k, Bytes& row)> samples;
};

#ifdef MORVEX_TEST_LIBPNG

// A 16-bit sample scaled to 8 bits, rounded.
std::uint8_t scaled(std::uint32_t sample) {
    return std::uint8_t((sample * 255 + 32767) / 65535);
}

std::uint16_t sample16(int k, int channel) {
    return std::uint16_t((k * 4099 + channel * 20011 + 1234) % 65536);
}

void put16(Bytes& row, std::uint16_t v) {
    row.push_back(std::uint8_t(v >> 8));
    row.push_back(std::uint8_t(v));
}

Source png_source(int width, int height, int colour_type, int depth, const PixelRule& rule,
                  std::vector<std::uint16_t> trns = {}, std::vector<png_color> palette = {}) {
    Source s{{}, RgbaImage(width, height)};
    testing::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colour_type = colour_type;
    layout.depth = depth;
    layout.trns = std::move(trns);
    layout.palette = std::move(palette);
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            const int k = colour_number(x, y, width, rule.count);
            rule.pixel(k, s.picture.at(x, y));
            rule.samples(k, row);
        }
        layout.rows.push_back(std::move(row));
    }
    s.file = testing::write_with_libpng(layout);
    return s;
}

void set(std::uint8_t* p, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

Source png_grey(int w, int h, int depth, bool with_alpha) {
    const PixelRule rule{200,
                         [=](int k, std::uint8_t* p) {
                             const std::uint8_t grey =
                                 depth == 8 ? red_of(k) : scaled(sample16(k, 0));
                             set(p, grey, grey, grey, with_alpha ? alpha_of(k) : 255);
                         },
                         [=](int k, Bytes& row) {
                             if (depth == 8) {
                                 row.push_back(red_of(k));
                                 if (with_alpha) {
                                     row.push_back(alpha_of(k));
                                 }
                                 return;
                             }
                             put16(row, sample16(k, 0));
                             if (with_alpha) {
                                 put16(row, std::uint16_t(alpha_of(k) * 257));
                             }
                         }};
    return png_source(w, h, with_alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY, depth,
                      rule);
}

// RGB or RGBA; `count` colours, more than 255 visible ones when asked (the colours under alpha 0
// do not count). With trns, colour number 0 is the file's transparent colour.
Source png_colour(int w, int h, int depth, bool with_alpha, bool trns, int count = 200) {
    const PixelRule rule{
        count,
        [=](int k, std::uint8_t* p) {
            const std::uint8_t a = with_alpha ? alpha_of(k) : trns && k == 0 ? 0 : 255;
            if (depth == 8) {
                set(p, red_of(k), green_of(k), blue_of(k), a);
            } else {
                set(p, scaled(sample16(k, 0)), scaled(sample16(k, 1)), scaled(sample16(k, 2)), a);
            }
        },
        [=](int k, Bytes& row) {
            if (depth == 8) {
                row.insert(row.end(), {red_of(k), green_of(k), blue_of(k)});
                if (with_alpha) {
                    row.push_back(alpha_of(k));
                }
                return;
            }
            for (int c = 0; c < 3; ++c) {
                put16(row, sample16(k, c));
            }
            if (with_alpha) {
                put16(row, std::uint16_t(alpha_of(k) * 257));
            }
        }};
    std::vector<std::uint16_t> transparent;
    if (trns) {
        transparent =
            depth == 8 ? std::vector<std::uint16_t>{red_of(0), green_of(0), blue_of(0)}
                       : std::vector<std::uint16_t>{sample16(0, 0), sample16(0, 1), sample16(0, 2)};
    }
    return png_source(w, h, with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, depth, rule,
                      transparent);
}

Source png_palette_trns(int w, int h) {
    constexpr int kCount = 256;
    std::vector<png_color> palette;
    std::vector<std::uint16_t> alphas;
    for (int k = 0; k < kCount; ++k) {
        palette.push_back({red_of(k), green_of(k), blue_of(k)});
        alphas.push_back(alpha_of(k));
    }
    const PixelRule rule{
        kCount,
        [](int k, std::uint8_t* p) { set(p, red_of(k), green_of(k), blue_of(k), alpha_of(k)); },
        [](int k, Bytes& row) { row.push_back(std::uint8_t(k)); }};
    return png_source(w, h, PNG_COLOR_TYPE_PALETTE, 8, rule, alphas, palette);
}

// A picture of more colours than a palette holds: the gradient, every pixel its own colour
// where the size allows, with the alphas of colour numbers over it.
Source png_many_colours(int w, int h) {
    const RgbaImage gradient = test::gradient_picture(std::min(w, 256), std::min(h, 256));
    Source s{{}, RgbaImage(w, h)};
    testing::PngLayout layout{w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, {}};
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = s.picture.at(x, y);
            std::copy_n(gradient.at(x % gradient.width, y % gradient.height), 3, p);
            p[3] = alpha_of(colour_number(x, y, w, 50));
            row.insert(row.end(), p, p + 4);
        }
        layout.rows.push_back(std::move(row));
    }
    s.file = testing::write_with_libpng(layout);
    return s;
}

#endif

// ----- BMP files -----

// A BMP of 40-byte header, `lead` (colour table or masks) and rows, bottom-up.
Bytes bmp_file(int width, int height, int bits, std::uint32_t compression, const Bytes& lead,
               std::uint32_t colours_used, const std::function<void(int x, int y, Bytes&)>& pixel) {
    const std::size_t stride = (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;
    const std::size_t offset = 14 + 40 + lead.size();
    Bytes b(offset + stride * std::size_t(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    write_u32(&b[2], std::uint32_t(b.size()));
    write_u32(&b[10], std::uint32_t(offset));
    write_u32(&b[14], 40);
    write_u32(&b[18], std::uint32_t(width));
    write_u32(&b[22], std::uint32_t(height));
    write_u16(&b[26], 1);
    write_u16(&b[28], std::uint16_t(bits));
    write_u32(&b[30], compression);
    write_u32(&b[46], colours_used);
    std::copy(lead.begin(), lead.end(), b.begin() + 54);
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            pixel(x, y, row);
        }
        std::copy(row.begin(), row.end(),
                  b.begin() + std::ptrdiff_t(offset + stride * std::size_t(height - 1 - y)));
    }
    return b;
}

// 1, 4 or 8 bits through a colour table of 2, 16 or 200 colours.
Source bmp_indexed(int w, int h, int bits) {
    const int count = bits == 8 ? 200 : 1 << bits;
    Bytes table;
    for (int k = 0; k < count; ++k) {
        table.insert(table.end(), {blue_of(k), green_of(k), red_of(k), 0});
    }
    // Indices packed from the high bits; the row's bytes are built as x goes.
    Source s{{}, RgbaImage(w, h)};
    s.file = bmp_file(w, h, bits, 0, table, std::uint32_t(count), [&](int x, int y, Bytes& row) {
        const int k = colour_number(x, y, w, count);
        std::uint8_t* p = s.picture.at(x, y);
        p[0] = red_of(k);
        p[1] = green_of(k);
        p[2] = blue_of(k);
        p[3] = 255;
        const int per_byte = 8 / bits;
        if (x % per_byte == 0) {
            row.push_back(0);
        }
        row.back() |= std::uint8_t(k << (8 - bits * (x % per_byte + 1)));
    });
    return s;
}

// 16 bits, 5 each (no masks): a level v of 31 reads as v * 255 / 31.
Source bmp_16(int w, int h) {
    Source s{{}, RgbaImage(w, h)};
    s.file = bmp_file(w, h, 16, 0, {}, 0, [&](int x, int y, Bytes& row) {
        const int k = colour_number(x, y, w, 200);
        const std::uint16_t v = std::uint16_t((k * 3251 + 7) % 32768);
        std::uint8_t* p = s.picture.at(x, y);
        p[0] = std::uint8_t((v >> 10 & 31) * 255 / 31);
        p[1] = std::uint8_t((v >> 5 & 31) * 255 / 31);
        p[2] = std::uint8_t((v & 31) * 255 / 31);
        p[3] = 255;
        row.insert(row.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    });
    return s;
}

// 24 bits of 200 colours, or of the gradient's many.
Source bmp_24(int w, int h, bool many) {
    const RgbaImage gradient = test::gradient_picture(std::min(w, 256), std::min(h, 256));
    Source s{{}, RgbaImage(w, h)};
    s.file = bmp_file(w, h, 24, 0, {}, 0, [&](int x, int y, Bytes& row) {
        std::uint8_t* p = s.picture.at(x, y);
        if (many) {
            std::copy_n(gradient.at(x % gradient.width, y % gradient.height), 3, p);
        } else {
            const int k = colour_number(x, y, w, 200);
            p[0] = red_of(k);
            p[1] = green_of(k);
            p[2] = blue_of(k);
        }
        p[3] = 255;
        row.insert(row.end(), {p[2], p[1], p[0]});
    });
    return s;
}

// 32 bits with an alpha mask (BI_ALPHABITFIELDS).
Source bmp_32(int w, int h) {
    Bytes masks(16);
    write_u32(&masks[0], 0x00FF0000u);
    write_u32(&masks[4], 0x0000FF00u);
    write_u32(&masks[8], 0x000000FFu);
    write_u32(&masks[12], 0xFF000000u);
    Source s{{}, RgbaImage(w, h)};
    s.file = bmp_file(w, h, 32, 6, masks, 0, [&](int x, int y, Bytes& row) {
        const int k = colour_number(x, y, w, 200);
        std::uint8_t* p = s.picture.at(x, y);
        p[0] = red_of(k);
        p[1] = green_of(k);
        p[2] = blue_of(k);
        p[3] = alpha_of(k);
        row.insert(row.end(), {p[2], p[1], p[0], p[3]});
    });
    return s;
}

struct SourceKind {
    const char* name;
    const char* extension;
    bool needs_png;
    bool eight_bit_bmp;
    MakeSource make;
};

std::vector<SourceKind> source_kinds() {
    std::vector<SourceKind> out;
#ifdef MORVEX_TEST_LIBPNG
    const auto png = [&](const char* name, MakeSource make) {
        out.push_back({name, ".png", true, false, std::move(make)});
    };
    png("PngGrey8", [](int w, int h) { return png_grey(w, h, 8, false); });
    png("PngGrey16", [](int w, int h) { return png_grey(w, h, 16, false); });
    png("PngGreyAlpha8", [](int w, int h) { return png_grey(w, h, 8, true); });
    png("PngGreyAlpha16", [](int w, int h) { return png_grey(w, h, 16, true); });
    png("PngRgb8", [](int w, int h) { return png_colour(w, h, 8, false, false); });
    png("PngRgb16", [](int w, int h) { return png_colour(w, h, 16, false, false); });
    png("PngRgbTrns8", [](int w, int h) { return png_colour(w, h, 8, false, true); });
    png("PngRgbTrns16", [](int w, int h) { return png_colour(w, h, 16, false, true); });
    png("PngPaletteTrns8", [](int w, int h) { return png_palette_trns(w, h); });
    png("PngRgba8", [](int w, int h) { return png_colour(w, h, 8, true, false); });
    png("PngRgba16", [](int w, int h) { return png_colour(w, h, 16, true, false); });
    // 300 colour numbers, of which those under alpha 0 hold 50 colours that are never seen:
    // the visible ones fit the palette.
    png("PngRgba8HiddenColours",
        [](int w, int h) { return png_colour(w, h, 8, true, false, 300); });
    png("PngRgba8ManyColours", [](int w, int h) { return png_many_colours(w, h); });
#endif
    const auto bmp = [&](const char* name, bool eight_bit, MakeSource make) {
        out.push_back({name, ".bmp", false, eight_bit, std::move(make)});
    };
    bmp("Bmp1", false, [](int w, int h) { return bmp_indexed(w, h, 1); });
    bmp("Bmp4", false, [](int w, int h) { return bmp_indexed(w, h, 4); });
    bmp("Bmp8", true, [](int w, int h) { return bmp_indexed(w, h, 8); });
    bmp("Bmp16", false, [](int w, int h) { return bmp_16(w, h); });
    bmp("Bmp24", false, [](int w, int h) { return bmp_24(w, h, false); });
    bmp("Bmp24ManyColours", false, [](int w, int h) { return bmp_24(w, h, true); });
    bmp("Bmp32Alpha", false, [](int w, int h) { return bmp_32(w, h); });
    return out;
}

// ----- What the game must show -----

Colour colour_at(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return make_colour(p[0], p[1], p[2]);
}

// The alpha the stored picture must give each pixel.
std::vector<std::uint8_t> expected_alpha(const Target& t, const SourceKind& s,
                                         const RgbaImage& picture) {
    const std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
    std::vector<std::uint8_t> alpha(count);
    bool any_transparent = false;
    for (std::size_t i = 0; i < count; ++i) {
        alpha[i] = picture.pixels[i * 4 + 3];
        any_transparent = any_transparent || alpha[i] == 0;
    }
    const std::uint8_t* top_left = picture.at(0, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &picture.pixels[i * 4];
        const bool like_top_left = std::equal(p, p + 4, top_left);
        if (s.eight_bit_bmp) {
            // The colour of index 0 (HULL, MAP) or of the top-left pixel (row-run kinds);
            // the first index of the table is colour number 0, at the top left.
            alpha[i] = like_top_left ? 0 : 255;
        } else if (row_run(t.kind) && !any_transparent && like_top_left) {
            alpha[i] = 0;
        }
    }
    return alpha;
}

std::optional<RgbaImage> stored_picture(const Target& t, const std::string& library) {
    const Result<LibraryContents> contents = read_entries(library);
    if (!contents || contents->entries.size() != 1) {
        return std::nullopt;
    }
    const ImageEntry& e = contents->entries[0];
    return row_run(t.kind)
               ? testing::decode_stored_row_run(t.width, t.height, e.pixels, e.palette)
               : testing::decode_stored_two_byte(t.width, t.height, e.pixels, e.palette);
}

struct Case {
    Target target;
    SourceKind source;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.target.name << c.source.name;
}

class ImportEverySource : public ::testing::TestWithParam<Case> {};

TEST_P(ImportEverySource, StoresWhatTheFileShows) {
    const Target& t = GetParam().target;
    const SourceKind& s = GetParam().source;
    ScratchFolder folder;
    const Source source = s.make(t.width, t.height);
    const std::string file = folder.file(std::string("picture") + s.extension);
    testing::write_bytes(file, source.file);
    const ImportedBitmap imported = read_import(t.kind, file);
    const std::vector<std::uint8_t> alpha = expected_alpha(t, s, source.picture);
    std::set<Colour> visible;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            if (alpha[std::size_t(y) * std::size_t(t.width) + std::size_t(x)] != 0) {
                visible.insert(colour_at(source.picture, x, y));
            }
        }
    }
    const bool within_budget = visible.size() <= 255;
#ifndef MORVEX_HAVE_IMAGEQUANT
    if (!within_budget && !s.eight_bit_bmp) {
        ASSERT_EQ(imported.state, ImportState::NotABitmap);
        GTEST_SKIP() << "no quantizer: " << imported.error;
    }
#endif
    ASSERT_EQ(imported.state, ImportState::Accepted) << imported.error;
    const std::string library = folder.file("LIBRARY.DAT");
    ASSERT_TRUE(create_empty_library(t.kind, library).ok());
    const Status added = add_picture(t.kind, library, *imported.picture, t.number,
                                     folder.file("SHIP.tmp"), imported.index0_background);
    ASSERT_TRUE(added.ok()) << added.error();
    const std::optional<RgbaImage> stored = stored_picture(t, library);
    ASSERT_TRUE(stored.has_value());

    double error = 0;
    std::size_t drawn = 0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const std::uint8_t want = alpha[std::size_t(y) * std::size_t(t.width) + std::size_t(x)];
            ASSERT_EQ(stored->at(x, y)[3], want) << "alpha at " << x << ", " << y;
            if (want == 0) {
                continue;
            }
            if (within_budget) {
                ASSERT_EQ(colour_at(*stored, x, y), colour_at(source.picture, x, y))
                    << "colour at " << x << ", " << y;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                error += std::abs(int(stored->at(x, y)[c]) - int(source.picture.at(x, y)[c]));
            }
            ++drawn;
        }
    }
    if (!within_budget) {
        // The quantizer's bound for 255 colours beside transparency (quantize_test.cpp).
        const double mean = error / double(3 * drawn);
        EXPECT_LT(mean, 4.0);
        RecordProperty("mean_error", std::to_string(mean));
        std::printf("mean error of %s%s: %.2f\n", t.name, s.name, mean);
    }
}

std::vector<Case> all_cases() {
    std::vector<Case> cases;
    for (const Target& t : kTargets) {
        for (const SourceKind& s : source_kinds()) {
            cases.push_back({t, s});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(KindsAndSources, ImportEverySource, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) {
                             return std::string(info.param.target.name) + info.param.source.name;
                         });

// A gradient whose top-left colour occurs once, or at the corner of every tile: the background
// is exactly the pixels of that colour, however the quantizer merges the others.
struct GradientCase {
    Target target;
    int tile_width;  // 0: the whole picture one gradient, every pixel its own colour
    int tile_height;
};

void PrintTo(const GradientCase& c, std::ostream* os) {
    *os << c.target.name << c.tile_width;
}

class ImportGradientBackground : public ::testing::TestWithParam<GradientCase> {};

TEST_P(ImportGradientBackground, OnlyThePixelsOfTheTopLeftColourAreTransparent) {
    const GradientCase& c = GetParam();
    const Target& t = c.target;
    RgbaImage picture(t.width, t.height);
    const RgbaImage tile =
        c.tile_width == 0 ? RgbaImage() : test::gradient_picture(c.tile_width, c.tile_height);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            std::uint8_t* p = picture.at(x, y);
            if (c.tile_width == 0) {
                // Red and green across and down, blue by the 256 x 256 square.
                p[0] = std::uint8_t(x);
                p[1] = std::uint8_t(y);
                p[2] = std::uint8_t((x >> 8) * 128 + (y >> 8) * 64 + 20);
            } else {
                std::copy_n(tile.at(x % c.tile_width, y % c.tile_height), 3, p);
            }
            p[3] = 255;
        }
    }
#ifndef MORVEX_HAVE_PNG
    GTEST_SKIP() << "built without libpng";
#endif
    ScratchFolder folder;
    const std::string file = folder.file("gradient.png");
    ASSERT_TRUE(write_png_file(file, picture).ok());
    const ImportedBitmap imported = read_import(t.kind, file);
    if (imported.state == ImportState::NotABitmap) {
        GTEST_SKIP() << "no quantizer: " << imported.error;
    }
    ASSERT_EQ(imported.state, ImportState::Accepted);
    const std::string library = folder.file("LIBRARY.DAT");
    ASSERT_TRUE(create_empty_library(t.kind, library).ok());
    ASSERT_TRUE(add_picture(t.kind, library, *imported.picture, t.number, folder.file("SHIP.tmp"),
                            imported.index0_background)
                    .ok());
    const std::optional<RgbaImage> stored = stored_picture(t, library);
    ASSERT_TRUE(stored.has_value());
    int transparent = 0;
    int of_top_left_colour = 0;
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const bool background = colour_at(picture, x, y) == colour_at(picture, 0, 0);
            of_top_left_colour += background ? 1 : 0;
            transparent += stored->at(x, y)[3] == 0 ? 1 : 0;
            ASSERT_EQ(stored->at(x, y)[3], background ? 0 : 255) << x << ", " << y;
        }
    }
    EXPECT_EQ(transparent, of_top_left_colour);
    if (c.tile_width == 0) {
        EXPECT_EQ(transparent, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RowRunKinds, ImportGradientBackground,
    ::testing::Values(GradientCase{kTargets[2], 0, 0}, GradientCase{kTargets[3], 0, 0},
                      GradientCase{kTargets[4], 0, 0}, GradientCase{kTargets[5], 0, 0},
                      GradientCase{kTargets[2], 100, 50}, GradientCase{kTargets[3], 100, 50}),
    [](const auto& info) {
        return std::string(info.param.target.name) +
               (info.param.tile_width == 0 ? "Whole" : "Tiled");
    });

}  // namespace
}  // namespace morvex
