// SPDX-License-Identifier: GPL-3.0-or-later
// The four library kinds, their codes in the file header and their names on the command line,
// as the kinds table (library_kinds.h) gives them.
#pragma once

#include <optional>
#include <string_view>

#include "library/library_kinds.h"

namespace morvex {

constexpr int kind_code(LibraryKind k) {
    return describe(k).code;
}

constexpr std::optional<LibraryKind> kind_from_code(int code) {
    for (const KindDescription& d : kLibraryKinds) {
        if (d.code == code) {
            return d.kind;
        }
    }
    return std::nullopt;
}

// "hull", "map", "ship", "mission": the names the command line uses.
constexpr std::string_view kind_name(LibraryKind k) {
    return describe(k).cliName;
}

constexpr std::optional<LibraryKind> kind_from_name(std::string_view name) {
    for (const KindDescription& d : kLibraryKinds) {
        if (d.cliName == name) {
            return d.kind;
        }
    }
    return std::nullopt;
}

}  // namespace morvex
