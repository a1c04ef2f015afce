// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/operations/picture_import.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/io/file_io.h"
#include "library/kinds/mission_picture_kinds.h"
#include "library/operations/number_use.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/picture_file.h"
#include "library/picture_files/png_file.h"
#include "library/pixels/quantize.h"

namespace morvex {

namespace {

using mission_pictures::PictureKind;

Result<EncodedPicture> encode_two_byte_picture(const KindDescription& k, const Bitmap8& picture,
                                               int number) {
    const PictureSize size = k.sizes[0];
    auto encoded = encode_two_byte(picture, size.width, size.height);
    if (!encoded) {
        return Result<EncodedPicture>::failure(encoded.error());
    }
    EncodedPicture out;
    NewImage& image = out.image;
    image.image_format = kFormatTwoByte;
    image.width = std::uint16_t(size.width);
    image.height = std::uint16_t(size.height);
    image.group_id = k.group_id;
    image.image_id = std::uint16_t(number);
    image.palette = std::move(encoded->palette);
    image.pixels = std::move(encoded->pixels);
    return out;
}

RowRunBackground row_run_background(bool index0_background) {
    return index0_background ? RowRunBackground::Index0 : RowRunBackground::TopLeftColour;
}

Result<EncodedPicture> encode_ship(const Bitmap8& picture, int number, bool index0_background) {
    const PictureSize size = describe(LibraryKind::Ship).sizes[0];
    auto encoded =
        encode_row_run(picture, size.width, size.height, row_run_background(index0_background));
    if (!encoded) {
        return Result<EncodedPicture>::failure(encoded.error());
    }
    EncodedPicture out;
    out.ship_group.group_id = std::uint16_t(number);
    out.ship_group.palette = std::move(encoded->palette);
    out.ship_group.pixels = std::move(encoded->pixels);
    return out;
}

Result<EncodedPicture> encode_mission(const Bitmap8& picture, int number, bool index0_background) {
    using R = Result<EncodedPicture>;
    const std::optional<PictureKind> kind = mission_pictures::kind_by_width(picture.width);
    if (!kind) {
        return R::failure("The imported picture is of no kind this library holds");
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*kind);
    auto encoded =
        encode_row_run(picture, k.width, k.height, row_run_background(index0_background));
    if (!encoded) {
        return R::failure(encoded.error());
    }
    EncodedPicture out;
    NewImage& image = out.image;
    image.image_format = kFormatRowRun;
    image.width = std::uint16_t(k.width);
    image.height = std::uint16_t(k.height);
    image.group_id = describe(LibraryKind::Mission).group_id;
    image.image_id = std::uint16_t(number + k.id_base);
    image.palette = std::move(encoded->palette);
    image.pixels = std::move(encoded->pixels);
    return out;
}

// The most colours a picture keeps: a full palette.
constexpr int kPaletteColours = 256;

// What a PNG file's header says: its size and its bits a pixel (bit depth x channels).
struct PngHeader {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
};

// The signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
constexpr std::size_t kPngHeadBytes = 8 + 8 + 4 + 4 + 1 + 1;

// Nothing for a file that does not begin as a PNG; a PNG whose header is unusable gives a
// header of zero bits a pixel.
std::optional<PngHeader> read_png_header(const std::string& path) {
    Result<BinaryFile> file = BinaryFile::open(path, BinaryFile::Mode::Read);
    std::array<std::uint8_t, kPngHeadBytes> head{};
    if (!file) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> size = file->size();
    const std::size_t length =
        std::size_t(std::min<std::uint64_t>(size.value_or(0), kPngHeadBytes));
    if (!file->read_exact(head.data(), length) ||
        !looks_like_png(std::span<const std::uint8_t>(head.data(), length))) {
        return std::nullopt;
    }
    PngHeader header;
    if (length < kPngHeadBytes || head[12] != 'I' || head[13] != 'H' || head[14] != 'D' ||
        head[15] != 'R') {
        return header;
    }
    const auto big_endian = [&head](std::size_t at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
               std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]);
    };
    const std::uint32_t width = big_endian(16);
    const std::uint32_t height = big_endian(20);
    constexpr std::uint32_t kMostSide = std::numeric_limits<std::int32_t>::max();
    int channels = 0;
    switch (head[25]) {
        case 0:  // grey
        case 3:  // palette
            channels = 1;
            break;
        case 2:  // red, green, blue
            channels = 3;
            break;
        case 4:  // grey and alpha
            channels = 2;
            break;
        case 6:  // red, green, blue and alpha
            channels = 4;
            break;
        default:
            return header;
    }
    if (width > kMostSide || height > kMostSide) {
        return header;
    }
    header.width = int(width);
    header.height = int(height);
    header.bits_per_pixel = head[24] * channels;
    return header;
}

// True when the file starts as a BMP file does ("BM"); nothing when it cannot be read.
std::optional<bool> starts_as_bmp(const std::string& path) {
    Result<BinaryFile> file = BinaryFile::open(path, BinaryFile::Mode::Read);
    if (!file) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> size = file->size();
    if (!size) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 2> head{};
    if (*size < head.size()) {
        return false;
    }
    if (!file->read_exact(head.data(), head.size())) {
        return std::nullopt;
    }
    return head[0] == 'B' && head[1] == 'M';
}

std::string file_name(const std::string& path) {
    return path_text(file_system_path(path).filename());
}

bool has_transparent_pixel(const RgbaImage& image) {
    for (std::size_t at = 3; at < image.pixels.size(); at += kRgbaPixelBytes) {
        if (image.pixels[at] == 0) {
            return true;
        }
    }
    return false;
}

// The row-run kinds skip a background. In a picture without fully transparent pixels it is
// the pixels exactly equal to the top-left one (colour and alpha), decided here on the source
// before any reduction: they are made fully transparent, so that the quantizer gives them
// index 0 and no other pixel joins them.
void clear_top_left_background(RgbaImage& image) {
    std::uint8_t top_left[kRgbaPixelBytes];
    std::copy_n(image.pixels.data(), kRgbaPixelBytes, top_left);
    for (std::size_t at = 0; at < image.pixels.size(); at += kRgbaPixelBytes) {
        if (std::equal(top_left, top_left + kRgbaPixelBytes, image.pixels.data() + at)) {
            image.pixels[at + 3] = 0;
        }
    }
}

// Each pixel's alpha, for the encoders to store.
std::vector<std::uint8_t> alphas_of(const RgbaImage& image) {
    std::vector<std::uint8_t> alpha(image.pixels.size() / kRgbaPixelBytes);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        alpha[i] = image.pixels[i * kRgbaPixelBytes + 3];
    }
    return alpha;
}

}  // namespace

// 8-bit BMP files are taken as they are, palette and indices; any other picture is read into
// RGBA and reduced to a palette. The size is checked before the pixels are read.
ImportedBitmap read_import(LibraryKind kind, const std::string& path,
                           const ImportOptions& options) {
    ImportedBitmap imported;
    if (const std::optional<PngHeader> png = read_png_header(path)) {
        if (png->bits_per_pixel == 0) {
            imported.error = "\"" + file_name(path) +
                             "\" is not a usable PNG file: its header "
                             "cannot be read.";
            return imported;
        }
        imported.bits_per_pixel = png->bits_per_pixel;
        imported.width = png->width;
        imported.height = png->height;
    } else {
        Result<BmpFile> file = read_bmp_file(path);
        if (!file) {
            imported.error = file.error();
            imported.not_a_picture = starts_as_bmp(path) == false;
            return imported;
        }
        imported.bits_per_pixel = file->bits_per_pixel;
        imported.width = file->width;
        imported.height = file->height;
        if (file->bits_per_pixel == 8) {
            if (!file->bitmap || !morvex::accepts_import(kind, file->width, file->height)) {
                imported.state = ImportState::Refused;
                return imported;
            }
            imported.state = ImportState::Accepted;
            imported.picture = std::move(*file->bitmap);
            return imported;
        }
    }
    if (!morvex::accepts_import(kind, imported.width, imported.height)) {
        imported.state = ImportState::Refused;
        return imported;
    }
    Result<RgbaImage> rgba = read_picture_file(path);
    if (!rgba) {
        imported.error = "\"" + file_name(path) + "\" cannot be read: " + rgba.error() + ".";
        return imported;
    }
    if (rgba->width != imported.width || rgba->height != imported.height) {
        imported.width = rgba->width;
        imported.height = rgba->height;
        imported.state = ImportState::Refused;
        return imported;
    }
    // Fully transparent pixels take index 0, whatever their colour, and the others at most 255
    // colours from index 1, counted over the visible pixels only. Each keeps its alpha.
    const bool row_run = describe(kind).encoding == PictureEncoding::RowRun;
    if (row_run && !has_transparent_pixel(*rgba)) {
        clear_top_left_background(*rgba);
    }
    QuantizeOptions reduce;
    reduce.colours = kPaletteColours;
    reduce.dither = options.dither;
    reduce.transparent_index0 = true;
    Result<Bitmap8> reduced = quantize(*rgba, reduce);
    if (!reduced) {
        imported.error = "\"" + file_name(path) +
                         "\" cannot be reduced to 256 colours: " + reduced.error() + ".";
        return imported;
    }
    reduced->alpha = alphas_of(*rgba);
    imported.state = ImportState::Accepted;
    imported.picture = std::move(*reduced);
    imported.index0_background = row_run;
    return imported;
}

std::span<const PictureSize> import_sizes(LibraryKind kind) {
    const KindDescription& d = describe(kind);
    return std::span<const PictureSize>(d.sizes.data(), d.size_count);
}

bool accepts_import(LibraryKind kind, int width, int height) {
    const std::span<const PictureSize> sizes = import_sizes(kind);
    return std::any_of(sizes.begin(), sizes.end(),
                       [&](PictureSize s) { return s.width == width && s.height == height; });
}

std::string_view import_error_text(LibraryKind kind) {
    return describe(kind).import_refusal;
}

std::string import_size_refusal(LibraryKind kind, std::string_view file_name, int width,
                                int height) {
    const auto size = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };
    // The kind as the chooser names it: "HULL library" -> "HULL".
    std::string_view kind_text = describe(kind).chooser_text;
    kind_text = kind_text.substr(0, kind_text.rfind(" library"));
    std::string text = std::string(file_name) + " is " + size(width, height) + "; a " +
                       std::string(kind_text) + " picture is ";
    const std::span<const PictureSize> sizes = import_sizes(kind);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            text += i + 1 == sizes.size() ? " or " : ", ";
        }
        text += size(sizes[i].width, sizes[i].height);
    }
    return text;
}

std::string not_a_picture_text(std::string_view file_name) {
    return std::string(file_name) + " is neither a PNG nor a BMP picture";
}

std::optional<AddNumbers> add_numbers(LibraryKind kind, int picture_width) {
    const KindDescription& d = describe(kind);
    if (kind != LibraryKind::Mission) {
        return AddNumbers{d.numbers, d.number_field, d.number_name, 0};
    }
    const std::optional<PictureKind> picture = mission_pictures::kind_by_width(picture_width);
    if (!picture) {
        return std::nullopt;
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*picture);
    // A suggestion starts from the largest picture number met (mission_pictures::LargestNumbers).
    const NumberRange numbers{0, k.highest_number(), 1, 0};
    return AddNumbers{numbers, d.number_field, k.number_name, k.id_base};
}

Result<EncodedPicture> encode_picture(LibraryKind kind, const Bitmap8& picture, int number,
                                      bool index0_background) {
    switch (kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map:
            return encode_two_byte_picture(describe(kind), picture, number);
        case LibraryKind::Ship:
            return encode_ship(picture, number, index0_background);
        case LibraryKind::Mission:
            return encode_mission(picture, number, index0_background);
    }
    return Result<EncodedPicture>::failure("Unknown library kind");
}

WriteCheck numbers_free(LibraryKind kind, const std::string& library_path,
                        std::vector<std::pair<int, int>> numbers) {
    return [kind, library_path, numbers = std::move(numbers)](const LockedLibrary& library) {
        std::vector<int> stored;
        stored.reserve(numbers.size());
        for (const auto& number : numbers) {
            stored.push_back(number.second);
        }
        if (const std::optional<std::size_t> used = first_number_used(kind, library, stored)) {
            return Status::failure(used_in_library_text(numbers[*used].first, library_path));
        }
        return Status::success();
    };
}

Status store_pictures(LibraryKind kind, const std::string& library_path,
                      std::span<const EncodedPicture> pictures, const std::string& ship_tmp_path,
                      const WriteCheck& check) {
    if (kind == LibraryKind::Ship) {
        std::vector<NewShipGroup> groups;
        groups.reserve(pictures.size());
        for (const EncodedPicture& p : pictures) {
            groups.push_back(p.ship_group);
        }
        return add_ship_groups(library_path, ship_tmp_path, groups, check);
    }
    if (kind == LibraryKind::Mission) {
        // A library copied from a CD is read-only. When it cannot be made writable, the append
        // that follows fails and tells why.
        static_cast<void>(clear_read_only(library_path));
    }
    std::vector<NewImage> images;
    images.reserve(pictures.size());
    for (const EncodedPicture& p : pictures) {
        images.push_back(p.image);
    }
    return append_images(library_path, images, check);
}

std::string add_number_refusal(const std::optional<morvex::AddNumbers>& numbers, long long number) {
    std::string text = std::to_string(number) + " is no ";
    if (!numbers) {
        return text + "number";
    }
    text += std::string(numbers->what) + ": it must be " + std::to_string(numbers->first) + " to " +
            std::to_string(numbers->last);
    if (numbers->step != 1) {
        text += " in steps of " + std::to_string(numbers->step);
    }
    return text;
}

Status add_picture(LibraryKind kind, const std::string& library_path, const Bitmap8& picture,
                   int number, const std::string& ship_tmp_path, bool index0_background) {
    Result<EncodedPicture> encoded = encode_picture(kind, picture, number, index0_background);
    if (!encoded) {
        return Status::failure(encoded.error());
    }
    // A second picture under a number the library holds would vanish in the game: checked on
    // the library as the write finds it under its lock.
    std::vector<std::pair<int, int>> numbers;
    if (const std::optional<AddNumbers> taken = add_numbers(kind, picture.width)) {
        numbers.emplace_back(number, taken->stored_number(number));
    }
    return store_pictures(kind, library_path, std::span<const EncodedPicture>(&*encoded, 1),
                          ship_tmp_path, numbers_free(kind, library_path, std::move(numbers)));
}

// Every number is checked and every picture encoded before the one write.
Status add_pictures(LibraryKind kind, const std::string& library_path,
                    const std::vector<PictureToAdd>& pictures, const std::string& ship_tmp_path) {
    std::set<int> stored_numbers;
    std::vector<std::pair<int, int>> numbers_to_check;
    for (const PictureToAdd& p : pictures) {
        const std::optional<morvex::AddNumbers> numbers =
            morvex::add_numbers(kind, p.picture.width);
        if (!numbers || !numbers->accepts(p.number)) {
            return Status::failure(add_number_refusal(numbers, p.number));
        }
        const int stored = numbers->stored_number(p.number);
        if (!stored_numbers.insert(stored).second) {
            return Status::failure(std::to_string(p.number) + " is given to more than one picture");
        }
        numbers_to_check.emplace_back(p.number, stored);
    }
    std::vector<morvex::EncodedPicture> encoded;
    encoded.reserve(pictures.size());
    for (const PictureToAdd& p : pictures) {
        Result<morvex::EncodedPicture> e =
            morvex::encode_picture(kind, p.picture, p.number, p.index0_background);
        if (!e) {
            return Status::failure(pictures.size() == 1
                                       ? e.error()
                                       : "The picture for " + std::to_string(p.number) + ": " +
                                             e.error());
        }
        encoded.push_back(std::move(*e));
    }
    // A second picture under a number the library holds would vanish in the game: checked on
    // the library as the write reads it under its lock, once for all the pictures.
    return morvex::store_pictures(
        kind, library_path, encoded, ship_tmp_path,
        morvex::numbers_free(kind, library_path, std::move(numbers_to_check)));
}

}  // namespace morvex
