// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/picture_files/bmp_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "library/base/byte_order.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/pixels/decoded_image.h"
#include "library/pixels/rgba_image.h"

namespace morvex {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
// The sizes of the headers that BMP files have: core, info, info with the three or four
// colour masks, version 4 and version 5.
constexpr std::array<std::size_t, 6> kHeaderSizes = {12, 40, 52, 56, 108, 124};
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kAlphaBitfields = 6;
// Larger files cannot hold a picture within kMaxImagePixels at 32 bits a pixel.
constexpr std::uintmax_t kMaxFileBytes = 80u << 20;
// The reason given when a file cannot be opened or read at all.
constexpr char kCannotBeRead[] = "it cannot be read";

using Bytes = std::span<const std::uint8_t>;

Result<BmpFile> damaged(const std::string& name, const std::string& what) {
    return Result<BmpFile>::failure("\"" + name + "\" is not a usable BMP file: " + what + ".");
}

// What is wrong with a file, without the file's name: "its pixels end early".
Result<BmpFile> refused(const std::string& reason) {
    return Result<BmpFile>::failure(reason);
}

// The header fields this reader needs, whatever the header's version.
struct Header {
    std::uint32_t pixel_offset = 0;
    std::size_t header_size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative for top-down files
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colours_used = 0;
    std::size_t table_entry_size = 4;
};

// Where one colour sits in a pixel of colour masks: `bits` bits from bit `shift` on.
struct Channel {
    int shift = 0;
    int bits = 0;
};

struct Masks {
    Channel red;
    Channel green;
    Channel blue;
    Channel alpha;  // no bits: opaque
};

// The masks of 16-bit pixels stored without masks of their own: 5 bits each, the top bit unused.
constexpr Masks kMasks555 = {{10, 5}, {5, 5}, {0, 5}, {}};

// Where the pixels can start at the earliest: after the file header, the header, the colour
// masks that follow an info header, and the colour table of a picture of 1 to 8 bits (as many
// entries as the header says, all that the depth can name when it says 0).
std::uint64_t pixels_earliest(const Header& h) {
    std::uint64_t end = kFileHeaderSize + h.header_size;
    if (h.header_size == kInfoHeaderSize && h.compression == kBitfields) {
        end += 12;
    } else if (h.header_size == kInfoHeaderSize && h.compression == kAlphaBitfields) {
        end += 16;
    }
    if (h.bits >= 1 && h.bits <= 8) {
        // A count past 256 is refused with the table itself.
        const std::uint64_t entries = h.colours_used != 0
                                          ? std::min<std::uint64_t>(h.colours_used, 256)
                                          : std::uint64_t(1) << h.bits;
        end += entries * h.table_entry_size;
    }
    return end;
}

std::optional<std::string> read_header(Bytes b, Header& h) {
    if (b.size() < kFileHeaderSize + 4 || b[0] != 'B' || b[1] != 'M') {
        return "it does not start with a BMP header";
    }
    h.pixel_offset = read_u32(&b[10]);
    h.header_size = read_u32(&b[14]);
    if (std::find(kHeaderSizes.begin(), kHeaderSizes.end(), h.header_size) == kHeaderSizes.end()) {
        return "its header is of an unknown kind";
    }
    if (h.header_size > b.size() - kFileHeaderSize) {
        return "it ends inside its header";
    }
    const std::uint8_t* p = &b[kFileHeaderSize];
    if (h.header_size == kCoreHeaderSize) {
        h.width = read_u16(p + 4);
        h.height = read_u16(p + 6);
        h.bits = read_u16(p + 10);
        h.table_entry_size = 3;
    } else {
        h.width = std::int32_t(read_u32(p + 4));
        h.height = std::int32_t(read_u32(p + 8));
        h.bits = read_u16(p + 14);
        h.compression = read_u32(p + 16);
        h.colours_used = read_u32(p + 32);
    }
    switch (h.bits) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return "it has " + std::to_string(h.bits) + " bits a pixel";
    }
    if (h.width <= 0 || h.height == 0) {
        return "its width or height is 0 or less";
    }
    const std::int64_t rows = std::abs(h.height);
    if (!image_size_allowed(int(std::min<std::int64_t>(h.width, INT32_MAX)),
                            int(std::min<std::int64_t>(rows, INT32_MAX)))) {
        return "the picture of " + std::to_string(h.width) + " x " + std::to_string(rows) +
               " pixels is larger than " + std::to_string(kMaxImagePixels) + " pixels";
    }
    if (std::uint64_t(h.pixel_offset) < pixels_earliest(h)) {
        return "its pixels start inside its headers or its colour table";
    }
    return std::nullopt;
}

// Bytes of one stored row of an uncompressed picture: whole 32-bit words.
std::uint64_t row_stride(const Header& h) {
    return (std::uint64_t(h.width) * std::uint64_t(h.bits) + 31) / 32 * 4;
}

// An uncompressed picture must have all its rows in the file; the last may lack its padding.
bool rows_fit(const Header& h, std::size_t file_size) {
    const std::uint64_t rows = std::uint64_t(std::abs(h.height));
    const std::uint64_t last_row = (std::uint64_t(h.width) * std::uint64_t(h.bits) + 7) / 8;
    return std::uint64_t(h.pixel_offset) + row_stride(h) * (rows - 1) + last_row <= file_size;
}

std::optional<std::string> read_colour_table(Bytes b, const Header& h, Palette& palette) {
    const std::size_t start = kFileHeaderSize + h.header_size;
    if (h.colours_used > 256) {
        return "its colour table has more than 256 entries";
    }
    // The pixels start after the whole table (read_header), so all of it is read.
    const std::size_t entries = h.colours_used != 0 ? h.colours_used
                                : h.bits <= 8       ? std::size_t(1) << h.bits
                                                    : 256;
    if (start + entries * h.table_entry_size > b.size()) {
        return "it ends inside its colour table";
    }
    palette.resize(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = &b[start + i * h.table_entry_size];
        palette[i] = make_colour(e[2], e[1], e[0]);
    }
    return std::nullopt;
}

std::optional<Channel> channel_of(std::uint32_t mask) {
    if (mask == 0) {
        return Channel{};
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if ((std::uint64_t(mask) >> shift) != (std::uint64_t(1) << bits) - 1) {
        return std::nullopt;  // not one run of bits
    }
    return Channel{shift, bits};
}

// What is wrong with the masks of a pixel of `bits` bits, when anything is: a colour without
// a mask, a mask that is not one run of bits, masks that share a bit, or a mask past the
// pixel's bits. `alpha` is 0 when the file has no alpha mask.
std::optional<std::string> mask_fault(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                      std::uint32_t alpha, int bits) {
    if (red == 0 || green == 0 || blue == 0) {
        return "its colour masks leave a colour out (a mask of 0)";
    }
    const std::array<std::uint32_t, 4> all = {red, green, blue, alpha};
    std::uint64_t seen = 0;
    for (const std::uint32_t mask : all) {
        if (!channel_of(mask)) {
            return "its colour masks are not runs of bits";
        }
        if ((seen & mask) != 0) {
            return "its colour masks overlap";
        }
        seen |= mask;
    }
    if (bits < 32 && (seen >> bits) != 0) {
        return "its colour masks reach past its " + std::to_string(bits) + "-bit pixels";
    }
    return std::nullopt;
}

// The red, green and blue masks, right after the 40 bytes of the info header: following a
// header of that size, or inside a longer one. The alpha mask, where the file has one: the
// fourth mask after a 40-byte header of BI_ALPHABITFIELDS, or inside a header of 56 bytes or
// more. Absent, the pixels are opaque.
std::optional<std::string> read_masks(Bytes b, const Header& h, Masks& masks) {
    constexpr std::size_t at = kFileHeaderSize + kInfoHeaderSize;
    if (h.header_size != kInfoHeaderSize && h.header_size < kInfoHeaderSize + 12) {
        return "its header has no room for its colour masks";
    }
    const bool has_alpha = h.header_size >= kInfoHeaderSize + 16 ||
                           (h.header_size == kInfoHeaderSize && h.compression == kAlphaBitfields);
    if (at + (has_alpha ? 16 : 12) > b.size()) {
        return "it ends inside its colour masks";
    }
    const std::uint32_t red = read_u32(&b[at]);
    const std::uint32_t green = read_u32(&b[at + 4]);
    const std::uint32_t blue = read_u32(&b[at + 8]);
    const std::uint32_t alpha = has_alpha ? read_u32(&b[at + 12]) : 0;
    if (auto fault = mask_fault(red, green, blue, alpha, h.bits)) {
        return fault;
    }
    masks = {*channel_of(red), *channel_of(green), *channel_of(blue), *channel_of(alpha)};
    return std::nullopt;
}

std::uint8_t level(std::uint32_t pixel, Channel c) {
    if (c.bits == 0) {
        return 0;
    }
    const std::uint64_t value =
        (std::uint64_t(pixel) >> c.shift) & ((std::uint64_t(1) << c.bits) - 1);
    if (c.bits >= 8) {
        return std::uint8_t(value >> (c.bits - 8));
    }
    return std::uint8_t(value * 255 / ((std::uint64_t(1) << c.bits) - 1));
}

// Stored row r (0 = first in the file) is picture row y.
int picture_row(const Header& h, int r, int height) {
    return h.height > 0 ? height - 1 - r : r;
}

// 1, 2, 4 or 8 bits an index, the leftmost pixel in the highest bits of a byte.
void read_uncompressed(Bytes b, const Header& h, Bitmap8& bitmap) {
    const std::uint64_t stride = row_stride(h);
    for (int r = 0; r < bitmap.height; ++r) {
        const std::uint8_t* src = &b[h.pixel_offset + stride * std::uint64_t(r)];
        std::uint8_t* out = &bitmap.at(0, picture_row(h, r, bitmap.height));
        if (h.bits == 8) {
            std::copy_n(src, bitmap.width, out);
            continue;
        }
        const int per_byte = 8 / h.bits;
        const unsigned mask = (1u << h.bits) - 1;
        for (int x = 0; x < bitmap.width; ++x) {
            const int shift = 8 - h.bits * (x % per_byte + 1);
            out[x] = std::uint8_t((src[x / per_byte] >> shift) & mask);
        }
    }
}

// 24 bits: blue, green, red; 32 bits: blue, green, red and an unused byte, or colour masks.
void read_true_colour(Bytes b, const Header& h, const std::optional<Masks>& masks,
                      ScreenImage& image) {
    const std::uint64_t stride = row_stride(h);
    const std::size_t pixel_bytes = std::size_t(h.bits / 8);
    for (int r = 0; r < image.height; ++r) {
        const std::uint8_t* src = &b[h.pixel_offset + stride * std::uint64_t(r)];
        ScreenPixel* out = &image.at(0, picture_row(h, r, image.height));
        for (int x = 0; x < image.width; ++x, src += pixel_bytes) {
            if (!masks) {
                out[x] = to_screen(make_colour(src[2], src[1], src[0]));
                continue;
            }
            const std::uint32_t pixel = read_u32(src);
            out[x] = to_screen(make_colour(level(pixel, masks->red), level(pixel, masks->green),
                                           level(pixel, masks->blue)));
        }
    }
}

// RLE8: (count, index) runs; escapes 0,0 end of row, 0,1 end of picture, 0,2,dx,dy move,
// 0,n n literal indices padded to a 16-bit boundary. Pixels past the right edge are dropped.
// RLE4 is the same with two indices a byte: a run alternates the high and the low half of
// its byte, and n literal indices take (n + 1) / 2 bytes, padded likewise.
std::optional<std::string> read_rle(Bytes b, const Header& h, Bitmap8& bitmap) {
    const bool nibbles = h.compression == kRle4;
    std::size_t pos = h.pixel_offset;
    const std::size_t end = b.size();
    const int w = bitmap.width;
    int x = 0;
    int r = 0;
    const auto put = [&](std::uint8_t index) {
        if (x < w && r < bitmap.height) {
            bitmap.at(x, picture_row(h, r, bitmap.height)) = index;
            ++x;
        }
    };
    while (r < bitmap.height) {
        if (pos + 2 > end) {
            return "its compressed pixels end early";
        }
        const std::uint8_t count = b[pos];
        const std::uint8_t value = b[pos + 1];
        pos += 2;
        if (count > 0) {
            for (int k = 0; k < count && x < w; ++k) {
                put(!nibbles ? value : k % 2 == 0 ? value >> 4 : value & 0x0F);
            }
            continue;
        }
        if (value == 0) {
            x = 0;
            ++r;
        } else if (value == 1) {
            return std::nullopt;
        } else if (value == 2) {
            if (pos + 2 > end) {
                return "its compressed pixels end early";
            }
            x = std::min(w, x + b[pos]);
            r += b[pos + 1];
            pos += 2;
        } else {
            const std::size_t bytes = nibbles ? (std::size_t(value) + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t(1);
            if (pos + bytes > end) {
                return "its compressed pixels end early";
            }
            for (int k = 0; k < value; ++k) {
                const std::uint8_t byte = b[pos + std::size_t(nibbles ? k / 2 : k)];
                put(!nibbles ? byte : k % 2 == 0 ? byte >> 4 : byte & 0x0F);
            }
            pos = std::min(end, pos + padded);
        }
    }
    return std::nullopt;
}

// The file parsed; a failure's message is the reason alone.
Result<BmpFile> parse_checked(Bytes bytes) {
    Header h;
    if (auto error = read_header(bytes, h)) {
        return refused(*error);
    }
    BmpFile file;
    file.bits_per_pixel = h.bits;
    file.width = int(h.width);
    file.height = int(std::abs(h.height));
    file.compression = h.compression;
    const bool uncompressed =
        h.compression == kRgb || h.compression == kBitfields || h.compression == kAlphaBitfields;
    if (h.pixel_offset > bytes.size()) {
        return refused("its pixels start past its end");
    }
    if (uncompressed && h.bits != 0 && !rows_fit(h, bytes.size())) {
        return refused("its pixels end early");
    }
    if ((h.bits == 24 && h.compression == kRgb) || (h.bits == 32 && uncompressed)) {
        std::optional<Masks> masks;
        if (h.compression != kRgb) {
            masks.emplace();
            if (auto error = read_masks(bytes, h, *masks)) {
                return refused(*error);
            }
        }
        ScreenImage image(file.width, file.height);
        read_true_colour(bytes, h, masks, image);
        file.true_colour = std::move(image);
        return file;
    }
    if (h.bits != 8) {
        return file;
    }
    if (h.compression != kRgb && h.compression != kRle8) {
        return refused("its 8-bit pixels are stored in an unknown way");
    }
    Bitmap8 bitmap(file.width, file.height);
    if (auto error = read_colour_table(bytes, h, bitmap.palette)) {
        return refused(*error);
    }
    if (h.compression == kRgb) {
        read_uncompressed(bytes, h, bitmap);
    } else if (auto error = read_rle(bytes, h, bitmap)) {
        return refused(*error);
    }
    file.bitmap = std::move(bitmap);
    return file;
}

// Every pixel through the colour table, opaque.
RgbaImage rgba_of(const Bitmap8& bitmap) {
    RgbaImage image(bitmap.width, bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const Colour c = bitmap.colour_at(x, y);
            std::uint8_t* out = image.at(x, y);
            out[0] = red(c);
            out[1] = green(c);
            out[2] = blue(c);
            out[3] = 0xFF;
        }
    }
    return image;
}

// 16 bits (colour masks, or 5 bits each), 24 bits (blue, green, red) and 32 bits (blue, green,
// red and an unused byte, or colour masks). Only a mask gives alpha; a file whose alpha is 0
// in every pixel is taken as opaque, as writers that fill no alpha leave it.
void read_rgba(Bytes b, const Header& h, const std::optional<Masks>& masks, RgbaImage& image) {
    const std::uint64_t stride = row_stride(h);
    const std::size_t pixel_bytes = std::size_t(h.bits / 8);
    bool any_alpha = false;
    for (int r = 0; r < image.height; ++r) {
        const std::uint8_t* src = &b[h.pixel_offset + stride * std::uint64_t(r)];
        std::uint8_t* out = image.at(0, picture_row(h, r, image.height));
        for (int x = 0; x < image.width; ++x, src += pixel_bytes, out += kRgbaPixelBytes) {
            if (!masks) {
                out[0] = src[2];
                out[1] = src[1];
                out[2] = src[0];
                out[3] = 0xFF;
                continue;
            }
            const std::uint32_t pixel = h.bits == 16 ? read_u16(src) : read_u32(src);
            out[0] = level(pixel, masks->red);
            out[1] = level(pixel, masks->green);
            out[2] = level(pixel, masks->blue);
            out[3] = masks->alpha.bits == 0 ? 0xFF : level(pixel, masks->alpha);
            any_alpha = any_alpha || out[3] != 0;
        }
    }
    if (masks && masks->alpha.bits != 0 && !any_alpha) {
        for (std::size_t i = 3; i < image.pixels.size(); i += kRgbaPixelBytes) {
            image.pixels[i] = 0xFF;
        }
    }
}

// The picture of any depth; a failure's message is the reason alone.
Result<RgbaImage> rgba_checked(Bytes bytes) {
    using Out = Result<RgbaImage>;
    Header h;
    if (auto error = read_header(bytes, h)) {
        return Out::failure(*error);
    }
    const int width = int(h.width);
    const int height = int(std::abs(h.height));
    const std::string bits = std::to_string(h.bits);
    const bool masked = h.compression == kBitfields || h.compression == kAlphaBitfields;
    const bool uncompressed = h.compression == kRgb || masked;
    const bool indexed = h.bits >= 1 && h.bits <= 8;
    if (h.bits == 0) {
        return Out::failure("it holds its picture in another file format");
    }
    if (h.pixel_offset > bytes.size()) {
        return Out::failure("its pixels start past its end");
    }
    const bool run_length =
        (h.bits == 8 && h.compression == kRle8) || (h.bits == 4 && h.compression == kRle4);
    const bool known = indexed ? h.compression == kRgb || run_length
                               : h.compression == kRgb || (masked && h.bits != 24);
    if (!known) {
        return Out::failure("its " + bits + "-bit pixels are stored in an unknown way");
    }
    if (uncompressed && !rows_fit(h, bytes.size())) {
        return Out::failure("its pixels end early");
    }
    if (indexed) {
        Bitmap8 bitmap(width, height);
        if (auto error = read_colour_table(bytes, h, bitmap.palette)) {
            return Out::failure(*error);
        }
        if (h.compression == kRgb) {
            read_uncompressed(bytes, h, bitmap);
        } else if (auto error = read_rle(bytes, h, bitmap)) {
            return Out::failure(*error);
        }
        return rgba_of(bitmap);
    }
    std::optional<Masks> masks;
    if (masked) {
        masks.emplace();
        if (auto error = read_masks(bytes, h, *masks)) {
            return Out::failure(*error);
        }
    } else if (h.bits == 16) {
        masks = kMasks555;
    }
    RgbaImage image(width, height);
    read_rgba(bytes, h, masks, image);
    return image;
}

// The bytes of the file at a native path; a failure's message is the reason alone.
Result<std::vector<std::uint8_t>> read_checked(const std::filesystem::path& path) {
    using Out = Result<std::vector<std::uint8_t>>;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        return Out::failure(kCannotBeRead);
    }
    if (size > kMaxFileBytes) {
        return Out::failure("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        return Out::failure(kCannotBeRead);
    }
    return bytes;
}

}  // namespace

Result<BmpFile> parse_bmp(Bytes bytes, const std::string& name) {
    Result<BmpFile> file = parse_checked(bytes);
    if (!file) {
        return damaged(name, file.error());
    }
    return file;
}

Result<BmpFile> read_bmp_file(const std::string& path) {
    const std::filesystem::path fs_path = file_system_path(path);
    const std::string name = path_text(fs_path.filename());
    const Result<std::vector<std::uint8_t>> bytes = read_checked(fs_path);
    if (!bytes) {
        if (bytes.error() == kCannotBeRead) {
            return Result<BmpFile>::failure("\"" + name + "\" cannot be read.");
        }
        return damaged(name, bytes.error());
    }
    return parse_bmp(*bytes, name);
}

Result<ScreenImage> read_bmp_picture(const std::string& path) {
    using Out = Result<ScreenImage>;
    const Result<std::vector<std::uint8_t>> bytes = read_checked(file_system_path(path));
    if (!bytes) {
        return Out::failure(bytes.error());
    }
    Result<BmpFile> file = parse_checked(*bytes);
    if (!file) {
        return Out::failure(file.error());
    }
    if (file->true_colour) {
        return std::move(*file->true_colour);
    }
    if (!file->bitmap) {
        const std::string bits = std::to_string(file->bits_per_pixel);
        if (file->bits_per_pixel == 24 || file->bits_per_pixel == 32) {
            return Out::failure("its " + bits + "-bit pixels are stored in an unknown way");
        }
        return Out::failure("it has " + bits +
                            " bits a pixel; pictures of 8, 24 or 32 bits are read");
    }
    const Bitmap8& bitmap = *file->bitmap;
    ScreenImage image(bitmap.width, bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            image.at(x, y) = to_screen(bitmap.colour_at(x, y));
        }
    }
    return image;
}

Result<RgbaImage> parse_bmp_rgba(Bytes bytes) {
    return rgba_checked(bytes);
}

Result<std::vector<std::uint8_t>> encode_bmp(const Bitmap8& bitmap) {
    using Out = Result<std::vector<std::uint8_t>>;
    if (!image_size_allowed(bitmap.width, bitmap.height) ||
        bitmap.pixels.size() != std::size_t(bitmap.width) * bitmap.height) {
        return Out::failure("The picture of " + std::to_string(bitmap.width) + " x " +
                            std::to_string(bitmap.height) + " pixels cannot be saved.");
    }
    const std::size_t stride = (std::size_t(bitmap.width) + 3) & ~std::size_t(3);
    const std::size_t table = 256 * 4;
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize + table;
    const std::size_t image_size = stride * std::size_t(bitmap.height);
    std::vector<std::uint8_t> out(offset + image_size, 0);
    std::uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    write_u32(p + 2, std::uint32_t(out.size()));
    write_u32(p + 10, std::uint32_t(offset));
    std::uint8_t* info = p + kFileHeaderSize;
    write_u32(info, kInfoHeaderSize);
    write_u32(info + 4, std::uint32_t(bitmap.width));
    write_u32(info + 8, std::uint32_t(bitmap.height));
    write_u16(info + 12, 1);
    write_u16(info + 14, 8);
    write_u32(info + 16, kRgb);
    write_u32(info + 20, std::uint32_t(image_size));
    write_u32(info + 24, 2835);  // 72 dots an inch
    write_u32(info + 28, 2835);
    write_u32(info + 32, 256);
    std::uint8_t* entry = info + kInfoHeaderSize;
    for (std::size_t i = 0; i < std::min<std::size_t>(bitmap.palette.size(), 256); ++i) {
        const Colour c = bitmap.palette[i];
        entry[4 * i] = blue(c);
        entry[4 * i + 1] = green(c);
        entry[4 * i + 2] = red(c);
    }
    std::uint8_t* rows = p + offset;
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* src = &bitmap.pixels[std::size_t(y) * bitmap.width];
        std::copy_n(src, bitmap.width, rows + std::size_t(bitmap.height - 1 - y) * stride);
    }
    return out;
}

Status write_bmp_file(const std::string& path, const Bitmap8& bitmap) {
    const std::filesystem::path fs_path = file_system_path(path);
    const std::string name = path_text(fs_path.filename());
    auto bytes = encode_bmp(bitmap);
    if (!bytes) {
        return Status::failure(bytes.error());
    }
    // A file of that name (an older export) is replaced only by a complete new one, built
    // beside it: a full disk must not leave it cut short. Something other than a regular file
    // (a device, a FIFO) is refused, unchanged.
    const Status replaced = replace_file_atomically(path, *bytes);
    if (!replaced) {
        return Status::failure("\"" + name + "\" could not be written. " + replaced.error());
    }
    return Status::success();
}

}  // namespace morvex
