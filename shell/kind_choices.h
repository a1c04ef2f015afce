// SPDX-License-Identifier: GPL-3.0-or-later
// The four items of the library-kind chooser and what each stands for.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <optional>

#include "library/kinds/library_kinds.h"

namespace shell {

struct KindChoice {
    int item;                   // 1 to 4, the chooser's result
    morvex::LibraryKind kind;   //
    const char* chooserText;    // the radio item
    const char* captionPrefix;  // the library window's caption before the file name
    int filterIndex;            // the kind's own filter in the library file dialogs (1-based)
};

// The kinds table (library/kinds/library_kinds.h) in its order: item n is the kind of code n, and
// its filter follows "All DAT".
constexpr std::array<KindChoice, 4> makeKindChoices() {
    std::array<KindChoice, 4> choices{};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const morvex::KindDescription& d = morvex::kLibraryKinds[i];
        choices[i] = {d.code, d.kind, d.chooser_text.data(), d.caption_prefix.data(), int(i) + 2};
    }
    return choices;
}

inline constexpr std::array<KindChoice, 4> kKindChoices = makeKindChoices();

// The choice of a chooser item 1 to 4; nothing for 0 (cancelled) or any other number.
std::optional<KindChoice> kindChoice(int item);

// The library window's caption: the kind's prefix, the file name and ")".
QString libraryCaption(const KindChoice& choice, const QString& fileName);

}  // namespace shell
