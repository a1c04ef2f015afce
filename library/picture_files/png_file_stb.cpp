// SPDX-License-Identifier: GPL-3.0-or-later
// PNG files through stb_image and stb_image_write, for the builds without libpng (Windows): the
// same interface and the same limits as png_file.cpp's libpng path. Before stb_image sees the
// file, its chunks are walked here: each length within the bytes there, each CRC right, the
// header first and the end chunk last, no critical chunk that a PNG decoder may not skip; the
// picture's size is refused from the header before anything is allocated, and every allocation
// stb_image makes while it reads is held to what a picture of that size needs, so that pixel
// data that would unpack past the picture's rows fails rather than growing.
#ifdef MORVEX_PNG_STB

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/picture_files/png_file.h"
#include "library/pixels/decoded_image.h"

namespace morvex {
namespace {

// The largest block stb_image may allocate or grow to during the current read; 0 outside one.
thread_local std::size_t allocation_limit = 0;

void* limited_malloc(std::size_t size) {
    if (allocation_limit != 0 && size > allocation_limit) {
        return nullptr;
    }
    return std::malloc(size);
}

void* limited_realloc(void* block, std::size_t size) {
    if (allocation_limit != 0 && size > allocation_limit) {
        return nullptr;
    }
    return std::realloc(block, size);
}

}  // namespace
}  // namespace morvex

#define STBI_MALLOC(size) morvex::limited_malloc(size)
#define STBI_REALLOC(block, size) morvex::limited_realloc(block, size)
#define STBI_FREE(block) std::free(block)
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBIW_ONLY_PNG
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wcast-qual"
#include "stb/stb_image.h"
#include "stb/stb_image_write.h"
#pragma GCC diagnostic pop

namespace morvex {
namespace {

std::string too_large(std::uint64_t width, std::uint64_t height) {
    return "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is larger than " + std::to_string(kMaxImagePixels) + " pixels";
}

const std::string kEndsEarly = "its data ends early";
const std::string kDamaged = "it is a damaged PNG file";

std::uint32_t big_endian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t crc_of(const std::uint8_t* data, std::size_t size) {
    const auto& table = crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;
    int colour_type = 0;
};

bool valid_depth(int colour_type, int depth) {
    switch (colour_type) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

// Walks the chunks after the signature; an empty string when the file is whole and sound, else
// the reason.
std::string check_chunks(std::span<const std::uint8_t> bytes, PngHeader& header) {
    std::size_t at = 8;
    bool first = true;
    bool pixel_data = false;
    while (true) {
        if (bytes.size() - at < 8) {
            return kEndsEarly;
        }
        const std::uint32_t length = big_endian(&bytes[at]);
        if (length > 0x7FFFFFFFu) {
            return kDamaged;
        }
        if (bytes.size() - at - 8 < std::uint64_t(length) + 4) {
            return kEndsEarly;
        }
        const std::uint8_t* type = &bytes[at + 4];
        const std::uint8_t* data = type + 4;
        if (crc_of(type, std::size_t(length) + 4) != big_endian(data + length)) {
            return kDamaged + " (a chunk's CRC is wrong)";
        }
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (first != (name == "IHDR")) {
            return kDamaged;
        }
        if (name == "IHDR") {
            if (length != 13) {
                return kDamaged;
            }
            header.width = big_endian(data);
            header.height = big_endian(data + 4);
            header.depth = data[8];
            header.colour_type = data[9];
            // Compression and filter methods 0, interlace 0 or 1, a size of at least 1 x 1.
            if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFFu ||
                header.height > 0x7FFFFFFFu || !valid_depth(header.colour_type, header.depth) ||
                data[10] != 0 || data[11] != 0 || data[12] > 1) {
                return kDamaged;
            }
        } else if (name == "IDAT") {
            pixel_data = true;
        } else if (name == "IEND") {
            return pixel_data ? std::string() : kDamaged;
        } else if (name != "PLTE" && (type[0] & 0x20) == 0) {
            return kDamaged + " (a chunk that must be understood is unknown)";
        }
        first = false;
        at += 12 + std::size_t(length);
    }
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The message of a file stb_image refused: its pixel data growing past what the picture needs
// shows as stb's "outofmem".
std::string refused_by_stb() {
    const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "";
    if (reason == "outofmem") {
        return kDamaged + " (its pixel data unpacks to more than the picture holds)";
    }
    return kDamaged + " (" + reason + ")";
}

// Holds stb_image's allocations to `limit` bytes each while it lives.
class AllocationLimit {
  public:
    explicit AllocationLimit(std::size_t limit) { allocation_limit = limit; }
    ~AllocationLimit() { allocation_limit = 0; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace

Result<RgbaImage> parse_png(std::span<const std::uint8_t> bytes) {
    using Out = Result<RgbaImage>;
    if (!looks_like_png(bytes)) {
        return Out::failure("it does not start with a PNG signature");
    }
    PngHeader header;
    if (const std::string fault = check_chunks(bytes, header); !fault.empty()) {
        return Out::failure(fault);
    }
    if (!image_size_allowed(int(std::min<std::uint32_t>(header.width, INT32_MAX)),
                            int(std::min<std::uint32_t>(header.height, INT32_MAX)))) {
        return Out::failure(too_large(header.width, header.height));
    }
    if (bytes.size() > std::size_t(INT32_MAX)) {
        return Out::failure(kDamaged);
    }
    const int width = int(header.width);
    const int height = int(header.height);
    // Unpacked rows at 16 bits a channel and 4 channels, a filter byte a row, each Adam7 pass
    // rounded up; stb_image may double its buffer once past its first guess.
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    const std::size_t limit = 2 * (8 * pixels + 8 * (std::size_t(height) + 8)) + 65536;
    const AllocationLimit limited(limit);
    int w = 0;
    int h = 0;
    int channels = 0;
    RgbaImage image(width, height);
    if (header.depth == 16) {
        stbi_us* read =
            stbi_load_16_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
        if (!read || w != width || h != height) {
            stbi_image_free(read);
            return Out::failure(refused_by_stb());
        }
        // 16-bit samples to 8 bits, rounded to the nearest.
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            image.pixels[i] = std::uint8_t((std::uint32_t(read[i]) * 255 + 32767) / 65535);
        }
        stbi_image_free(read);
    } else {
        stbi_uc* read =
            stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
        if (!read || w != width || h != height) {
            stbi_image_free(read);
            return Out::failure(refused_by_stb());
        }
        std::memcpy(image.pixels.data(), read, image.pixels.size());
        stbi_image_free(read);
    }
    return image;
}

Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) {
    using Out = Result<std::vector<std::uint8_t>>;
    if (!image_size_allowed(image.width, image.height) ||
        image.pixels.size() != std::size_t(image.width) * image.height * kRgbaPixelBytes) {
        return Out::failure("The picture of " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " pixels cannot be saved.");
    }
    std::vector<std::uint8_t> bytes;
    if (stbi_write_png_to_func(append_bytes, &bytes, image.width, image.height, 4,
                               image.pixels.data(), image.width * int(kRgbaPixelBytes)) == 0) {
        return Out::failure("out of memory");
    }
    return bytes;
}

}  // namespace morvex

#endif
