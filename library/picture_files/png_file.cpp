// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/picture_files/png_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/pixels/decoded_image.h"

#if defined(MORVEX_HAVE_PNG) && !defined(MORVEX_PNG_STB)
#include <png.h>
#include <csetjmp>
#endif

namespace morvex {
namespace {

// Converts between PNG bytes in memory and RGBA or palette pictures, and writes RGBA pictures to
// disk. With libpng, a parser runs start_reading, a header reader, the size check, read_rows and
// the destroy call in that order; the encoders check the picture first and then hand row pointers
// to a write function. One PngSession carries the state of a run: the callbacks reach it through
// libpng's error and I/O pointers, and it keeps the error text after the libpng structures are
// gone. Other builds get functions that report the lack of support, while the signature and
// palette tests work without any library.
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

#if defined(MORVEX_HAVE_PNG) && !defined(MORVEX_PNG_STB)

std::string too_large(std::uint64_t width, std::uint64_t height) {
    return "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is larger than " + std::to_string(kMaxImagePixels) + " pixels";
}

// libpng reports errors by calling back and then jumping to the setjmp of the function that
// called it. Every function below that calls setjmp holds only plain values, so the jump
// skips no destructor; the C++ objects live in the callers.
struct PngSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Reading: the bytes and how far libpng has read them.
    std::span<const std::uint8_t> input;
    std::size_t position = 0;
    bool ran_out = false;
    // Set once every row is read: libpng then asks for more data only to check the end of the
    // image data, which can inflate to far more than the picture, and gets none.
    bool rows_read = false;
    png_uint_32 height = 0;
    bool interlaced = false;
    // Writing: where the encoded bytes go.
    std::vector<std::uint8_t>* output = nullptr;
    char message[200] = {};
};

// The session is registered as libpng's error pointer when the structure is created, so errors can
// be recorded even before the I/O callbacks are set.
PngSession& session_of(png_structp png) {
    return *static_cast<PngSession*>(png_get_error_ptr(png));
}

// Does not return: the jump lands in the setjmp of the function now calling libpng. The text is
// copied into the session, cut to 199 characters if longer, because callers use it after they
// destroy the libpng structures.
void on_error(png_structp png, png_const_charp text) {
    PngSession& s = session_of(png);
    std::snprintf(s.message, sizeof s.message, "%s", text ? text : "");
    png_longjmp(png, 1);
}

// Having a callback that does nothing keeps libpng from printing warnings to stderr; the read or
// write simply goes on.
void on_warning(png_structp, png_const_charp) {}

// True once libpng has finished the last row of the last pass: the row counter has passed the
// last row (a plain picture) or the pass counter the seventh pass (an interlaced one).
bool all_rows_done(png_structp png, const PngSession& s) {
    // Without this test a plain picture would count as finished at once, since row 0 >= height 0
    // holds, and read_bytes would refuse the very first bytes of the file.
    if (s.height == 0) {
        return false;  // the header is not read yet
    }
    return s.interlaced ? png_get_current_pass_number(png) >= 7
                        : png_get_current_row_number(png) >= s.height;
}

void read_bytes(png_structp png, png_bytep out, png_size_t size) {
    PngSession& s = *static_cast<PngSession*>(png_get_io_ptr(png));
    // This error is how a good read may end: png_error jumps back into read_rows, which sees
    // rows_read and reports success. The flag must be set before the call, as nothing after
    // png_error runs.
    if (all_rows_done(png, s)) {
        s.rows_read = true;
        png_error(png, "every row is read");
    }
    // The position never passes the end of the input, so the subtraction cannot wrap, whereas
    // position + size might. With 100 bytes of input and position 96, a request for 8 exceeds the
    // 4 left and sets ran_out, which damaged later turns into its own message.
    if (size > s.input.size() - s.position) {
        s.ran_out = true;
        png_error(png, "the file ends early");
    }
    std::memcpy(out, s.input.data() + s.position, size);
    s.position += size;
}

// Appends in the order libpng calls, so the vector grows into the finished file; after a failed
// write it holds only a beginning, which the encoders discard.
void write_bytes(png_structp png, png_bytep data, png_size_t size) {
    PngSession& s = *static_cast<PngSession*>(png_get_io_ptr(png));
    s.output->insert(s.output->end(), data, data + size);
}

void flush_nothing(png_structp) {}

// Reads the header and asks libpng for 8-bit RGBA rows, whatever the file holds: palettes
// and grey expanded, tRNS turned into alpha, 16-bit samples scaled to 8 bits with rounding, grey
// copied to red, green and blue, opaque alpha added where there is none.
bool read_header(PngSession& s, png_uint_32& width, png_uint_32& height) {
    // Each function that calls libpng sets its own jump target, because jumping into a function
    // that has already returned is undefined behaviour.
    if (setjmp(png_jmpbuf(s.png))) {
        return false;
    }
    png_read_info(s.png, s.info);
    width = png_get_image_width(s.png, s.info);
    height = png_get_image_height(s.png, s.info);
    // Both sides are clamped to INT32_MAX so that the conversion to int cannot overflow. The true
    // returned here means only that the header was readable; parse_png repeats the test and words
    // the refusal.
    if (!image_size_allowed(int(std::min<png_uint_32>(width, INT32_MAX)),
                            int(std::min<png_uint_32>(height, INT32_MAX)))) {
        return true;  // the caller refuses the size before anything is allocated
    }
    // Taken before png_read_update_info, after which libpng reports the colour type of the
    // converted rows instead of the file's.
    const png_byte colour_type = png_get_color_type(s.png, s.info);
    png_set_expand(s.png);
    png_set_scale_16(s.png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(s.png);
    }
    // A tRNS chunk already becomes an alpha channel through png_set_expand, so the opaque filler
    // is only for files with neither that chunk nor alpha of their own.
    if (!(colour_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(s.png, s.info, PNG_INFO_tRNS)) {
        png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
    }
    // Must be requested before png_read_update_info settles the conversions; png_read_image then
    // merges the seven passes of an interlaced file into full rows.
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    s.interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
    // A height other than 0 arms all_rows_done, so it is stored only once the header has been
    // read.
    s.height = height;
    // The rows will be written straight into the picture's buffer, so a longer row would run into
    // the next one and, at the last row, past the end. For 10 pixels of 8-bit RGBA the row must be
    // 40 bytes.
    if (png_get_rowbytes(s.png, s.info) != png_size_t(width) * kRgbaPixelBytes) {
        std::snprintf(s.message, sizeof s.message, "its pixels are stored in an unknown way");
        return false;
    }
    return true;
}

// The rows, and nothing after them: whatever follows the image data (more image data, later
// chunks, the end chunk) is not read. A file whose data inflates far beyond its rows is
// read only as far as its rows.
bool read_rows(PngSession& s, png_bytepp rows) {
    // Any libpng error during the rows lands here. Only the stop made by read_bytes after the last
    // row sets rows_read; damaged data or an early end leaves it false, and the caller drops the
    // picture.
    if (setjmp(png_jmpbuf(s.png))) {
        return s.rows_read;
    }
    png_read_image(s.png, rows);
    return true;
}

bool write_picture(PngSession& s, const RgbaImage& image, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s.png))) {
        return false;
    }
    png_set_write_fn(s.png, &s, write_bytes, flush_nothing);
    png_set_IHDR(s.png, s.info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The header fields must be set before this call, which writes them out; the image data and
    // the closing chunk then follow in file order.
    png_write_info(s.png, s.info);
    png_write_image(s.png, rows);
    png_write_end(s.png, s.info);
    return true;
}

bool write_indexed(PngSession& s, const IndexedImage& image, png_colorp palette, png_bytep alpha,
                   int alpha_count, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s.png))) {
        return false;
    }
    png_set_write_fn(s.png, &s, write_bytes, flush_nothing);
    png_set_IHDR(s.png, s.info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette, and the tRNS entries that refer to it, have to be in place before
    // png_write_info, which writes both chunks ahead of the image data. An alpha_count of 0 leaves
    // the tRNS chunk out.
    png_set_PLTE(s.png, s.info, palette, int(image.palette.size()));
    if (alpha_count > 0) {
        png_set_tRNS(s.png, s.info, alpha, alpha_count, nullptr);
    }
    png_write_info(s.png, s.info);
    png_write_image(s.png, rows);
    png_write_end(s.png, s.info);
    return true;
}

// Reads the header of a palette picture and asks for one byte an index, whatever the depth.
// palette_size is 0 when the file holds another colour type.
bool read_indexed_header(PngSession& s, png_uint_32& width, png_uint_32& height,
                         IndexedImage& out) {
    if (setjmp(png_jmpbuf(s.png))) {
        return false;
    }
    png_read_info(s.png, s.info);
    width = png_get_image_width(s.png, s.info);
    height = png_get_image_height(s.png, s.info);
    if (png_get_color_type(s.png, s.info) != PNG_COLOR_TYPE_PALETTE) {
        // Not an error of the file: the palette stays empty, and parse_indexed_png takes that as
        // its sign to answer that there is no palette picture.
        return true;
    }
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(s.png, s.info, &palette, &count) == 0 || count < 1 || count > 256) {
        return true;
    }
    // The entries are copied because libpng owns the array and frees it with its structures. They
    // are also filled in before the size test below, since the caller checks for an empty palette
    // first and would otherwise blame an oversized picture on a missing palette.
    for (int i = 0; i < count; ++i) {
        out.palette.push_back(make_colour(palette[i].red, palette[i].green, palette[i].blue));
    }
    png_bytep alpha = nullptr;
    int alpha_count = 0;
    if (png_get_tRNS(s.png, s.info, &alpha, &alpha_count, nullptr) != 0 && alpha != nullptr) {
        // The smaller count keeps out.alpha from being longer than out.palette, a rule
        // encode_indexed_png insists on. Fewer alpha values than colours is allowed.
        out.alpha.assign(alpha, alpha + std::min(alpha_count, count));
    }
    if (!image_size_allowed(int(std::min<png_uint_32>(width, INT32_MAX)),
                            int(std::min<png_uint_32>(height, INT32_MAX)))) {
        return true;
    }
    // Spreads indices of 1, 2 or 4 bits to one byte each without scaling them: at 2 bits, the byte
    // 0x1B becomes 0, 1, 2, 3. png_set_expand is not used here, as it would replace the indices
    // with colours.
    png_set_packing(s.png);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    s.interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
    s.height = height;
    // One byte an index means a row is exactly width bytes, the spacing parse_indexed_png gives
    // its row pointers.
    if (png_get_rowbytes(s.png, s.info) != png_size_t(width)) {
        std::snprintf(s.message, sizeof s.message, "its pixels are stored in an unknown way");
        return false;
    }
    return true;
}

// Turns the session's state into a reason for the user. ran_out is tested first because on_error
// has also stored a message in that case, which would otherwise be reported as damage.
std::string damaged(const PngSession& s) {
    if (s.ran_out) {
        return "its data ends early";
    }
    if (s.message[0] == '\0') {
        return "it is a damaged PNG file";
    }
    // Both header readers store exactly this text, which already reads as a full reason. Change
    // the wording in all three places together, or it will come out wrapped as a damaged file.
    if (std::strcmp(s.message, "its pixels are stored in an unknown way") == 0) {
        return s.message;
    }
    return std::string("it is a damaged PNG file (") + s.message + ")";
}

#endif

}  // namespace

// The length is compared first, so std::equal never reads past a short buffer.
bool looks_like_png(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

#if defined(MORVEX_HAVE_PNG) && !defined(MORVEX_PNG_STB)

// Sets up libpng to read bytes into s: empty, or why it cannot.
std::string start_reading(PngSession& s, std::span<const std::uint8_t> bytes) {
    if (!looks_like_png(bytes)) {
        return "it does not start with a PNG signature";
    }
    s.input = bytes;
    // libpng keeps the address of s, here and in png_set_read_fn, so the session must stay where
    // it is until the structures are destroyed.
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, on_error, on_warning);
    if (s.png) {
        s.info = png_create_info_struct(s.png);
    }
    if (!s.info) {
        // Either creation may have failed, so png can be null here too. Whatever exists is
        // released now, and a caller that gets a reason back has nothing to destroy.
        png_destroy_read_struct(s.png ? &s.png : nullptr, nullptr, nullptr);
        s.png = nullptr;
        return "there is not enough memory to read it";
    }
    png_set_read_fn(s.png, &s, read_bytes);
    // From here on the caller owns png and info and must destroy them on every path.
    return {};
}

Result<RgbaImage> parse_png(std::span<const std::uint8_t> bytes) {
    using Out = Result<RgbaImage>;
    PngSession s;
    if (const std::string refusal = start_reading(s, bytes); !refusal.empty()) {
        return Out::failure(refusal);
    }

    // Failures are collected in this string rather than returned at once, so that every outcome
    // after start_reading passes through the single destroy call below.
    std::string failure;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    RgbaImage image;
    if (!read_header(s, width, height)) {
        failure = damaged(s);
    } else if (!image_size_allowed(int(std::min<png_uint_32>(width, INT32_MAX)),
                                   int(std::min<png_uint_32>(height, INT32_MAX)))) {
        failure = too_large(width, height);
    } else {
        image = RgbaImage(int(width), int(height));
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            // Each pointer leads into the picture's own buffer, so libpng decodes in place and no
            // copy follows.
            rows[y] = image.at(0, int(y));
        }
        if (!read_rows(s, rows.data())) {
            failure = damaged(s);
        }
    }
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    if (!failure.empty()) {
        return Out::failure(failure);
    }
    return image;
}

Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) {
    using Out = Result<std::vector<std::uint8_t>>;
    // The buffer must match the stated size exactly, because the row pointers below are worked out
    // from width and height alone.
    if (!image_size_allowed(image.width, image.height) ||
        image.pixels.size() != std::size_t(image.width) * image.height * kRgbaPixelBytes) {
        return Out::failure("The picture of " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " pixels cannot be saved.");
    }
    std::vector<std::uint8_t> bytes;
    PngSession s;
    s.output = &bytes;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, on_error, on_warning);
    if (s.png) {
        s.info = png_create_info_struct(s.png);
    }
    if (!s.info) {
        png_destroy_write_struct(s.png ? &s.png : nullptr, nullptr);
        return Out::failure("out of memory");
    }
    std::vector<png_bytep> rows(std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        // libpng's row type is not const, but writing only reads from these rows.
        rows[std::size_t(y)] = const_cast<png_bytep>(image.at(0, y));
    }
    const bool encoded = write_picture(s, image, rows.data());
    png_destroy_write_struct(&s.png, &s.info);
    if (!encoded) {
        // The message is still valid after the destroy call because it is stored in the session.
        return Out::failure(s.message);
    }
    return bytes;
}

Result<std::vector<std::uint8_t>> encode_indexed_png(const IndexedImage& image) {
    using Out = Result<std::vector<std::uint8_t>>;
    // Computed before the size is checked, so negative sides are raised to 0 first; a width of -5
    // would otherwise convert to an enormous std::size_t.
    const std::size_t pixels = std::size_t(std::max(image.width, 0)) * std::max(image.height, 0);
    if (!image_size_allowed(image.width, image.height) || image.pixels.size() != pixels ||
        image.palette.empty() || image.palette.size() > 256 ||
        image.alpha.size() > image.palette.size()) {
        return Out::failure("The picture of " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " pixels cannot be saved.");
    }
    // Checked before any encoding, since parse_indexed_png would refuse such a file. With 16
    // palette entries, 15 is the last index allowed.
    for (const std::uint8_t i : image.pixels) {
        if (i >= image.palette.size()) {
            return Out::failure("an index lies past the palette");
        }
    }
    std::array<png_color, 256> palette{};
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        palette[i] = {red(image.palette[i]), green(image.palette[i]), blue(image.palette[i])};
    }
    // The tRNS chunk ends at the last entry that is not opaque.
    int alpha_count = int(image.alpha.size());
    // Alphas of 0, 128, 255, 255 give a count of 2; if all are 255 the count falls to 0 and
    // write_indexed adds no tRNS chunk. Opaque entries before the last transparent one must stay,
    // as the chunk is matched to the palette by position.
    while (alpha_count > 0 && image.alpha[std::size_t(alpha_count) - 1] == 255) {
        --alpha_count;
    }
    std::array<png_byte, 256> alpha{};
    // Fits because the alpha list is no longer than the palette, which has at most 256 entries.
    std::copy(image.alpha.begin(), image.alpha.end(), alpha.begin());
    std::vector<std::uint8_t> bytes;
    PngSession s;
    s.output = &bytes;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, on_error, on_warning);
    if (s.png) {
        s.info = png_create_info_struct(s.png);
    }
    if (!s.info) {
        png_destroy_write_struct(s.png ? &s.png : nullptr, nullptr);
        return Out::failure("out of memory");
    }
    std::vector<png_bytep> rows(std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[std::size_t(y)] =
            const_cast<png_bytep>(image.pixels.data() + std::size_t(y) * image.width);
    }
    const bool encoded =
        write_indexed(s, image, palette.data(), alpha.data(), alpha_count, rows.data());
    png_destroy_write_struct(&s.png, &s.info);
    if (!encoded) {
        return Out::failure(s.message);
    }
    return bytes;
}

Result<IndexedImage> parse_indexed_png(std::span<const std::uint8_t> bytes) {
    using Out = Result<IndexedImage>;
    PngSession s;
    if (const std::string refusal = start_reading(s, bytes); !refusal.empty()) {
        return Out::failure(refusal);
    }
    std::string failure;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    IndexedImage image;
    if (!read_indexed_header(s, width, height, image)) {
        failure = damaged(s);
    } else if (image.palette.empty()) {
        failure = "it holds no palette picture";
    } else if (!image_size_allowed(int(std::min<png_uint_32>(width, INT32_MAX)),
                                   int(std::min<png_uint_32>(height, INT32_MAX)))) {
        failure = too_large(width, height);
    } else {
        image.width = int(width);
        image.height = int(height);
        image.pixels.resize(std::size_t(width) * height);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows[y] = image.pixels.data() + std::size_t(y) * width;
        }
        if (!read_rows(s, rows.data())) {
            failure = damaged(s);
        }
    }
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    // A stored depth can name more entries than the palette has: with 3 colours at 2 bits, index 3
    // can occur. The scan is skipped after an earlier failure, when the pixels may be missing or
    // incomplete.
    if (failure.empty()) {
        for (const std::uint8_t i : image.pixels) {
            if (i >= image.palette.size()) {
                failure = "an index lies past its palette";
                break;
            }
        }
    }
    if (!failure.empty()) {
        return Out::failure(failure);
    }
    return image;
}

#elif !defined(MORVEX_PNG_STB)

// looks_like_png still works in this build, so read_picture_file recognises a PNG and passes on
// this reason instead of calling the format unknown.
Result<RgbaImage> parse_png(std::span<const std::uint8_t>) {
    return Result<RgbaImage>::failure("this build of Morvex reads no PNG files (no libpng)");
}

Result<std::vector<std::uint8_t>> encode_png(const RgbaImage&) {
    return Result<std::vector<std::uint8_t>>::failure(
        "this build of Morvex writes no PNG files (no libpng)");
}

Status write_png_file(const std::string& path, const RgbaImage&) {
    const std::string name = path_text(file_system_path(path).filename());
    return Status::failure("\"" + name +
                           "\" could not be written: this build of Morvex writes no PNG files "
                           "(no libpng).");
}

#endif

// The 8 signature bytes, 4 of length and 4 of type put the header's data at byte 16; width and
// height take 8 more and the depth 1, which leads to 25. The chunk's checksum is not tested, so
// true says what the header claims, not that the file can be parsed.
bool png_has_palette(std::span<const std::uint8_t> bytes) {
    // The header chunk comes first: its colour type is byte 25 of the file.
    return looks_like_png(bytes) && bytes.size() > 25 && bytes[12] == 'I' && bytes[13] == 'H' &&
           bytes[14] == 'D' && bytes[15] == 'R' && bytes[25] == 3;
}

#if !defined(MORVEX_HAVE_PNG) || defined(MORVEX_PNG_STB)

// stb_image writes no palette PNG and reads every PNG as RGBA.
Result<std::vector<std::uint8_t>> encode_indexed_png(const IndexedImage&) {
    return Result<std::vector<std::uint8_t>>::failure(
        "this build of Morvex writes no palette PNG files (no libpng)");
}

// png_has_palette can still answer true in this build, so a caller that relies on it must be ready
// for this failure.
Result<IndexedImage> parse_indexed_png(std::span<const std::uint8_t>) {
    return Result<IndexedImage>::failure(
        "this build of Morvex reads no palette PNG files (no libpng)");
}

#endif

// Either PNG writer (libpng here, stb_image in png_file_stb.cpp) through its encode_png.
#if defined(MORVEX_HAVE_PNG)

Status write_png_file(const std::string& path, const RgbaImage& image) {
    const std::string name = path_text(file_system_path(path).filename());
    const Result<std::vector<std::uint8_t>> bytes = encode_png(image);
    if (!bytes) {
        // Repeats encode_png's own size test to tell its two kinds of message apart: the size
        // refusal is already a full sentence, while any other reason is a fragment that needs the
        // file name and a full stop.
        if (!image_size_allowed(image.width, image.height) ||
            image.pixels.size() != std::size_t(image.width) * image.height * kRgbaPixelBytes) {
            return Status::failure(bytes.error());
        }
        return Status::failure("\"" + name + "\" could not be written: " + bytes.error() + ".");
    }
    // Reached only with a complete encoding in memory, so a picture that cannot be encoded leaves
    // an existing file untouched.
    const Status replaced = replace_file_atomically(path, *bytes);
    if (!replaced) {
        return Status::failure("\"" + name + "\" could not be written. " + replaced.error());
    }
    return Status::success();
}

#endif

}  // namespace morvex
