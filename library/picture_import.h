// SPDX-License-Identifier: GPL-3.0-or-later
// Import and Add, for the library windows and morvex-cli alike: which picture a kind takes and
// how it becomes an 8-bit bitmap, and the write of pictures under numbers the kind's rules take.
// Each caller words the outcome itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library/bitmap.h"
#include "library/library_kind.h"
#include "library/picture_rules.h"
#include "library/result.h"

namespace morvex {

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
std::string add_number_refusal(const std::optional<picture_rules::AddNumbers>& numbers,
                               long long number);

// Add: the picture stored in the library under the number (picture_rules::addPicture). The
// range is the caller's to check: morvex-cli refuses what add_number_refusal() names, while
// the window adds the number its spin box suggests (HULL 4650 suggests 4750). Fails, the
// library unchanged, when another entry holds the number or the write fails. index0_background
// as read_import() gave it.
Status add_picture(LibraryKind kind, const std::string& library_path, const Bitmap8& picture,
                   int number, const std::string& ship_tmp_path, bool index0_background = false);

// Several pictures added in one write, in their order: all of them or, on any refusal or
// failure, none. Unlike add_picture, every number is checked first against the kind's rules
// (add_number_refusal's text), against the others (stored numbers must differ: "4700 is given
// to more than one picture") and against the library ("4700 is already used in HULL.DAT");
// then every picture is encoded; only then is the library written.
Status add_pictures(LibraryKind kind, const std::string& library_path,
                    const std::vector<PictureToAdd>& pictures, const std::string& ship_tmp_path);

}  // namespace morvex
