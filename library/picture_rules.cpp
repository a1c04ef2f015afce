// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/picture_rules.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "library/decoded_image.h"
#include "library/entry_picture.h"
#include "library/file_io.h"
#include "library/mission_picture_kinds.h"
#include "library/number_use.h"
#include "library/pixel_format.h"
#include "library/quantize.h"
#include "library/record_side.h"
#include "library/row_run7_codec.h"
#include "library/row_run_codec.h"
#include "library/two_byte_codec.h"

namespace picture_rules {

namespace {

using mission_pictures::PictureKind;

std::string decimal(int value) {
    return std::to_string(value);
}

// The size comes from the kinds table, not from the picture, so the width and height put in the
// record are the same ones the encoder was given.
morvex::Result<EncodedPicture> encodeTwoByte(const morvex::KindDescription& k,
                                             const morvex::Bitmap8& picture, int number) {
    const PictureSize size = k.sizes[0];
    auto encoded = morvex::encode_two_byte(picture, size.width, size.height);
    if (!encoded) {
        return morvex::Result<EncodedPicture>::failure(encoded.error());
    }
    EncodedPicture out;
    morvex::NewImage& image = out.image;
    image.image_format = morvex::kFormatTwoByte;
    image.width = std::uint16_t(size.width);
    image.height = std::uint16_t(size.height);
    image.group_id = k.groupId;
    // The cast keeps only the low 16 bits, so the number must already lie in 0 to 65535: 65600
    // would be stored as 64.
    image.image_id = std::uint16_t(number);
    image.palette = std::move(encoded->palette);
    image.pixels = std::move(encoded->pixels);
    return out;
}

morvex::RowRunBackground rowRunBackground(bool index0Background) {
    return index0Background ? morvex::RowRunBackground::Index0
                            : morvex::RowRunBackground::TopLeftColour;
}

// Fills only the shipGroup half of the result. The image half keeps its defaults, and
// storePictures() does not read it for SHIP.
morvex::Result<EncodedPicture> encodeShip(const morvex::Bitmap8& picture, int number,
                                          bool index0Background) {
    const PictureSize size = morvex::describe(LibraryKind::Ship).sizes[0];
    auto encoded = morvex::encode_row_run(picture, size.width, size.height,
                                          rowRunBackground(index0Background));
    if (!encoded) {
        return morvex::Result<EncodedPicture>::failure(encoded.error());
    }
    EncodedPicture out;
    out.shipGroup.group_id = std::uint16_t(number);
    out.shipGroup.palette = std::move(encoded->palette);
    out.shipGroup.pixels = std::move(encoded->pixels);
    return out;
}

morvex::Result<EncodedPicture> encodeMission(const morvex::Bitmap8& picture, int number,
                                             bool index0Background) {
    using R = morvex::Result<EncodedPicture>;
    // The width alone picks the sub-kind, and the encoder then gets that sub-kind's full size. The
    // height is not looked at here, so a 510 wide picture is handed over as 510 x 260 whatever its
    // own height.
    const std::optional<PictureKind> kind = mission_pictures::kindByWidth(picture.width);
    if (!kind) {
        return R::failure("The imported picture is of no kind this library holds");
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*kind);
    auto encoded =
        morvex::encode_row_run(picture, k.width, k.height, rowRunBackground(index0Background));
    if (!encoded) {
        return R::failure(encoded.error());
    }
    EncodedPicture out;
    morvex::NewImage& image = out.image;
    image.image_format = morvex::kFormatRowRun;
    image.width = std::uint16_t(k.width);
    image.height = std::uint16_t(k.height);
    image.group_id = morvex::describe(LibraryKind::Mission).groupId;
    // Each sub-kind has its own block of image ids, so the picture number is shifted by the base:
    // small mission picture 5, with base 1000, is stored as 1005. exportName() subtracts the same
    // base, and the two must stay in step.
    image.image_id = std::uint16_t(number + k.idBase);
    image.palette = std::move(encoded->palette);
    image.pixels = std::move(encoded->pixels);
    return out;
}

// ----- Export -----

using morvex::PixelFormat;

// Quotes the sides as the record stores them, not as record_side() reads them, so the message
// shows what is in the library.
std::string noSizeReason(const morvex::ImageRecord& r) {
    return std::to_string(r.block_width) + " x " + std::to_string(r.block_height) +
           " is no size a picture can have";
}

std::string unknownFormatReason(const morvex::ImageRecord& r) {
    std::string format = "its image format " + std::to_string(r.image_format);
    if (r.image_format == morvex::kFormat32Bit) {
        format += " with colour count " + std::to_string(r.colour_count);
    }
    return format + " is none the program decodes";
}

// The row formats are told by their row count, because their data has to end exactly with the last
// row. Other formats get a general text with the format's label.
std::string incompleteReason(PixelFormat format, const morvex::ImageRecord& r) {
    switch (format) {
        case PixelFormat::RowRun:
            return "its row-run data does not end after exactly " + std::to_string(r.block_height) +
                   " rows";
        case PixelFormat::RowRun7:
            return "its format 7 data does not end after exactly " +
                   std::to_string(r.block_height) + " rows";
        default:
            return "its format " + morvex::format_label(format, r) +
                   " data does not describe the whole picture";
    }
}

// Data that cannot hold the whole picture, told before anything is decoded.
std::string tooShortReason(PixelFormat format, const morvex::ImageRecord& r, std::uint64_t bytes) {
    // Only Bgra32 is worded as pixels; any other format that comes up short is worded as blocks.
    const std::string what = format == PixelFormat::Bgra32 ? "its pixels" : "its blocks";
    return "its " + std::to_string(bytes) + " bytes of format " + morvex::format_label(format, r) +
           " data are fewer than the " + std::to_string(morvex::least_pixel_data(format, r)) +
           " bytes " + what + " of " + std::to_string(r.block_width) + " x " +
           std::to_string(r.block_height) + " take";
}

// False for a format whose library this build was made without: it then decodes nothing.
bool decoderBuiltIn(PixelFormat format) {
    switch (format) {
        // The answer is fixed when the program is built. decodeRgbaForExport() asks first, so that
        // a missing decoder gets its own message instead of being reported as incomplete data.
        case PixelFormat::Lzma32:
#ifdef MORVEX_HAVE_LZMA
            return true;
#else
            return false;
#endif
        default:
            return true;
    }
}

// The palette extended with black to the 256 entries an exported BMP holds.
morvex::Bitmap8 withFullPalette(morvex::Bitmap8 bitmap) {
    // Sets the length to exactly 256: a palette of 40 colours gains 216 black entries. The pixel
    // indices stay as they are, since the existing entries keep their places.
    bitmap.palette.resize(256, morvex::kBlack);
    return bitmap;
}

// Removes the alpha before the colours are reduced: the picture is blended onto opaque black, then
// unpacked from packed screen pixels into separate bytes again.
morvex::RgbaImage opaqueOverBlack(const morvex::RgbaImage& picture) {
    const morvex::ScreenImage screen = morvex::screen_over(picture, 0xFF000000u);
    morvex::RgbaImage opaque(screen.width, screen.height);
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
        const morvex::ScreenPixel p = screen.pixels[i];
        std::uint8_t* out = opaque.pixels.data() + i * morvex::kRgbaPixelBytes;
        // A screen pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, and the
        // casts drop the higher bits: 0xFF102030 becomes the bytes 10 20 30, followed by a full
        // alpha of FF.
        out[0] = std::uint8_t(p >> 16);
        out[1] = std::uint8_t(p >> 8);
        out[2] = std::uint8_t(p);
        out[3] = 0xFF;
    }
    return opaque;
}

// The kind's own export decoder, as the kind has always exported its pictures.
morvex::Result<morvex::Bitmap8> decodeOwnFormat(LibraryKind kind, morvex::ImageEntry& entry,
                                                int width, int height) {
    using R = morvex::Result<morvex::Bitmap8>;
    if (exportDecoder(kind) == ExportDecoder::TwoByteGreyLevel) {
        morvex::Decoded8 decoded = morvex::decode_two_byte_export(
            width, height, morvex::ColourFunction::GreyLevel, entry.pixels, entry.palette);
        // A width of 0 is the one failure looked for here. Whether the data was complete is not
        // asked, unlike in the row-run branch below.
        if (decoded.image.width == 0) {
            return R::failure(noSizeReason(entry.record));
        }
        // The explicit move matters: the image is a member of a local, which a plain return would
        // copy.
        return std::move(decoded.image);
    }
    morvex::Decoded8 decoded =
        morvex::decode_row_run_export(width, height, entry.pixels, entry.palette);
    if (!decoded.complete) {
        return R::failure(incompleteReason(PixelFormat::RowRun, entry.record));
    }
    return std::move(decoded.image);
}

}  // namespace

// Follows the encoding in the kinds table. Whatever is not TwoByte counts as row-run, so a third
// encoding would need a case of its own here.
ExportDecoder exportDecoder(LibraryKind kind) {
    return morvex::describe(kind).encoding == morvex::PictureEncoding::TwoByte
               ? ExportDecoder::TwoByteGreyLevel
               : ExportDecoder::RowRun;
}

morvex::Result<morvex::Bitmap8> decodeForExport(LibraryKind kind, morvex::ImageEntry& entry) {
    using R = morvex::Result<morvex::Bitmap8>;
    const morvex::ImageRecord& record = entry.record;
    const int width = morvex::record_side(record.block_width);
    const int height = morvex::record_side(record.block_height);
    // Comes before the format is looked at, so no decoder is called with a size that is not
    // allowed.
    if (!morvex::image_size_allowed(width, height)) {
        return R::failure(noSizeReason(record));
    }
    const PixelFormat format = morvex::pixel_format(record, entry.pixels.size());
    if (format == PixelFormat::Unknown) {
        return R::failure(unknownFormatReason(record));
    }
    // The same format takes different paths in different libraries: two-byte data in a HULL
    // library goes to the grey level decoder here, while in a SHIP library it falls through to the
    // RGBA path below. This test therefore has to stay ahead of the general decoding.
    if (format == morvex::own_format(kind)) {
        return decodeOwnFormat(kind, entry, width, height);
    }
    // This data already decodes to palette indices, so it needs no colour reduction, only the
    // palette filled up.
    if (format == PixelFormat::RowRun7) {
        morvex::Decoded8 decoded =
            morvex::decode_row_run7_indexed(width, height, entry.pixels, entry.palette);
        if (!decoded.complete) {
            return R::failure(incompleteReason(format, record));
        }
        return withFullPalette(std::move(decoded.image));
    }
    // The size and format checks run again inside, because that function is also an export entry
    // point of its own. What can still fail there is a missing decoder, too little data or data
    // that does not give the whole picture.
    morvex::Result<morvex::RgbaImage> picture = decodeRgbaForExport(entry);
    if (!picture) {
        return R::failure(picture.error());
    }
    // A BMP of 8 bits has no alpha and 256 colours at most: the picture is drawn over black,
    // then reduced to the colours the file can hold.
    const morvex::QuantizeOptions options{256, false, false};
    morvex::Result<morvex::Bitmap8> reduced = morvex::quantize(opaqueOverBlack(*picture), options);
    if (!reduced) {
        // The reducer's own message is put behind a prefix, so the user can tell this failure from
        // one in decoding.
        return R::failure("its colours could not be reduced to 256: " + reduced.error());
    }
    return withFullPalette(std::move(*reduced));
}

morvex::Result<morvex::RgbaImage> decodeRgbaForExport(const morvex::ImageEntry& entry) {
    using R = morvex::Result<morvex::RgbaImage>;
    const morvex::ImageRecord& record = entry.record;
    if (!morvex::image_size_allowed(morvex::record_side(record.block_width),
                                    morvex::record_side(record.block_height))) {
        return R::failure(noSizeReason(record));
    }
    const PixelFormat format = morvex::pixel_format(record, entry.pixels.size());
    if (format == PixelFormat::Unknown) {
        return R::failure(unknownFormatReason(record));
    }
    // Asked before the length check, so a build without the decoder says so even when the data is
    // short as well.
    if (!decoderBuiltIn(format)) {
        return R::failure("this build of the program has no decoder for format " +
                          morvex::format_label(format, record));
    }
    // Data of exactly the least size passes. Having enough bytes does not prove them good, so
    // completeness is tested again after decoding.
    if (entry.pixels.size() < morvex::least_pixel_data(format, record)) {
        return R::failure(tooShortReason(format, record, entry.pixels.size()));
    }
    morvex::DecodedRgba decoded = morvex::decode_entry_rgba(entry);
    // Two-byte data always gives a picture, its missing pixels left transparent; the other
    // formats count only when their data describes the whole picture.
    const bool whole = format == PixelFormat::TwoByte ? decoded.image.width != 0 : decoded.complete;
    // The width is tested for every format, so a decoder that calls itself complete but returns an
    // empty image still counts as a failure.
    if (!whole || decoded.image.width == 0) {
        return R::failure(incompleteReason(format, record));
    }
    return std::move(decoded.image);
}

// Images are named by group and image id, ship groups by their group id, and BATTLE/MISSION
// pictures by their sub-kind's prefix and picture number.
std::optional<std::string> exportName(LibraryKind kind, const morvex::ImageRecord& record) {
    const int groupId = record.group_id;
    const int imageId = record.image_id;
    const morvex::KindDescription& d = morvex::describe(kind);
    if (kind == LibraryKind::Ship) {
        // A ship group is named by its group id alone; the image id plays no part.
        return std::string(d.exportPrefix) + decimal(groupId) + ".bmp";
    }
    if (kind != LibraryKind::Mission) {
        return std::string(d.exportPrefix) + decimal(groupId) + "_" + decimal(imageId) + ".bmp";
    }
    // The width goes through record_side() first, as in the decoders, so that the name and the
    // decoded picture are based on the same reading of the record.
    const std::optional<PictureKind> picture =
        mission_pictures::kindByWidth(morvex::record_side(record.block_width));
    if (!picture) {
        return std::nullopt;
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*picture);
    // Undoes the shift made when the picture was added: image id 1005 with base 1000 gives picture
    // number 5.
    return std::string(k.exportPrefix) + decimal(imageId - k.idBase) + ".bmp";
}

// The span copies nothing: it points into the kind's description, and sizeCount limits it to the
// sizes the kind really has.
std::span<const PictureSize> importSizes(LibraryKind kind) {
    const morvex::KindDescription& d = morvex::describe(kind);
    return std::span<const PictureSize>(d.sizes.data(), d.sizeCount);
}

// Width and height must match the same entry, in that order. With 100 x 75 in the table, 75 x 100
// is refused, and so is a width from one entry with a height from another.
bool acceptsImport(LibraryKind kind, int width, int height) {
    const std::span<const PictureSize> sizes = importSizes(kind);
    return std::any_of(sizes.begin(), sizes.end(),
                       [&](PictureSize s) { return s.width == width && s.height == height; });
}

std::string_view importErrorText(LibraryKind kind) {
    return morvex::describe(kind).importRefusal;
}

std::string importSizeRefusal(LibraryKind kind, std::string_view fileName, int width, int height) {
    const auto size = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };
    // The kind as the chooser names it: "HULL library" -> "HULL".
    std::string_view kindText = morvex::describe(kind).chooserText;
    // If the text has no " library", rfind() returns npos and substr() keeps the whole of it.
    kindText = kindText.substr(0, kindText.rfind(" library"));
    std::string text = std::string(fileName) + " is " + size(width, height) + "; a " +
                       std::string(kindText) + " picture is ";
    const std::span<const PictureSize> sizes = importSizes(kind);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Puts " or " before the last size and a comma before the others. With three sizes, i = 1
        // adds ", " and i = 2 adds " or ", giving "A, B or C"; a single size gets no separator.
        if (i > 0) {
            text += i + 1 == sizes.size() ? " or " : ", ";
        }
        text += size(sizes[i].width, sizes[i].height);
    }
    return text;
}

std::string notAPictureText(std::string_view fileName) {
    return std::string(fileName) + " is neither a PNG nor a BMP picture";
}

std::optional<AddNumbers> addNumbers(LibraryKind kind, int pictureWidth) {
    const morvex::KindDescription& d = morvex::describe(kind);
    // Outside BATTLE/MISSION the width is ignored and the base is 0, so the number given is also
    // the number stored.
    if (kind != LibraryKind::Mission) {
        return AddNumbers{d.numberField,  d.numberName,   d.numbers.first,
                          d.numbers.last, d.numbers.step, 0};
    }
    const std::optional<PictureKind> picture = mission_pictures::kindByWidth(pictureWidth);
    if (!picture) {
        return std::nullopt;
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*picture);
    // Numbers start at 0 in each sub-kind and only the base differs, so the user's numbers overlap
    // between sub-kinds while the stored ids do not.
    return AddNumbers{d.numberField, k.numberName, 0, k.highestNumber(), 1, k.idBase};
}

// The one place where a kind is matched to its encoder. The two-byte kinds have no skipped pixels,
// so index0Background is not passed on for them.
morvex::Result<EncodedPicture> encodePicture(LibraryKind kind, const morvex::Bitmap8& picture,
                                             int number, bool index0Background) {
    switch (kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map:
            return encodeTwoByte(morvex::describe(kind), picture, number);
        case LibraryKind::Ship:
            return encodeShip(picture, number, index0Background);
        case LibraryKind::Mission:
            return encodeMission(picture, number, index0Background);
    }
    // Reached only by a value outside the listed kinds. As the switch has no default, a compiler
    // can warn when a new kind is left out.
    return morvex::Result<EncodedPicture>::failure("Unknown library kind");
}

morvex::WriteCheck numbersFree(LibraryKind kind, const std::string& libraryPath,
                               std::vector<std::pair<int, int>> numbers) {
    // The check runs later, inside the write, so it holds its own copies of the path and the
    // numbers and not references to the caller's.
    return [kind, libraryPath, numbers = std::move(numbers)](const morvex::LockedLibrary& library) {
        for (const auto& [number, stored] : numbers) {
            // Looks up the stored number but reports the one the user gave: for small mission
            // picture 5 it searches for 1005 and names 5. The first number in use ends the check,
            // and an empty list passes. The numbers are not compared with each other.
            if (findNumberUse(kind, library, stored)) {
                return morvex::Status::failure(usedInLibraryText(number, libraryPath));
            }
        }
        return morvex::Status::success();
    };
}

// The kind decides which half of each EncodedPicture is written, so all the pictures must have
// been encoded for this same kind; the other half would hold only defaults.
morvex::Status storePictures(LibraryKind kind, const std::string& libraryPath,
                             std::span<const EncodedPicture> pictures,
                             const std::string& shipTmpPath, const morvex::WriteCheck& check) {
    if (kind == LibraryKind::Ship) {
        std::vector<morvex::NewShipGroup> groups;
        groups.reserve(pictures.size());
        for (const EncodedPicture& p : pictures) {
            // Copied, not moved, because the span gives read-only access to the caller's pictures.
            groups.push_back(p.shipGroup);
        }
        // The only branch that uses shipTmpPath; for the other kinds it is ignored.
        return morvex::add_ship_groups(libraryPath, shipTmpPath, groups, check);
    }
    if (kind == LibraryKind::Mission) {
        // A library copied from a CD is read-only. When it cannot be made writable, the append
        // that follows fails and tells why.
        static_cast<void>(morvex::clear_read_only(libraryPath));
    }
    // Gathered in the caller's order and passed on in a single call, so the check runs for the
    // batch as a whole and not once a picture.
    std::vector<morvex::NewImage> images;
    images.reserve(pictures.size());
    for (const EncodedPicture& p : pictures) {
        images.push_back(p.image);
    }
    return morvex::append_images(libraryPath, images, check);
}

morvex::Status addPicture(LibraryKind kind, const std::string& libraryPath,
                          const morvex::Bitmap8& picture, int number,
                          const std::string& shipTmpPath, bool index0Background) {
    // Encoding comes first, so a picture the encoder refuses never leads to the library being
    // touched.
    morvex::Result<EncodedPicture> encoded = encodePicture(kind, picture, number, index0Background);
    if (!encoded) {
        return morvex::Status::failure(encoded.error());
    }
    // A second picture under a number the library holds would vanish in the game: checked on
    // the library as the write finds it under its lock.
    std::vector<std::pair<int, int>> numbers;
    // For a BATTLE/MISSION picture of an unknown width there would be no numbers and the check
    // would pass, but encodePicture() looks the width up the same way and has already refused it.
    if (const std::optional<AddNumbers> taken = addNumbers(kind, picture.width)) {
        numbers.emplace_back(number, taken->storedNumber(number));
    }
    // The span covers the one encoded picture without copying it. It stays valid because encoded
    // lives until this call returns.
    return storePictures(kind, libraryPath, std::span<const EncodedPicture>(&*encoded, 1),
                         shipTmpPath, numbersFree(kind, libraryPath, std::move(numbers)));
}

}  // namespace picture_rules
