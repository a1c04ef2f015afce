/*
 * Reads a picture file into an import result, words the refusal of a bad number and hands pictures
 * to picture_rules for encoding and storing. read_import() reports its outcome in the result's
 * state, so a caller looks there before using the picture. Nothing here checks a number before
 * storing it; add_number_refusal() only builds the text.
 */
#include "library/picture_import.h"

#include <utility>

#include "library/bmp_file.h"

namespace morvex {

ImportedBitmap read_import(LibraryKind kind, const std::string& path, const ImportOptions&) {
    Result<BmpFile> file = read_bmp_file(path);
    ImportedBitmap imported;
    if (!file) {
        // The state keeps its initial NotABitmap and the sizes stay 0.
        imported.error = file.error();
        return imported;
    }
    // Filled in before the decision, so a refused picture can still be described by its size and
    // depth.
    imported.bits_per_pixel = file->bits_per_pixel;
    imported.width = file->width;
    imported.height = file->height;
    if (!file->bitmap ||
        !picture_rules::acceptsImport(kind, file->bits_per_pixel, file->width, file->height)) {
        imported.state = ImportState::Refused;
        return imported;
    }
    imported.state = ImportState::Accepted;
    imported.picture = std::move(*file->bitmap);
    return imported;
}

std::string add_number_refusal(const std::optional<picture_rules::AddNumbers>& numbers,
                               long long number) {
    std::string text = std::to_string(number) + " is no ";
    if (!numbers) {
        return text + "number";
    }
    text += std::string(numbers->what) + ": it must be " + std::to_string(numbers->first) + " to " +
            std::to_string(numbers->last);
    // A step of 1 goes unmentioned: 120 against 0 to 99 ends at "0 to 99".
    if (numbers->step != 1) {
        text += " in steps of " + std::to_string(numbers->step);
    }
    return text;
}

Status add_picture(LibraryKind kind, const std::string& library_path, const Bitmap8& picture,
                   int number, const std::string& ship_tmp_path) {
    return picture_rules::addPicture(kind, library_path, picture, number, ship_tmp_path);
}

// Placeholder: one write a picture until the single write lands.
Status add_pictures(LibraryKind kind, const std::string& library_path,
                    const std::vector<PictureToAdd>& pictures, const std::string& ship_tmp_path) {
    for (const PictureToAdd& p : pictures) {
        if (Status s = add_picture(kind, library_path, p.picture, p.number, ship_tmp_path); !s) {
            return s;
        }
    }
    return Status::success();
}

}  // namespace morvex
