// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures, BMP files and libraries made in code for the export and import tests of morvex-cli.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "library/base/byte_order.h"
#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/picture_files/bmp_file.h"
#include "library/pixels/bitmap.h"
#include "tests/library/container_fixture.h"

namespace morvex::testing {

// A picture whose pixel (0, 0) has the background colour (index 0), with stripes and a block
// of three other colours. Grey palettes keep every colour through the HULL and MAP export,
// whose grey level turns a colour into the grey of its brightest channel.
inline Bitmap8 test_picture(int width, int height, bool grey = false) {
    const Palette colourful = {make_colour(10, 200, 30), make_colour(250, 0, 0),
                               make_colour(0, 0, 240), make_colour(90, 90, 20)};
    const Palette greys = {kBlack, make_colour(80, 80, 80), make_colour(160, 160, 160),
                           make_colour(255, 255, 255)};
    Bitmap8 picture(width, height, grey ? greys : colourful);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (y % 5 == 2) {
                picture.at(x, y) = 1;
            } else if (x >= width / 3 && x < width / 2 && y > height / 4) {
                picture.at(x, y) = std::uint8_t(2 + (x + y) % 2);
            }
        }
    }
    return picture;
}

inline void write_picture(const std::string& path, const Bitmap8& picture) {
    ASSERT_TRUE(write_bmp_file(path, picture).ok()) << path;
}

// An uncompressed 24-bit BMP of the size, every byte of its pixels 0x40.
inline void write_24_bit_bmp(const std::string& path, int width, int height) {
    const int row_bytes = (width * 3 + 3) / 4 * 4;
    Bytes bytes(54 + std::size_t(row_bytes) * std::size_t(height), 0x40);
    std::fill(bytes.begin(), bytes.begin() + 54, std::uint8_t(0));
    bytes[0] = 'B';
    bytes[1] = 'M';
    write_u32(&bytes[2], std::uint32_t(bytes.size()));
    write_u32(&bytes[10], 54);
    write_u32(&bytes[14], 40);
    write_u32(&bytes[18], std::uint32_t(width));
    write_u32(&bytes[22], std::uint32_t(height));
    write_u16(&bytes[26], 1);
    write_u16(&bytes[28], 24);
    write_u32(&bytes[34], std::uint32_t(row_bytes * height));
    write_bytes(path, bytes);
}

// One image entry to put into a test library.
struct PictureEntry {
    int width;
    int height;
    std::uint16_t group_id;
    std::uint16_t image_id;
    bool drop_final_zero = false;  // row-run data cut before its final 0
};

// A library of the kind (made as the programs make it) holding the entries, encoded as the
// kind encodes its pictures. SHIP pictures get a group each; the others share the first group.
inline void write_library(LibraryKind kind, const std::string& path,
                          const std::vector<PictureEntry>& entries) {
    ASSERT_TRUE(create_empty_library(kind, path).ok());
    const bool two_byte = kind == LibraryKind::Hull || kind == LibraryKind::Map;
    for (const PictureEntry& e : entries) {
        const Bitmap8 picture = test_picture(e.width, e.height, two_byte);
        Result<EncodedImage> encoded = two_byte ? encode_two_byte(picture, e.width, e.height)
                                                : encode_row_run(picture, e.width, e.height);
        ASSERT_TRUE(encoded.ok()) << encoded.error();
        if (e.drop_final_zero) {
            encoded->pixels.pop_back();
        }
        if (kind == LibraryKind::Ship) {
            const std::string tmp = path + ".tmp";
            ASSERT_TRUE(
                add_ship_group(path, tmp, e.group_id, encoded->palette, encoded->pixels).ok());
            continue;
        }
        NewImage image;
        image.image_format = two_byte ? kFormatTwoByte : kFormatRowRun;
        image.width = std::uint16_t(e.width);
        image.height = std::uint16_t(e.height);
        image.group_id = e.group_id;
        image.image_id = e.image_id;
        image.palette = encoded->palette;
        image.pixels = encoded->pixels;
        ASSERT_TRUE(append_image(path, image).ok());
    }
}

// The run-op pixels of row-run data, and how many of them carry alpha 255 (opaque in the game).
struct RunPixelAlphas {
    int pixels = 0;
    int opaque = 0;
};

inline RunPixelAlphas run_pixel_alphas(const std::vector<std::uint8_t>& data) {
    RunPixelAlphas alphas;
    std::size_t pos = 0;
    while (pos < data.size() && data[pos] != 0) {
        const int ops = data[pos++];
        for (int k = 0; k < ops && pos < data.size(); ++k) {
            const int op = data[pos++];
            if (op >= 128 && op < 192) {
                for (int p = 0; p < op - 128 && pos + 1 < data.size(); ++p, pos += 2) {
                    ++alphas.pixels;
                    alphas.opaque += data[pos] == 255 ? 1 : 0;
                }
            }
        }
    }
    return alphas;
}

// Sets the kind code in the header of a library file.
inline void set_kind_code(const std::string& path, std::uint32_t code) {
    Bytes bytes = read_bytes(path);
    ASSERT_GE(bytes.size(), kHeaderSize);
    write_u32(&bytes[22], code);
    write_bytes(path, bytes);
}

}  // namespace morvex::testing
