// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/kind_choices.h"

namespace shell {

// Looks a chooser result up in the constant table by item number, and builds a library window's
// caption from the entry it is given.
std::optional<KindChoice> kindChoice(int item) {
    for (const KindChoice& choice : kKindChoices) {
        if (choice.item == item) {
            return choice;
        }
    }
    return std::nullopt;
}

QString libraryCaption(const KindChoice& choice, const QString& fileName) {
    return QString::fromLatin1(choice.captionPrefix) + fileName + QLatin1Char(')');
}

}  // namespace shell
