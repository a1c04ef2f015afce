// The four items of the library-kind chooser and what each stands for.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "library/library_kind.h"

namespace shell {

struct KindChoice {
    int item;                   // 1 to 4, the chooser's result
    morvex::LibraryKind kind;   //
    const char* chooserText;    // the radio item
    const char* captionPrefix;  // the library window's caption before the file name
    int filterIndex;            // the kind's own filter in the library file dialogs (1-based)
};

inline constexpr std::array<KindChoice, 4> kKindChoices = {{
    {1, morvex::LibraryKind::Hull, "HULL library", "HULL (", 2},
    {2, morvex::LibraryKind::Map, "MAP library", "MAP (", 3},
    {3, morvex::LibraryKind::Ship, "SHIP library", "SHIP (", 4},
    {4, morvex::LibraryKind::Mission, "BATTLE/MISSION library", "MISSION (", 5},
}};

// The choice of a chooser item 1 to 4; nothing for 0 (cancelled) or any other number.
std::optional<KindChoice> kindChoice(int item);

// The library window's caption: the kind's prefix, the file name and ")".
QString libraryCaption(const KindChoice& choice, const QString& fileName);

}  // namespace shell
