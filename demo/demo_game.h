// SPDX-License-Identifier: GPL-3.0-or-later
// A synthetic game folder, made entirely by this system's own code, for trying the programs
// and for tests: no file of the game itself is needed.
//
// The folder holds
// - "resdata.txt" (CRLF lines) naming, below "Resdata\", a HULL, a MAP, a SHIP and a
//   BATTLE/MISSION library written with kind codes 1 to 4, and a second SHIP library with kind
//   code 0 (recognised by its first group id, so it is listed read-only);
// - "strings.txt": a few lines, then the craft block: the "!KSPECXW!" line naming craft 1 and
//   a line "<n>:Craft name <n>" for each further craft, then a few more lines;
// - "xwingalliance.exe": a synthetic executable with "2.02" at the version mark whose HULL and
//   MAP number tables and ship slot table point at the generated pictures;
// - "Frontres\Sigilmarks\licon.bmp", an 8-bit icon sheet, and "shiplist.txt", one line a
//   craft in the game's form (name, category, "Flyable", "Known", "Skirmish", four more fields,
//   then the rectangle of the craft's icon drawn on that sheet);
// - "wineprefix", a Wine prefix whose system.reg names the executable (demo_wine_prefix.h).
//
// Read as the game reads it, the folder has nothing to complain of (morvex-cli check).
//
// The same call always writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/base/result.h"
#include "library/kinds/library_kinds.h"

namespace morvex::demo {

// The lines of resdata.txt, in order, relative to the game folder.
inline constexpr std::string_view kHullLibrary = "Resdata\\HULLDEMO.DAT";
inline constexpr std::string_view kMapLibrary = "Resdata\\MAPDEMO.DAT";
inline constexpr std::string_view kShipLibrary = "Resdata\\SHIPDEMO.DAT";
inline constexpr std::string_view kOldShipLibrary = "Resdata\\SHIPOLD.DAT";  // kind code 0
inline constexpr std::string_view kMissionLibrary = "Resdata\\MISSDEMO.DAT";

inline constexpr std::string_view kIconSheet = "Frontres\\Sigilmarks\\licon.bmp";
inline constexpr std::string_view kShipList = "shiplist.txt";

// HULL and MAP pictures hold the ids the game's own libraries hold, 100, 200, 300, ... with no
// gap (the game's 3D renderer shows the (id / 100)-th image of the group), so that a new
// picture's suggested id follows on: HULL (32 x 32) 100 to 4600, then 4700; MAP (16 x 16)
// 100 to 17400, then 17500.
inline constexpr std::uint16_t kHullMapIdStep = 100;
inline constexpr int kHullPictures = 46;
inline constexpr std::uint16_t kFirstHullId = 100;
inline constexpr int kMapPictures = 174;
inline constexpr std::uint16_t kFirstMapId = 100;
// SHIP pictures (180 x 180): groups from the first ship group on; the kind-0 library groups
// 100 further on.
inline constexpr int kShipPictures = 24;
inline constexpr std::uint16_t kFirstShipGroup = morvex::kFirstShipGroupId;
inline constexpr int kOldShipPictures = 12;
inline constexpr std::uint16_t kFirstOldShipGroup = 20101;
// BATTLE/MISSION pictures: battle 510 x 260 (ids 2000..), mission 260 x 260 (ids 1..),
// small mission 100 x 75 (ids 1000..).
inline constexpr int kBattlePictures = 8;
inline constexpr std::uint16_t kFirstBattleId = 2000;
inline constexpr int kMissionPictures = 12;
inline constexpr std::uint16_t kFirstMissionId = 1;
inline constexpr int kSmallMissionPictures = 12;
inline constexpr std::uint16_t kFirstSmallMissionId = 1000;

// The icon sheet: 8 x 4 icons of 64 x 64 on a 512 x 256 sheet, one ship list line each.
inline constexpr int kIconSheetWidth = 512;
inline constexpr int kIconSheetHeight = 256;
inline constexpr int kIconSize = 64;
inline constexpr int kIconColumns = 8;
inline constexpr int kIcons = 32;

// The enabled-image bytes written into the executable.
inline constexpr std::uint8_t kBattleByte = 3;
inline constexpr std::uint8_t kMissionByte = 5;
inline constexpr std::uint8_t kSmallMissionByte = 2;

// The executable's length: past the end of every table.
inline constexpr std::uint32_t kExecutableLength = 1769472;

// What the executable's tables say of a craft 1..218: its HULL image id (crafts 1..71; 0 for
// the others), its MAP image id and its ship slot (0: none). Every id names a picture of the
// demo's libraries.
std::uint16_t craft_hull_id(int craft);
std::uint16_t craft_map_id(int craft);
int craft_ship_slot(int craft);

// The name strings.txt gives a craft: "Craft name <n>".
std::string craft_name(int craft);

// Writes the demo game into `folder` (a native path; created with its subfolders when
// missing), replacing files of the same names. Fails with a message naming the file that
// could not be written.
Status write_demo_game(const std::string& folder);

}  // namespace morvex::demo
