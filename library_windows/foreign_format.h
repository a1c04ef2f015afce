// SPDX-License-Identifier: GPL-3.0-or-later
// Entries stored in another image format than their kind's own (a 32-bit or block-compressed
// picture in a SHIP library, a format-7 picture in a HULL library): the list shows them decoded
// by their own format, over black, with the format beside the number ("4700 (25C)").
//
// An entry of a format no decoder knows is listed with its format's number and no picture: it
// is never decoded as the kind's own. Entries of the kind's own format are none of this.
#pragma once

#include <optional>
#include <string>

#include "library/container/container.h"
#include "library/kinds/library_kinds.h"
#include "library/pixels/bitmap.h"

struct ForeignPicture {
    std::string label;            // "25C", "BC7", "7"; the image format's number if unknown
    morvex::ScreenImage picture;  // empty when the format is unknown or nothing decoded
};

// Nothing when the entry is of the kind's own format.
std::optional<ForeignPicture> foreignPicture(morvex::LibraryKind kind,
                                             const morvex::ImageEntry& entry);
