// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/picture_files/picture_file.h"

#include <cstdint>
#include <vector>

#include "library/io/file_io.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/png_file.h"

namespace morvex {
namespace {

// A PNG of kMaxImagePixels pixels of noise stays below this; a larger file is no picture
// Import would take.
constexpr std::uint64_t kMaxPictureFileBytes = 128u << 20;

// The length test comes first, so bytes 0 and 1 are not touched in a buffer of fewer than two
// bytes.
bool looks_like_bmp(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

}  // namespace

// The size is measured first, so the cap applies before the buffer is allocated. The whole file is
// then read at once and its leading bytes alone choose the parser; the extension in the path plays
// no part.
Result<RgbaImage> read_picture_file(const std::string& path) {
    using Out = Result<RgbaImage>;
    const std::optional<std::uint64_t> size = file_size_of(path);
    if (!size) {
        return Out::failure("it cannot be read");
    }
    if (*size > kMaxPictureFileBytes) {
        return Out::failure("the file is larger than " + std::to_string(kMaxPictureFileBytes) +
                            " bytes");
    }
    Result<BinaryFile> file = BinaryFile::open(path, BinaryFile::Mode::Read);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    // A failed open is caught before file is used, and a failed read ends here, so neither parser
    // sees a buffer left at its initial zeros.
    if (!file || !file->read_exact(bytes.data(), bytes.size())) {
        return Out::failure("it cannot be read");
    }
    if (looks_like_png(bytes)) {
        return parse_png(bytes);
    }
    if (looks_like_bmp(bytes)) {
        return parse_bmp_rgba(bytes);
    }
    return Out::failure("it is neither a PNG nor a BMP file");
}

}  // namespace morvex
