// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/kinds/mission_picture_kinds.h"

#include <algorithm>

#include "library/pixels/thumbnail.h"

namespace mission_pictures {

namespace {

// Sorts BATTLE/MISSION pictures into their kinds by image id, width, size or type letter, and
// converts image ids to picture numbers. The lookups walk one shared table and take the first
// match, while info() indexes it by the enum's value, so the table must stay in enum order.
// LargestNumbers has to be fed through note() before its results mean anything.
std::size_t slot(PictureKind kind) {
    return std::size_t(kind);
}

}  // namespace

const std::array<PictureKindInfo, 3>& picture_kinds() {
    return morvex::kMissionPictureKinds;
}

const PictureKindInfo& info(PictureKind kind) {
    return picture_kinds()[slot(kind)];
}

PictureKind kind_by_id(int image_id) {
    for (const PictureKindInfo& k : picture_kinds()) {
        if (image_id >= k.first_id && image_id <= k.last_id) {
            return k.kind;
        }
    }
    return PictureKind::Mission;
}

int listed_number(int image_id) {
    return image_id - info(kind_by_id(image_id)).id_base;
}

std::optional<PictureKind> kind_by_width(int width) {
    for (const PictureKindInfo& k : picture_kinds()) {
        if (k.width == width) {
            return k.kind;
        }
    }
    return std::nullopt;
}

std::optional<PictureKind> kind_by_size(int width, int height) {
    for (const PictureKindInfo& k : picture_kinds()) {
        if (k.width == width && k.height == height) {
            return k.kind;
        }
    }
    return std::nullopt;
}

std::optional<PictureKind> kind_by_type_letter(std::string_view type_text) {
    for (const PictureKindInfo& k : picture_kinds()) {
        // The empty test comes first because front() on an empty view is undefined. Case matters:
        // it separates "M" from "m".
        if (!type_text.empty() && type_text.front() == k.type_text.front()) {
            return k.kind;
        }
    }
    return std::nullopt;
}

bool accepts_number(PictureKind kind, int number) {
    return number >= 0 && number <= info(kind).highest_number();
}

void LargestNumbers::note(int image_id) {
    for (const PictureKindInfo& k : picture_kinds()) {
        if (image_id >= k.first_id && image_id <= k.last_id) {
            int& largest = largest_ids_[slot(k.kind)];
            largest = std::max(largest, image_id);
        }
    }
}

int LargestNumbers::number(PictureKind kind) const {
    return largest_ids_[slot(kind)] - info(kind).id_base;
}

int LargestNumbers::suggested(PictureKind kind) const {
    // With an id base of 1000, say, and nothing noted, number() gives -1000, and -999 is raised to
    // 0. If the largest is already the highest number, that same number comes back.
    return std::clamp(number(kind) + 1, 0, info(kind).highest_number());
}

morvex::ScreenImage list_icon_picture(const morvex::ScreenImage& decoded) {
    morvex::ScreenImage icon(kIconSide, kIconSide);
    const std::optional<PictureKind> kind = kind_by_width(decoded.width);
    if (!kind) {
        return icon;
    }
    const IconPlace& place = info(*kind).icon;
    const morvex::ScreenImage small = morvex::thumbnail(decoded, place.width, place.height);
    for (int y = 0; y < small.height; ++y) {
        // Row lengths can differ, so each row is copied separately: at place x 5, y 10, row 2
        // starts at 12 * 105 + 5 = 1265. Nothing is clipped, so the place must fit the square.
        std::copy_n(small.pixels.begin() + std::ptrdiff_t(y) * small.width, small.width,
                    icon.pixels.begin() + std::ptrdiff_t(place.y + y) * kIconSide + place.x);
    }
    return icon;
}

}  // namespace mission_pictures
