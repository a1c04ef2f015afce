// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder/folder_names.h"

#include <cctype>
#include <charconv>

#include "library/operations/picture_export.h"

namespace morvex {
namespace {

// Gives pictures their file names and reads the numbers back out of them. picture_file_name takes
// the name export_name offers for the library's kind, swaps the ending and reads it back with
// picture_from_name; if the numbers differ it falls back to the plain "group/id.png" form, which
// works for every kind and for none. The two directions must therefore change together.
// folded_name stands apart and serves comparisons of names.
std::string generic_name(const ImageRecord& record) {
    return std::to_string(record.group_id) + "/" + std::to_string(record.image_id) + ".png";
}

// A decimal number of at most 5 digits up to 65535, no sign, no leading zero.
std::optional<std::uint16_t> number_of(std::string_view text) {
    // Refusing leading zeros gives each number one spelling: "0" passes, "007" does not. Five
    // digits can still exceed 16 bits, so 65536 is caught by the value test below.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that is no digit; comparing end with the
    // text's end is what refuses "12a".
    if (error != std::errc() || end != text.data() + text.size() || value > 65535) {
        return std::nullopt;
    }
    return std::uint16_t(value);
}

// Shortens text only on a match, so after false the caller still has the whole name.
bool take_prefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

std::string picture_file_name(std::optional<LibraryKind> kind, const ImageRecord& record) {
    if (!kind) {
        return generic_name(record);
    }
    const std::optional<std::string> name = export_name(*kind, record);
    if (!name) {
        return generic_name(record);
    }
    std::string_view base = *name;
    if (base.size() > 4 && base.substr(base.size() - 4) == ".bmp") {
        base.remove_suffix(4);
    }
    std::string out = std::string(base) + ".png";
    // A name that does not give its numbers back (a SHIP picture of image id 2, a mission picture
    // below its kind's ids) would lose them: such a picture takes the plain name.
    const std::optional<NamedPicture> back = picture_from_name(kind, out);
    // A SHIP picture of id 2 would be read back as id 1, so it is stored as "group/2.png" instead.
    if (!back || back->group_id != record.group_id || back->image_id != record.image_id) {
        return generic_name(record);
    }
    return out;
}

std::optional<NamedPicture> picture_from_name(std::optional<LibraryKind> kind,
                                              std::string_view name) {
    // The size test guards the subtraction against wrapping and refuses a bare ".png". The ending
    // is matched in lowercase only.
    if (name.size() < 5 || name.substr(name.size() - 4) != ".png") {
        return std::nullopt;
    }
    name.remove_suffix(4);
    NamedPicture out;
    // Tried before the kind is looked at, since the plain form belongs to all kinds. Such a name
    // tells no size, so width and height keep their defaults. A second slash fails in number_of.
    if (const auto slash = name.find('/'); slash != std::string_view::npos) {
        const auto group = number_of(name.substr(0, slash));
        const auto id = number_of(name.substr(slash + 1));
        if (!group || !id) {
            return std::nullopt;
        }
        out.group_id = *group;
        out.image_id = *id;
        return out;
    }
    if (!kind) {
        return std::nullopt;
    }
    const KindDescription& d = describe(*kind);
    switch (*kind) {
        case LibraryKind::Hull:
        case LibraryKind::Map: {
            const std::string prefix = *kind == LibraryKind::Hull ? "hull_" : "map_";
            if (!take_prefix(name, prefix)) {
                return std::nullopt;
            }
            // "hull_20001_5.png" splits into group 20001 and id 5; a further underscore stays in
            // the second part and is refused there.
            const auto underscore = name.find('_');
            if (underscore == std::string_view::npos) {
                return std::nullopt;
            }
            const auto group = number_of(name.substr(0, underscore));
            const auto id = number_of(name.substr(underscore + 1));
            if (!group || !id) {
                return std::nullopt;
            }
            out.group_id = *group;
            out.image_id = *id;
            out.width = d.sizes[0].width;
            out.height = d.sizes[0].height;
            return out;
        }
        case LibraryKind::Ship: {
            if (!take_prefix(name, "ship_")) {
                return std::nullopt;
            }
            const auto group = number_of(name);
            if (!group) {
                return std::nullopt;
            }
            out.group_id = *group;
            // The name holds the group alone, so the id is fixed at 1.
            out.image_id = 1;
            out.width = d.sizes[0].width;
            out.height = d.sizes[0].height;
            return out;
        }
        case LibraryKind::Mission:
            // sMISSION_ before MISSION_: neither prefix begins the other.
            for (const MissionPictureDescription& m : kMissionPictureKinds) {
                std::string_view rest = name;
                // The pattern's text before its number: "BATTLE_", "MISSION_", "sMISSION_".
                std::string_view prefix = m.export_pattern;
                prefix = prefix.substr(0, prefix.find('{'));
                if (!take_prefix(rest, prefix)) {
                    continue;
                }
                // A matching prefix settles the kind of picture: a bad number ends the search
                // instead of trying the next kind. The id is the number plus the kind's base, so a
                // base of 100 would make number 7 id 107, and the sum must fit 16 bits before the
                // cast.
                const auto number = number_of(rest);
                if (!number || int(*number) + m.id_base > 65535) {
                    return std::nullopt;
                }
                out.group_id = d.group_id;
                out.image_id = std::uint16_t(*number + m.id_base);
                out.width = m.width;
                out.height = m.height;
                return out;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

// For comparing names, not for storing them. The cast is required because std::tolower is
// undefined for negative values, which a signed char can hold.
std::string folded_name(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace morvex
