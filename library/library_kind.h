// The four library kinds and their codes in the file header.
#pragma once

#include <optional>
#include <string_view>

namespace morvex {

enum class LibraryKind { Hull = 1, Map = 2, Ship = 3, Mission = 4 };

constexpr int kind_code(LibraryKind k) {
    return static_cast<int>(k);
}

constexpr std::optional<LibraryKind> kind_from_code(int code) {
    if (code < 1 || code > 4) {
        return std::nullopt;
    }
    return static_cast<LibraryKind>(code);
}

// "hull", "map", "ship", "mission": the names the command line uses.
constexpr std::string_view kind_name(LibraryKind k) {
    switch (k) {
        case LibraryKind::Hull:
            return "hull";
        case LibraryKind::Map:
            return "map";
        case LibraryKind::Ship:
            return "ship";
        case LibraryKind::Mission:
            return "mission";
    }
    return "";
}

constexpr std::optional<LibraryKind> kind_from_name(std::string_view name) {
    for (LibraryKind k :
         {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship, LibraryKind::Mission}) {
        if (kind_name(k) == name) {
            return k;
        }
    }
    return std::nullopt;
}

}  // namespace morvex
