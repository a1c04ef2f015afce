// SPDX-License-Identifier: GPL-3.0-or-later
// What Export BMP, Import BMP and Add do with the pictures of each library kind: the same for
// the library windows and for morvex-cli.
//
//   Export   the decoder (an entry of the kind's own format: HULL and MAP two-byte export
//            decoder with the grey level, SHIP and BATTLE/MISSION row-run export decoder, kept
//            only when it decodes in full; any other format by its own decoder) and the file
//            name below the program folder ("Output\hull_26000_4700.bmp");
//   Import   the picture sizes taken (one of the kind's sizes) and the "Format error" text
//            of any other;
//   Add      the numbers a picture may be stored under, and the write itself (the kind's
//            encoder, then append image or add ship group).
//
// Plain C++: no window code. Failures come back as morvex::Status with a message for the user.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/bitmap.h"
#include "library/container.h"
#include "library/dat_records.h"
#include "library/library_kind.h"
#include "library/library_kinds.h"
#include "library/result.h"
#include "library/rgba_image.h"

namespace picture_rules {

using morvex::LibraryKind;

// ----- Export -----

// The folder below the program folder that exports go to (created as "OutPut"; names are
// matched without regard to case).
inline constexpr std::string_view kOutputFolder = "Output\\";

enum class ExportDecoder {
    TwoByteGreyLevel,  // HULL and MAP: always gives a picture
    RowRun,            // SHIP and BATTLE/MISSION: a picture only when all rows decode
};

ExportDecoder exportDecoder(LibraryKind kind);

// The entry decoded for Export BMP into an 8-bit bitmap with a 256-entry palette, by the
// entry's format (pixel_format.h):
// - the kind's own format: the kind's export decoder (the entry's palette is extended in
//   place), exactly as the kind has always exported;
// - 7: its palette indices, skipped pixels taking index 0;
// - 25, 25C, BC3, BC5, BC7, and 23 or 24 in a library of the other kind: its RGBA picture
//   drawn over black and reduced to 256 colours without dithering (quantize.h).
// Fails, the message telling why in words that follow "did not decode: ", when the size is
// none a picture can have, the format is unknown (never decoded as the kind's own), the data is
// shorter than the blocks or pixels of the picture's size take (BC3, BC5, BC7, 25: refused
// before anything is decoded), or the data does not describe the whole picture (row-run data
// that does not end after exactly its height in rows; two-byte data always gives a picture).
morvex::Result<morvex::Bitmap8> decodeForExport(LibraryKind kind, morvex::ImageEntry& entry);

// The entry decoded for Export PNG: its RGBA picture with the alpha the game uses
// (entry_picture.h). Fails as decodeForExport does.
morvex::Result<morvex::RgbaImage> decodeRgbaForExport(const morvex::ImageEntry& entry);

// The export file name below the program folder, Windows style: "Output\hull_" + group id +
// "_" + image id + ".bmp" (MAP "Output\map_"), "Output\ship_" + group id + ".bmp", and for
// BATTLE/MISSION by the record's width "Output\BATTLE_", "Output\MISSION_" or
// "Output\sMISSION_" + picture number + ".bmp". Nothing for a BATTLE/MISSION picture whose
// width is none of 510, 260 and 100: such a picture is not saved.
std::optional<std::string> exportName(LibraryKind kind, const morvex::ImageRecord& record);

// ----- Import -----

using PictureSize = morvex::PictureSize;

// The sizes Import takes (the kinds table): HULL 32 x 32, MAP 16 x 16, SHIP 180 x 180,
// BATTLE/MISSION 510 x 260, 260 x 260 and 100 x 75.
std::span<const PictureSize> importSizes(LibraryKind kind);

// True when Import takes a picture of that size, whatever its depth: one of the sizes.
bool acceptsImport(LibraryKind kind, int width, int height);

// The text shown under "Format error" for a picture of any other size (morvex-cli).
std::string_view importErrorText(LibraryKind kind);

// The library windows' refusal of a picture of another size, naming the file, its size and the
// kind's sizes: "craft.png is 40 x 40; a HULL picture is 32 x 32", "big.bmp is 300 x 200; a
// BATTLE/MISSION picture is 510 x 260, 260 x 260 or 100 x 75".
std::string importSizeRefusal(LibraryKind kind, std::string_view fileName, int width, int height);

// The library windows' refusal of a file that holds no picture Import reads:
// "notes.txt is neither a PNG nor a BMP picture".
std::string notAPictureText(std::string_view fileName);

// ----- Add -----

// The numbers under which Add may store a picture of the given width, and what it stores.
struct AddNumbers {
    std::string_view stored;  // "image id" or "group id": the field the number goes to
    std::string_view what;    // what the number is called: "hull image id", "battle picture"...
    int first = 0;            // the numbers taken: first, first + step, ..., up to last
    int last = 0;
    int step = 1;
    int idBase = 0;  // the stored number is the number + this

    bool accepts(int number) const {
        return number >= first && number <= last && (number - first) % step == 0;
    }
    int storedNumber(int number) const { return number + idBase; }
};

// HULL, MAP and SHIP: the kind's number range (library_kinds.h): HULL and MAP image ids,
// multiples of 100; SHIP group ids, one a ship slot. BATTLE/MISSION, by the picture's width: battle
// pictures 0 to 99 (image ids 2000 to 2099), mission pictures 0 to 998 (image ids 1 to 999), small
// mission pictures 0 to 999 (image ids 1000 to 1999); each kind stays inside its own image ids.
// Nothing for a BATTLE/MISSION picture of another width.
std::optional<AddNumbers> addNumbers(LibraryKind kind, int pictureWidth);

// Encodes the imported picture with the kind's encoder and stores it in the library under the
// number (converted to the stored id as addNumbers() says; the caller checks the range):
// - HULL, MAP: two-byte encoder at 32 x 32 or 16 x 16, then append image with format 24,
//   group id 26000 or 14800 and image id = number;
// - SHIP: row-run encoder at 180 x 180, then add ship group with group id = number, the
//   library's old bytes first copied to shipTmpPath;
// - BATTLE/MISSION: row-run encoder at the picture's size, the library file made writable,
//   then append image with format 23, group id 15210 and image id = number + the id base.
// The row-run encoder skips the pixels of the top-left pixel's colour, or with index0Background
// those of palette index 0 (a picture whose transparent pixels took index 0).
// Fails, the library unchanged, when another entry of the library already holds the number
// ("4700 is already used in HULLDEMO.DAT", number_use.h), the picture does not fit the kind,
// the encoder refuses it (a row that would need more than 255 ops) or the library cannot be
// written.
morvex::Status addPicture(LibraryKind kind, const std::string& libraryPath,
                          const morvex::Bitmap8& picture, int number,
                          const std::string& shipTmpPath, bool index0Background = false);

// The two halves of addPicture, for several pictures stored in one write.
// A picture as the kind stores it: image (HULL, MAP, BATTLE/MISSION) or shipGroup (SHIP).
struct EncodedPicture {
    morvex::NewImage image;
    morvex::NewShipGroup shipGroup;
};

// The kind's encoder, as addPicture runs it; no check of the number.
morvex::Result<EncodedPicture> encodePicture(LibraryKind kind, const morvex::Bitmap8& picture,
                                             int number, bool index0Background);

// The write of addPicture for every picture at once: all of them or none. The check runs on
// the library as the write reads it under its lock, before a byte is written.
morvex::Status storePictures(LibraryKind kind, const std::string& libraryPath,
                             std::span<const EncodedPicture> pictures,
                             const std::string& shipTmpPath, const morvex::WriteCheck& check = {});

// A check that refuses the write, "4700 is already used in HULL.DAT", when the library holds
// one of the stored numbers: pairs of (number as given, stored number).
morvex::WriteCheck numbersFree(LibraryKind kind, const std::string& libraryPath,
                               std::vector<std::pair<int, int>> numbers);

}  // namespace picture_rules
