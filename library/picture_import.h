// Import BMP and Add, for the library windows and morvex-cli alike: which bitmap a kind takes,
// and the write of a picture under a number the kind's rules take. Each caller words the
// outcome itself.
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
    Accepted,    // 8 bits a pixel and one of the kind's sizes: picture holds it
    NotABitmap,  // the file could not be read as a BMP file: error says why
    Refused,     // a bitmap of another depth or size: "Format error" and the kind's text
};

struct ImportedBitmap {
    ImportState state = ImportState::NotABitmap;
    std::optional<Bitmap8> picture;  // Accepted only
    int bits_per_pixel = 0;          // Accepted, Refused: what the file holds
    int width = 0;
    int height = 0;
    std::string error;  // NotABitmap only
    // Row-run kinds: index 0 marks the fully transparent pixels of the file, stored as skips
    // (otherwise the colour of the top-left pixel is the background, as for 8-bit bitmaps).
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

// The bitmap at path, as Import BMP of the kind takes or refuses it.
ImportedBitmap read_import(LibraryKind kind, const std::string& path,
                           const ImportOptions& options = {});

// "4750 is no hull image id: it must be 0 to 65500 in steps of 100", or "N is no number" when
// the kind has no numbers for the picture (numbers empty).
std::string add_number_refusal(const std::optional<picture_rules::AddNumbers>& numbers,
                               long long number);

// Add: the picture stored in the library under the number (picture_rules::addPicture). The
// range is the caller's to check: morvex-cli refuses what add_number_refusal() names, while
// the window adds the number its spin box suggests (HULL 4650 suggests 4750). Fails, the
// library unchanged, when another entry holds the number or the write fails.
Status add_picture(LibraryKind kind, const std::string& library_path, const Bitmap8& picture,
                   int number, const std::string& ship_tmp_path);

// Several pictures added in one write: all of them or, on any failure, none.
Status add_pictures(LibraryKind kind, const std::string& library_path,
                    const std::vector<PictureToAdd>& pictures, const std::string& ship_tmp_path);

}  // namespace morvex
