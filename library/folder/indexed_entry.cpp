// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder/indexed_entry.h"

#include <string>

#include "library/container/dat_records.h"
#include "library/pixels/decoded_image.h"

namespace morvex {
namespace {

// The op count stands before each row in a single byte, which sets this limit.
constexpr int kMostOpsPerRow = 255;

Result<IndexedPixels> not_exact(const char* why) {
    return Result<IndexedPixels>::failure(why);
}

// Row-run data of format 23 or 7, read strictly: every row's ops fill exactly its width.
Result<IndexedPixels> decode_rows(bool seven, int width, int height,
                                  std::span<const std::uint8_t> d) {
    // Both planes start as zeros, so a skipped pixel is already index 0 of alpha 0 and a skip only
    // has to move x.
    IndexedPixels out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height),
                      std::vector<std::uint8_t>(std::size_t(width) * height)};
    std::size_t pos = 0;
    for (int y = 0; y < height; ++y) {
        if (pos >= d.size()) {
            return not_exact("the rows end early");
        }
        // This byte counts ops, not bytes or pixels, so a row's end is known only by reading its
        // ops; x must then stand exactly at width.
        int ops = d[pos++];
        int x = 0;
        const std::size_t row = std::size_t(y) * width;
        for (; ops > 0; --ops) {
            if (pos >= d.size()) {
                return not_exact("a row ends early");
            }
            const std::uint8_t b = d[pos++];
            int n = 0;
            int stride = 1;
            bool skip = false;
            // The top bit of a format 7 op marks a skip and the low seven bits give its length:
            // 0x85 skips 5 pixels, 0x05 is followed by 5 index bytes.
            if (seven) {
                skip = b >= 0x80;
                n = skip ? b - 0x80 : b;
            } else if (b >= 192) {
                // Format 23 splits the op byte in three: 195 skips 3 pixels, 131 is followed by 3
                // pairs of alpha and index (6 bytes), and 3 by 3 index bytes drawn at alpha 255.
                skip = true;
                n = b - 192;
            } else if (b >= 128) {
                n = b - 128;
                stride = 2;
            } else {
                n = b;
            }
            // Tested before the pixels are written, so row + x stays inside this row; x never
            // passes width, so the difference is never negative.
            if (n > width - x) {
                return not_exact("a row runs past the picture's width");
            }
            // Compares with the bytes left instead of adding to pos; pos is at most d.size() here,
            // so the unsigned subtraction cannot wrap.
            if (!skip && d.size() - pos < std::size_t(n) * stride) {
                return not_exact("a run ends early");
            }
            for (int k = 0; k < n; ++k, ++x) {
                if (skip) {
                    continue;  // index 0, alpha 0
                }
                out.alpha[row + x] = stride == 2 ? d[pos] : 255;
                // In a pair the alpha comes first and the index second; with a stride of 1 this
                // reads d[pos] itself.
                out.index[row + x] = d[pos + stride - 1];
                pos += stride;
            }
        }
        if (x != width) {
            return not_exact("a row does not fill the picture's width");
        }
    }
    // Exactly one 0 byte must follow the last row, so both a missing end and extra bytes after it
    // are refused.
    if (pos >= d.size() || d[pos] != 0 || pos + 1 != d.size()) {
        return not_exact("the rows do not end with the final 0");
    }
    return out;
}

// Splits each row into the longest stretches of skipped or drawn pixels. Format 23 writes every
// drawn pixel as an alpha and index pair, so a run read from plain index bytes comes back with the
// same pixels but other bytes.
Result<std::vector<std::uint8_t>> encode_rows(bool seven, const IndexedPixels& p) {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(p.height) * 4 + 1);
    std::vector<std::uint8_t> ops;
    // The largest length that fits beside the op's kind: seven bits in format 7, six in 23.
    const int most = seven ? 127 : 63;
    for (int y = 0; y < p.height; ++y) {
        const std::size_t row = std::size_t(y) * p.width;
        const auto skipped = [&](int x) {
            // Format 7 has no place for alpha, so index 0 alone makes a skip. In format 23 index 0
            // with a nonzero alpha must be drawn, or its alpha would be lost.
            return p.index[row + x] == 0 && (seven || p.alpha[row + x] == 0);
        };
        ops.clear();
        int count = 0;
        for (int x = 0; x < p.width; ++count) {
            const bool skip = skipped(x);
            int n = 0;
            // The first pixel always matches its own kind, so n is at least 1 and the row
            // advances. A longer stretch is split: 150 drawn pixels in format 23 become ops of 63,
            // 63 and 24.
            while (x + n < p.width && skipped(x + n) == skip && n < most) {
                ++n;
            }
            ops.push_back(std::uint8_t(skip ? (seven ? 0x80 : 192) + n : (seven ? 0 : 128) + n));
            for (int k = 0; !skip && k < n; ++k) {
                if (!seven) {
                    ops.push_back(p.alpha[row + x + k]);
                }
                ops.push_back(p.index[row + x + k]);
            }
            x += n;
        }
        // Checked while count is still an int, because the cast below would wrap 256 to 0. A row
        // that alternates drawn and skipped pixels needs one op a pixel, so it fails from a width
        // of 256.
        if (count > kMostOpsPerRow) {
            return Result<std::vector<std::uint8_t>>::failure(
                "row " + std::to_string(y) + " of the picture would need " + std::to_string(count) +
                " runs of pixels, more than the 255 a row can hold");
        }
        // The count goes ahead of its ops but is known only after them, hence the separate ops
        // buffer.
        out.push_back(std::uint8_t(count));
        out.insert(out.end(), ops.begin(), ops.end());
    }
    out.push_back(0);
    return out;
}

}  // namespace

bool is_indexed_format(std::uint16_t image_format) {
    return image_format == kFormatTwoByte || image_format == kFormatRowRun ||
           image_format == kFormatRowRun7;
}

Result<IndexedPixels> decode_indexed(std::uint16_t image_format, int width, int height,
                                     std::span<const std::uint8_t> data) {
    // The size is checked before it is used to allocate the planes.
    if (!image_size_allowed(width, height) || !is_indexed_format(image_format)) {
        return not_exact("the picture's size or format is none an indexed picture has");
    }
    if (image_format != kFormatTwoByte) {
        return decode_rows(image_format == kFormatRowRun7, width, height, data);
    }
    const std::size_t pixels = std::size_t(width) * height;
    if (data.size() != 2 * pixels) {
        return not_exact("its pixel data is not two bytes a pixel");
    }
    IndexedPixels out{width, height, std::vector<std::uint8_t>(pixels),
                      std::vector<std::uint8_t>(pixels)};
    for (std::size_t i = 0; i < pixels; ++i) {
        // Format 24 stores the index before the alpha, the reverse of a format 23 pair.
        out.index[i] = data[2 * i];
        out.alpha[i] = data[2 * i + 1];
    }
    return out;
}

Result<std::vector<std::uint8_t>> encode_indexed(std::uint16_t image_format,
                                                 const IndexedPixels& p) {
    const std::size_t pixels = std::size_t(p.width) * p.height;
    // The encoders read both planes without bounds checks, so each must hold exactly width *
    // height bytes.
    if (!image_size_allowed(p.width, p.height) || p.index.size() != pixels ||
        p.alpha.size() != pixels || !is_indexed_format(image_format)) {
        return Result<std::vector<std::uint8_t>>::failure("the picture cannot be stored");
    }
    if (image_format != kFormatTwoByte) {
        return encode_rows(image_format == kFormatRowRun7, p);
    }
    std::vector<std::uint8_t> out(2 * pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        out[2 * i] = p.index[i];
        out[2 * i + 1] = p.alpha[i];
    }
    return out;
}

}  // namespace morvex
