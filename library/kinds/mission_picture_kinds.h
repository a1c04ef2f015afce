// SPDX-License-Identifier: GPL-3.0-or-later
// The three kinds of picture that a BATTLE/MISSION library holds, and how each operation of
// the window tells them apart.
//
// A picture is stored under image id = picture number + its kind's id base; the window shows
// picture numbers. Each kind owns a range of image ids, and every number the window writes
// keeps the picture inside its own range (a mission picture never reaches 1000, a battle
// picture never 2100), so the list, Export and the game keep telling the kind apart.
//
// Which property decides the kind differs by operation, and the window keeps to it:
//   the list's number and type text   kind_by_id()          by the image id
//   the list icon, Export and Add     kind_by_width()       by the picture's width
//   Import                            kind_by_size()        by the bitmap's size
//   renaming an entry                 kind_by_type_letter()  by the type text's first letter
//
// Plain C++: no window code.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "library/kinds/library_kinds.h"
#include "library/pixels/bitmap.h"

namespace mission_pictures {

// The descriptions are the second table of library_kinds.h.
using PictureKind = morvex::MissionPictureKind;
using IconPlace = morvex::IconPlace;
using PictureKindInfo = morvex::MissionPictureDescription;

// The list icon is a square of this side; what the thumbnail leaves free is black.
inline constexpr int kIconSide = 105;

// Battle, mission and small mission picture, in that order.
const std::array<PictureKindInfo, 3>& picture_kinds();
const PictureKindInfo& info(PictureKind kind);

// The list's number and type text: by the image id. Ids owned by no kind (0, 2100 and above)
// are listed as mission pictures.
PictureKind kind_by_id(int image_id);
// The picture number that the list shows for an image id (it may be -1 or above 999).
int listed_number(int image_id);

// The list icon, Export and Add: by the picture's width (510, 260 or 100).
std::optional<PictureKind> kind_by_width(int width);

// Import: by the bitmap's size (510 x 260, 260 x 260 or 100 x 75).
std::optional<PictureKind> kind_by_size(int width, int height);

// Renaming: by the first letter of the entry's type text ("B", "M" or "m").
std::optional<PictureKind> kind_by_type_letter(std::string_view type_text);

// A number typed over a caption or set for Add: 0 up to the kind's highest number.
bool accepts_number(PictureKind kind, int number);

// The largest picture number of each kind that a Refresh met.
class LargestNumbers {
  public:
    // Counts an image id when one of the kinds owns it.
    void note(int image_id);
    // The largest number of the kind; minus the kind's id base when it has no picture.
    int number(PictureKind kind) const;
    // The number Import suggests: one more than the largest, within 0 and the highest number.
    int suggested(PictureKind kind) const;

  private:
    std::array<int, 3> largest_ids_{};  // 0: no picture of the kind yet
};

// The 105 x 105 list icon of a decoded picture: black, with the picture's thumbnail at its
// kind's place. A picture of none of the three widths leaves the icon black.
morvex::ScreenImage list_icon_picture(const morvex::ScreenImage& decoded);

}  // namespace mission_pictures
