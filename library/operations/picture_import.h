// SPDX-License-Identifier: GPL-3.0-or-later
// Import and Add, for the library windows and morvex-cli alike: which picture a kind takes and
// how it becomes an 8-bit bitmap, and the write of pictures under numbers the kind's rules take.
// Each caller words the outcome itself.
//
// An Add is: the pictures read and reduced, the numbers checked against the kind's rules and
// each other, every picture encoded (no file of the library touched yet); then one write that
// locks the library, reads its records once, checks on them that no number is held already
// (numbers_free, one pass for all the pictures), writes and unlocks (container.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/base/result.h"
#include "library/container/container.h"
#include "library/kinds/library_kinds.h"
#include "library/pixels/bitmap.h"

namespace morvex {

// ----- The pictures a kind takes -----

// The sizes Import takes (the kinds table): HULL 32 x 32, MAP 16 x 16, SHIP 180 x 180,
// BATTLE/MISSION 510 x 260, 260 x 260 and 100 x 75.
std::span<const PictureSize> import_sizes(LibraryKind kind);

// True when Import takes a picture of that size, whatever its depth: one of the sizes.
bool accepts_import(LibraryKind kind, int width, int height);

// The text shown under "Format error" for a picture of any other size (morvex-cli).
std::string_view import_error_text(LibraryKind kind);

// The library windows' refusal of a picture of another size, naming the file, its size and the
// kind's sizes: "craft.png is 40 x 40; a HULL picture is 32 x 32", "big.bmp is 300 x 200; a
// BATTLE/MISSION picture is 510 x 260, 260 x 260 or 100 x 75".
std::string import_size_refusal(LibraryKind kind, std::string_view file_name, int width,
                                int height);

// The library windows' refusal of a file that holds no picture Import reads:
// "notes.txt is neither a PNG nor a BMP picture".
std::string not_a_picture_text(std::string_view file_name);

// ----- The numbers a picture is stored under -----

// The numbers under which Add may store a picture of the given width (the range, whose accepts()
// tells), and what it stores.
struct AddNumbers : NumberRange {
    std::string_view stored;  // "image id" or "group id": the field the number goes to
    std::string_view what;    // what the number is called: "hull image id", "battle picture"...
    int id_base = 0;          // the stored number is the number + this

    int stored_number(int number) const { return number + id_base; }
};

// HULL, MAP and SHIP: the kind's number range (library_kinds.h): HULL and MAP image ids,
// multiples of 100; SHIP group ids, one a ship slot. BATTLE/MISSION, by the picture's width: battle
// pictures 0 to 99 (image ids 2000 to 2099), mission pictures 0 to 998 (image ids 1 to 999), small
// mission pictures 0 to 999 (image ids 1000 to 1999); each kind stays inside its own image ids.
// Nothing for a BATTLE/MISSION picture of another width.
std::optional<AddNumbers> add_numbers(LibraryKind kind, int picture_width);

// ----- Encoding and storing -----

// A picture as the kind stores it: image (HULL, MAP, BATTLE/MISSION) or ship_group (SHIP).
struct EncodedPicture {
    NewImage image;
    NewShipGroup ship_group;
};

// The kind's encoder, as add_picture runs it; no check of the number:
// - HULL, MAP: two-byte encoder at 32 x 32 or 16 x 16, format 24, group id 26000 or 14800 and
//   image id = number;
// - SHIP: row-run encoder at 180 x 180, a group of group id = number;
// - BATTLE/MISSION: row-run encoder at the picture's size, format 23, group id 15210 and image
//   id = number + the id base of the picture's kind.
// The row-run encoder skips the pixels of the top-left pixel's colour, or with index0_background
// those of palette index 0 (a picture whose transparent pixels took index 0). Fails when the
// picture fits no kind of the library or the encoder refuses it (a row that would need more
// than 255 ops).
Result<EncodedPicture> encode_picture(LibraryKind kind, const Bitmap8& picture, int number,
                                      bool index0_background);

// The write of encoded pictures, all at once: all of them or none. SHIP adds groups (the
// library's old bytes first copied to ship_tmp_path); BATTLE/MISSION makes the library file
// writable first; the others append images. The check runs on the library as the write reads
// it under its lock, before a byte is written.
Status store_pictures(LibraryKind kind, const std::string& library_path,
                      std::span<const EncodedPicture> pictures, const std::string& ship_tmp_path,
                      const WriteCheck& check = {});

// A check that refuses the write, "4700 is already used in HULL.DAT", when the library holds
// one of the stored numbers: pairs of (number as given, stored number).
WriteCheck numbers_free(LibraryKind kind, const std::string& library_path,
                        std::vector<std::pair<int, int>> numbers);

// ----- Import and Add -----

enum class ImportState {
    Accepted,    // one of the kind's sizes: picture holds it
    NotABitmap,  // the file could not be read as a picture (or reduced): error says why
    Refused,     // a picture of another size: "Format error" and the kind's text
};

struct ImportedBitmap {
    ImportState state = ImportState::NotABitmap;
    std::optional<Bitmap8> picture;  // Accepted only
    // Accepted, Refused: what the file holds (BMP: its depth; PNG: bit depth x channels).
    int bits_per_pixel = 0;
    int width = 0;
    int height = 0;
    std::string error;  // NotABitmap only
    // NotABitmap: the file was read and starts as neither a PNG nor a BMP file.
    bool not_a_picture = false;
    // Row-run kinds, any picture but an 8-bit BMP: index 0 marks the background, stored as
    // skips (an 8-bit BMP's background is the colour of its top-left pixel).
    bool index0_background = false;
};

struct ImportOptions {
    bool dither = false;  // dither when a picture of more colours is reduced
};

// One picture of several added at once.
struct PictureToAdd {
    Bitmap8 picture;
    bool index0_background = false;
    int number = 0;
};

// The picture at path (PNG or BMP of any depth), as Import of the kind takes or refuses it, by
// its size alone. An 8-bit BMP is taken as it is, palette and indices. Any other picture keeps
// its alpha (Bitmap8::alpha): its fully transparent pixels take index 0, whatever their
// colour, and the others are reduced to 255 colours from index 1 (taken exactly when the
// visible pixels have no more). For SHIP and BATTLE/MISSION index 0 is the background
// (index0_background): the fully transparent pixels, or in a picture without any, the pixels
// exactly equal to the top-left one, decided before the reduction.
ImportedBitmap read_import(LibraryKind kind, const std::string& path,
                           const ImportOptions& options = {});

// "4750 is no hull image id: it must be 0 to 65500 in steps of 100", or "N is no number" when
// the kind has no numbers for the picture (numbers empty).
std::string add_number_refusal(const std::optional<morvex::AddNumbers>& numbers, long long number);

// Add: the picture encoded (encode_picture) and stored in the library under the number. The
// range is the caller's to check: morvex-cli refuses what add_number_refusal() names, while
// the window adds the number its spin box suggests (HULL 4650 suggests 4750). Fails, the
// library unchanged, when another entry holds the number or the write fails. index0_background
// as read_import() gave it.
Status add_picture(LibraryKind kind, const std::string& library_path, const Bitmap8& picture,
                   int number, const std::string& ship_tmp_path, bool index0_background = false);

// Several pictures added in one write, in their order: all of them or, on any refusal or
// failure, none. Unlike add_picture, every number is checked first against the kind's rules
// (add_number_refusal's text) and against the others (stored numbers must differ: "4700 is given
// to more than one picture"); then every picture is encoded; then the one write checks them
// against the library it holds locked ("4700 is already used in HULL.DAT").
Status add_pictures(LibraryKind kind, const std::string& library_path,
                    const std::vector<PictureToAdd>& pictures, const std::string& ship_tmp_path);

}  // namespace morvex
