// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/foreign_format.h"

#include "library/container/entry_picture.h"
#include "library/container/pixel_format.h"

std::optional<ForeignPicture> foreignPicture(morvex::LibraryKind kind,
                                             const morvex::ImageEntry& entry) {
    // The format is judged from the record together with the number of pixel bytes.
    const morvex::PixelFormat format = morvex::pixel_format(entry.record, entry.pixels.size());
    if (format == morvex::own_format(kind)) {
        return std::nullopt;
    }
    ForeignPicture foreign{morvex::format_label(format, entry.record), {}};
    // An unknown format keeps its label but is not handed to the decoder.
    if (format == morvex::PixelFormat::Unknown) {
        return foreign;
    }
    const morvex::DecodedRgba decoded = morvex::decode_entry_rgba(entry);
    // When decoding gives no image, the picture stays empty and the label still tells the format.
    if (decoded.image.width > 0 && decoded.image.height > 0) {
        foreign.picture = morvex::screen_over(decoded.image);
    }
    return foreign;
}
