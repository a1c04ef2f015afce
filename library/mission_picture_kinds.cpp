// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/mission_picture_kinds.h"

#include <algorithm>

#include "library/thumbnail.h"

namespace mission_pictures {

namespace {

// Answers which kind a picture belongs to, what number it is listed under and what its list icon
// looks like, all from one constant table. Kinds are found by a linear walk over the table, their
// properties by direct index, which ties the table's order to the enum's values. LargestNumbers
// keeps raw image ids and takes the id base off when asked.
std::size_t slot(PictureKind kind) {
    return std::size_t(kind);
}

}  // namespace

const std::array<PictureKindInfo, 3>& pictureKinds() {
    return morvex::kMissionPictureKinds;
}

const PictureKindInfo& info(PictureKind kind) {
    return pictureKinds()[slot(kind)];
}

PictureKind kindById(int imageId) {
    for (const PictureKindInfo& k : pictureKinds()) {
        if (imageId >= k.firstId && imageId <= k.lastId) {
            return k.kind;
        }
    }
    // The list needs some kind for each entry, so an unowned id falls back here, where the other
    // lookups return nothing.
    return PictureKind::Mission;
}

int listedNumber(int imageId) {
    return imageId - info(kindById(imageId)).idBase;
}

std::optional<PictureKind> kindByWidth(int width) {
    for (const PictureKindInfo& k : pictureKinds()) {
        if (k.width == width) {
            return k.kind;
        }
    }
    return std::nullopt;
}

std::optional<PictureKind> kindBySize(int width, int height) {
    for (const PictureKindInfo& k : pictureKinds()) {
        if (k.width == width && k.height == height) {
            return k.kind;
        }
    }
    return std::nullopt;
}

std::optional<PictureKind> kindByTypeLetter(std::string_view typeText) {
    for (const PictureKindInfo& k : pictureKinds()) {
        if (!typeText.empty() && typeText.front() == k.typeText.front()) {
            return k.kind;
        }
    }
    return std::nullopt;
}

bool acceptsNumber(PictureKind kind, int number) {
    return number >= 0 && number <= info(kind).highestNumber();
}

void LargestNumbers::note(int imageId) {
    for (const PictureKindInfo& k : pictureKinds()) {
        if (imageId >= k.firstId && imageId <= k.lastId) {
            // Ids may come in any order, as the maximum is kept. An id outside the ranges changes
            // nothing.
            int& largest = largestIds_[slot(k.kind)];
            largest = std::max(largest, imageId);
        }
    }
}

int LargestNumbers::number(PictureKind kind) const {
    return largestIds_[slot(kind)] - info(kind).idBase;
}

int LargestNumbers::suggested(PictureKind kind) const {
    // The upper clamp can return a number already held, so a caller must still compare it with the
    // library.
    return std::clamp(number(kind) + 1, 0, info(kind).highestNumber());
}

morvex::ScreenImage listIconPicture(const morvex::ScreenImage& decoded) {
    morvex::ScreenImage icon(kIconSide, kIconSide);
    const std::optional<PictureKind> kind = kindByWidth(decoded.width);
    if (!kind) {
        return icon;
    }
    const IconPlace& place = info(*kind).icon;
    // The kind was chosen by width alone, so a decoded picture of any height gets this far and is
    // fitted to the kind's place.
    const morvex::ScreenImage small = morvex::thumbnail(decoded, place.width, place.height);
    for (int y = 0; y < small.height; ++y) {
        std::copy_n(small.pixels.begin() + std::ptrdiff_t(y) * small.width, small.width,
                    icon.pixels.begin() + std::ptrdiff_t(place.y + y) * kIconSide + place.x);
    }
    return icon;
}

}  // namespace mission_pictures
