/*
 * Holds the rules by which pictures leave and enter a library, chosen by library kind. For export,
 * decodeForExport turns an entry into a bitmap and exportName gives its file name. For import,
 * acceptsImport checks the format, addNumbers gives the range and wording of the number, and
 * addPicture refuses a number in use, then encodes and appends. Hull and Map share the two-byte
 * path and differ only in a row of constants, while Ship and Mission use row-run data. A Mission
 * library holds three sorts of picture, told apart by width. The functions keep no state between
 * calls.
 */
#include "library_windows/picture_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "library/file_io.h"
#include "library/record_side.h"
#include "library/row_run_codec.h"
#include "library/two_byte_codec.h"
#include "library_windows/hull_map_numbers.h"
#include "library_windows/mission_picture_kinds.h"
#include "library_windows/number_use.h"
#include "library_windows/ship_numbers.h"

namespace picture_rules {

namespace {

using mission_pictures::PictureKind;

// HULL and MAP side by side: every constant in which their pictures differ.
struct HullMapKind {
    std::string_view exportPrefix;
    std::uint16_t groupId;
    // Both width and height, as these pictures are square.
    int side;
    std::string_view what;
};

constexpr HullMapKind kHull{"Output\\hull_", morvex::kHullGroupId, 32, "hull image id"};
constexpr HullMapKind kMap{"Output\\map_", morvex::kMapGroupId, 16, "map image id"};

// Any kind but Map gets the Hull row, so callers must have ruled out Ship and Mission first, as
// the switches below do.
const HullMapKind& hullMap(LibraryKind kind) {
    return kind == LibraryKind::Map ? kMap : kHull;
}

constexpr std::string_view kShipExportPrefix = "Output\\ship_";
constexpr int kShipSide = 180;

// These tables have static storage, so the spans that importSizes returns stay valid. The Hull and
// Map sizes must agree with the side in kHull and kMap, which the encoder is given.
constexpr std::array<PictureSize, 1> kHullSizes{{{32, 32}}};
constexpr std::array<PictureSize, 1> kMapSizes{{{16, 16}}};
constexpr std::array<PictureSize, 1> kShipSizes{{{kShipSide, kShipSide}}};
// The three widths differ, which is what lets a width alone decide the kind.
constexpr std::array<PictureSize, 3> kMissionSizes{{{510, 260}, {260, 260}, {100, 75}}};

std::string decimal(int value) {
    return std::to_string(value);
}

std::string_view missionWhat(PictureKind kind) {
    switch (kind) {
        case PictureKind::Battle:
            return "battle picture number";
        case PictureKind::Mission:
            return "mission picture number";
        case PictureKind::SmallMission:
            return "small mission picture number";
    }
    return "";
}

// Encoding comes first, so a picture that cannot be encoded leaves the library file untouched.
morvex::Status addHullMap(LibraryKind kind, const std::string& libraryPath,
                          const morvex::Bitmap8& picture, int number) {
    const HullMapKind& k = hullMap(kind);
    auto encoded = morvex::encode_two_byte(picture, k.side, k.side);
    if (!encoded) {
        return morvex::Status::failure(encoded.error());
    }
    morvex::NewImage image;
    image.image_format = morvex::kFormatTwoByte;
    image.width = std::uint16_t(k.side);
    image.height = std::uint16_t(k.side);
    image.group_id = k.groupId;
    // The cast keeps only 16 bits (65536 would turn into 0), so number must already lie within the
    // range that addNumbers gives.
    image.image_id = std::uint16_t(number);
    image.palette = std::move(encoded->palette);
    image.pixels = std::move(encoded->pixels);
    return morvex::append_image(libraryPath, image);
}

// Here the number becomes the group id, not an image id as in the other kinds.
morvex::Status addShip(const std::string& libraryPath, const morvex::Bitmap8& picture, int number,
                       const std::string& shipTmpPath) {
    auto encoded = morvex::encode_row_run(picture, kShipSide, kShipSide);
    if (!encoded) {
        return morvex::Status::failure(encoded.error());
    }
    return morvex::add_ship_group(libraryPath, shipTmpPath, std::uint16_t(number), encoded->palette,
                                  encoded->pixels);
}

morvex::Status addMission(const std::string& libraryPath, const morvex::Bitmap8& picture,
                          int number) {
    const std::optional<PictureKind> kind = mission_pictures::kindByWidth(picture.width);
    if (!kind) {
        return morvex::Status::failure("The imported picture is of no kind this library holds");
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*kind);
    // The size comes from the kind, which was found by width alone. Encoding also precedes the
    // change to the file's read-only attribute, so a failure here leaves the file as it was.
    auto encoded = morvex::encode_row_run(picture, k.width, k.height);
    if (!encoded) {
        return morvex::Status::failure(encoded.error());
    }
    // A library copied from a CD is read-only. When it cannot be made writable, the append
    // that follows fails and tells why.
    static_cast<void>(morvex::clear_read_only(libraryPath));
    morvex::NewImage image;
    image.image_format = morvex::kFormatRowRun;
    image.width = std::uint16_t(k.width);
    image.height = std::uint16_t(k.height);
    image.group_id = morvex::kMissionGroupId;
    // The number counts within its kind; adding the base gives the id stored in the library.
    // exportName subtracts the same base again.
    image.image_id = std::uint16_t(number + k.idBase);
    image.palette = std::move(encoded->palette);
    image.pixels = std::move(encoded->pixels);
    return morvex::append_image(libraryPath, image);
}

}  // namespace

ExportDecoder exportDecoder(LibraryKind kind) {
    return kind == LibraryKind::Hull || kind == LibraryKind::Map ? ExportDecoder::TwoByteGreyLevel
                                                                 : ExportDecoder::RowRun;
}

// Returns nothing when the data does not decode. The two decoders report this differently: the
// two-byte one by a width of 0, the row-run one by its complete flag, so a picture decoded only in
// part is dropped as well.
std::optional<morvex::Bitmap8> decodeForExport(LibraryKind kind, morvex::ImageEntry& entry) {
    const int width = morvex::record_side(entry.record.block_width);
    const int height = morvex::record_side(entry.record.block_height);
    if (exportDecoder(kind) == ExportDecoder::TwoByteGreyLevel) {
        morvex::Decoded8 decoded = morvex::decode_two_byte_export(
            width, height, morvex::ColourFunction::GreyLevel, entry.pixels, entry.palette);
        if (decoded.image.width == 0) {
            return std::nullopt;
        }
        // The explicit move is needed because image is a member of a local, which a plain return
        // would copy.
        return std::move(decoded.image);
    }
    morvex::Decoded8 decoded =
        morvex::decode_row_run_export(width, height, entry.pixels, entry.palette);
    if (!decoded.complete) {
        return std::nullopt;
    }
    return std::move(decoded.image);
}

// Group 5 with image 12 in a Hull library gives Output\hull_5_12.bmp, and group 20 in a Ship
// library gives Output\ship_20.bmp. A Mission name uses the picture number, and there is no name
// when the width fits no kind.
std::optional<std::string> exportName(LibraryKind kind, const morvex::ImageRecord& record) {
    const int groupId = record.group_id;
    const int imageId = record.image_id;
    switch (kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map:
            return std::string(hullMap(kind).exportPrefix) + decimal(groupId) + "_" +
                   decimal(imageId) + ".bmp";
        case LibraryKind::Ship:
            return std::string(kShipExportPrefix) + decimal(groupId) + ".bmp";
        // Leaves the switch for the code below, which first has to find the picture's kind.
        case LibraryKind::Mission:
            break;
    }
    const std::optional<PictureKind> picture =
        mission_pictures::kindByWidth(morvex::record_side(record.block_width));
    if (!picture) {
        return std::nullopt;
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*picture);
    return std::string(k.exportPrefix) + decimal(imageId - k.idBase) + ".bmp";
}

std::span<const PictureSize> importSizes(LibraryKind kind) {
    switch (kind) {
        case LibraryKind::Hull:
            return kHullSizes;
        case LibraryKind::Map:
            return kMapSizes;
        case LibraryKind::Ship:
            return kShipSizes;
        case LibraryKind::Mission:
            return kMissionSizes;
    }
    // An empty span makes acceptsImport refuse every size.
    return {};
}

bool acceptsImport(LibraryKind kind, int bitsPerPixel, int width, int height) {
    const std::span<const PictureSize> sizes = importSizes(kind);
    // Width and height must match the same entry: 510 x 75 is refused although both values occur
    // in the Mission table.
    return bitsPerPixel == 8 && std::any_of(sizes.begin(), sizes.end(), [&](PictureSize s) {
               return s.width == width && s.height == height;
           });
}

// The sizes are written out in these texts, so a change to the size tables has to be made here
// too.
std::string_view importErrorText(LibraryKind kind) {
    switch (kind) {
        case LibraryKind::Hull:
            return "Must be a valid 32 x 32 x 256 BMP";
        case LibraryKind::Map:
            return "Must be a valid 16 x 16 x 256 BMP";
        case LibraryKind::Ship:
            return "Must be a valid 180 x 180 x 256 BMP";
        case LibraryKind::Mission:
            return "Need a 510x260 or 260x260 or 100x75 BMP";
    }
    return "";
}

// The width matters only for Mission, where it picks the kind and with it the highest number and
// the id base. The last value is that base, 0 for the other kinds, whose numbers are stored as
// they are.
std::optional<AddNumbers> addNumbers(LibraryKind kind, int pictureWidth) {
    switch (kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map:
            return AddNumbers{"image id",           hullMap(kind).what, 0,
                              hull_map::kHighestId, hull_map::kIdStep,  0};
        case LibraryKind::Ship:
            return AddNumbers{
                "group id", "ship group id", ship_numbers::kFirst, ship_numbers::kLast, 1, 0};
        case LibraryKind::Mission:
            break;
    }
    const std::optional<PictureKind> picture = mission_pictures::kindByWidth(pictureWidth);
    if (!picture) {
        return std::nullopt;
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*picture);
    return AddNumbers{"image id", missionWhat(*picture), 0, k.highestNumber(), 1, k.idBase};
}

// The check for a number in use compares the stored number and runs before anything is written. A
// Mission picture whose width fits no kind has no numbers to check and is refused by addMission
// instead. Only Ship uses shipTmpPath.
morvex::Status addPicture(LibraryKind kind, const std::string& libraryPath,
                          const morvex::Bitmap8& picture, int number,
                          const std::string& shipTmpPath) {
    // A second picture under a number the library holds would vanish in the game.
    if (const std::optional<AddNumbers> numbers = addNumbers(kind, picture.width);
        numbers && findNumberUse(kind, libraryPath, numbers->storedNumber(number))) {
        // Names the number as the user entered it, without the id base.
        return morvex::Status::failure(usedInLibraryText(number, libraryPath));
    }
    switch (kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map:
            return addHullMap(kind, libraryPath, picture, number);
        case LibraryKind::Ship:
            return addShip(libraryPath, picture, number, shipTmpPath);
        case LibraryKind::Mission:
            return addMission(libraryPath, picture, number);
    }
    return morvex::Status::failure("Unknown library kind");
}

}  // namespace picture_rules
