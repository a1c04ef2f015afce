// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder/folder_manifest.h"

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "library/folder/folder_names.h"
#include "library/pixels/decoded_image.h"

namespace morvex {
namespace {

// Turns a manifest into TOML text and back, with toml++ doing the formatting and parsing. Reading
// is a chain of checks that ends at the first refusal: a scan of the raw text, the parse, then the
// top keys, the header, the groups and the entries. Each of those tables is read through a Fields
// object, whose error is looked at once its values have been fetched. The optional image record
// fields run through one table of names and member pointers, shared by lookup, setter and reader.
// Writing applies none of the reader's checks.
constexpr std::int64_t kFolderFormat = 1;
// Counted in bytes. The refusal in unsafe_path_reason spells the number out, so the two must
// change together.
constexpr std::size_t kMostPathBytes = 255;

// One field an entry line may set, tied to its member by pointer. A row sets exactly one of dword
// and word; the lookups test dword first and follow word when it is null, so a row with neither
// would dereference a null member pointer.
struct RecordField {
    std::string_view name;
    std::uint32_t ImageRecord::*dword;
    std::uint16_t ImageRecord::*word;
};

// clang-format off
const std::vector<RecordField>& record_fields() {
    // The order of the rows matters: it is the order of image_record_field_names and so of the
    // fields read_manifest collects. A field added here can be read, set and listed without
    // further code.
    static const std::vector<RecordField> fields = {
        {"reserved0", &ImageRecord::reserved_dword0, nullptr},
        {"block_length", &ImageRecord::block_length, nullptr},
        {"block_length_again", &ImageRecord::block_length_again, nullptr},
        {"palette_offset", &ImageRecord::palette_offset, nullptr},
        {"pixel_offset", &ImageRecord::pixel_offset, nullptr},
        {"pixel_end_offset", &ImageRecord::pixel_end_offset, nullptr},
        {"block_width", &ImageRecord::block_width, nullptr},
        {"block_height", &ImageRecord::block_height, nullptr},
        {"reserved1", &ImageRecord::reserved_dword1, nullptr},
        {"reserved2", &ImageRecord::reserved_dword2, nullptr},
        {"block_format", &ImageRecord::block_format, nullptr},
        {"block_constant", &ImageRecord::block_constant, nullptr},
    };
    return fields;
}
// clang-format on

const char* kind_text(std::optional<LibraryKind> kind) {
    // An empty kind and the text "other" stand for each other; read_manifest leaves the kind empty
    // when it finds that word.
    if (!kind) {
        return "other";
    }
    switch (*kind) {
        case LibraryKind::Hull:
            return "hull";
        case LibraryKind::Map:
            return "map";
        case LibraryKind::Ship:
            return "ship";
        case LibraryKind::Mission:
            return "mission";
    }
    return "other";
}

// Two digits a byte, high half first: 0x5a becomes "5a". The digits are lowercase because
// hex_digit accepts no others.
std::string hex_of(const Signature& s) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : s) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// Capitals give -1 like any other character, so a value has one accepted spelling.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The length is exact, not a maximum. Once this holds, hex_digit can be used on the text without
// looking for -1.
bool is_hex(std::string_view text, std::size_t length) {
    if (text.size() != length) {
        return false;
    }
    for (const char c : text) {
        if (hex_digit(c) < 0) {
            return false;
        }
    }
    return true;
}

// Reads the values of one table, each checked against its field's range; the first fault wins.
class Fields {
  public:
    // Keeps a reference to the table, not a copy: the parse result that owns it must outlive this
    // object.
    Fields(const toml::table& table, std::string where) : table_(table), where_(std::move(where)) {}

    // Fetches a required whole number. The upper limit defaults to the largest value of the
    // field's own type, so a 16-bit field refuses 65536 instead of storing 0. value_exact does no
    // conversion: 3.0 or "3" is refused too. On a fault out keeps its old value, and the caller
    // must ask error() before relying on it.
    template <typename T>
    void number(std::string_view key, T& out, std::uint64_t low = 0,
                std::uint64_t high = std::numeric_limits<T>::max()) {
        const toml::node* node = table_.get(key);
        if (!node) {
            fail(std::string(key) + " is missing");
            return;
        }
        const std::optional<std::int64_t> v = node->value_exact<std::int64_t>();
        // The sign is tested before the casts, which would turn -1 into the largest 64-bit number.
        if (!v || *v < 0 || std::uint64_t(*v) < low || std::uint64_t(*v) > high) {
            fail(std::string(key) + " must be a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high));
            return;
        }
        out = T(*v);
    }

    // A missing optional key and an empty string give the same result, so callers take empty to
    // mean absent.
    std::string text(std::string_view key, bool required) {
        const toml::node* node = table_.get(key);
        if (!node) {
            if (required) {
                fail(std::string(key) + " is missing");
            }
            return {};
        }
        const std::optional<std::string> v = node->value_exact<std::string>();
        if (!v) {
            fail(std::string(key) + " must be a string");
            return {};
        }
        return *v;
    }

    // Later reasons are dropped, which lets a caller fetch a whole row of values and test error()
    // once.
    void fail(std::string reason) {
        if (error_.empty()) {
            error_ = where_ + ": " + std::move(reason);
        }
    }
    const std::string& error() const { return error_; }

  private:
    const toml::table& table_;
    std::string where_;
    std::string error_;
};

// Puts the manifest's name in front of the reason, so the checks themselves need to name just the
// table or line.
template <typename T>
Result<T> refused(std::string reason) {
    return Result<T>::failure(std::string(kManifestName) + ", " + reason);
}

// What toml++ 3.3 must not be given, found before it reads a byte: its parser runs into code it
// holds unreachable on some non-ASCII characters where it looks for blanks, and takes for
// granted that an array item never begins with "," or "}" ("[ {...}, }"). A manifest holds
// ASCII only, and neither is valid TOML. Empty when the text may be parsed; otherwise the
// line and the reason.
std::string unparsable_reason(std::string_view text) {
    int line = 1;
    bool expect_item = false;  // after "[" or "," outside strings and comments
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            return "line " + std::to_string(line) + ": a manifest holds ASCII characters only";
        }
        if (c == '\n') {
            ++line;
            continue;
        }
        // Blanks, line ends and comments leave expect_item as it was, so "[" and "}" are still
        // seen as neighbours when a line break or a note lies between them.
        if (c == ' ' || c == '\t' || c == '\r') {
            continue;
        }
        if (c == '#') {
            // Quotes and brackets inside a comment mean nothing and are passed over. The line end
            // is left for the outer loop, which counts it.
            while (i + 1 < text.size() && text[i + 1] != '\n') {
                if (static_cast<unsigned char>(text[++i]) >= 0x80) {
                    return "line " + std::to_string(line) +
                           ": a manifest holds ASCII characters only";
                }
            }
            continue;
        }
        if (expect_item && (c == ',' || c == '}')) {
            return "line " + std::to_string(line) + ": \"" + std::string(1, c) +
                   "\" where a value should be";
        }
        // Also set by the "[" of a table header such as [header], where the next letter clears it
        // again. "]" is not refused after a comma, so a list may end in one.
        expect_item = c == '[' || c == ',';
        if (c == '"' || c == '\'') {
            // A string, one line or three quotes: skipped to its end.
            const bool triple = text.substr(i, 3) == std::string(3, c);
            // A string ends with the same mark that opened it, so the other kind of quote, and any
            // comma or bracket within, is plain text.
            const std::string close = triple ? std::string(3, c) : std::string(1, c);
            std::size_t j = i + close.size();
            for (; j < text.size(); ++j) {
                if (static_cast<unsigned char>(text[j]) >= 0x80) {
                    return "line " + std::to_string(line) +
                           ": a manifest holds ASCII characters only";
                }
                if (text[j] == '\n') {
                    ++line;
                }
                if (c == '"' && text[j] == '\\') {
                    ++j;
                    continue;
                }
                if (text.substr(j, close.size()) == close) {
                    break;
                }
            }
            // Leaves i on the last closing quote, as the loop then steps past it: for "ab"
            // starting at 0, j stops at 3 and i becomes 3. An unclosed string ends the scan, and
            // the fault is left to the parser.
            i = std::min(text.size(), j + close.size()) - 1;
        }
    }
    return {};
}

}  // namespace

// Built once from record_fields. The views point at string literals, so they stay valid for the
// whole run.
const std::vector<std::string_view>& image_record_field_names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const RecordField& f : record_fields()) {
            out.push_back(f.name);
        }
        return out;
    }();
    return names;
}

// A 16-bit field is widened, so callers compare every field as 32 bits.
std::optional<std::uint32_t> get_record_field(const ImageRecord& record, std::string_view name) {
    for (const RecordField& f : record_fields()) {
        if (f.name == name) {
            return f.dword ? record.*f.dword : std::uint32_t(record.*f.word);
        }
    }
    return std::nullopt;
}

// A refused value leaves the record unchanged; a 16-bit field takes nothing above 65535.
bool set_record_field(ImageRecord& record, std::string_view name, std::uint32_t value) {
    for (const RecordField& f : record_fields()) {
        if (f.name == name) {
            if (f.dword) {
                record.*f.dword = value;
            } else if (value <= 0xFFFF) {
                record.*f.word = std::uint16_t(value);
            } else {
                return false;
            }
            return true;
        }
    }
    return false;
}

// Works on the text alone and never looks at the disk. Backslash and colon are refused on every
// platform, so a manifest is judged the same everywhere.
std::string unsafe_path_reason(std::string_view path) {
    if (path.empty()) {
        return "the path is empty";
    }
    if (path.size() > kMostPathBytes) {
        return "the path is longer than 255 bytes";
    }
    if (path[0] == '/') {
        return "the path " + std::string(path) + " is absolute";
    }
    for (const char c : path) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and
        // count as control characters.
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) {
            return "the path " + std::string(path) +
                   " holds a backslash, a colon or a control "
                   "character";
        }
    }
    std::size_t start = 0;
    // "<=" lets the loop see the empty part after a final slash: in "a/" the second round starts
    // at 2, the path's size, and is refused. In "26000/5.png" the last part ends at 11, start
    // becomes 12 and the loop ends.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            return "the path " + std::string(path) + " holds an empty part, \".\" or \"..\"";
        }
        start = slash + 1;
    }
    return {};
}

// Unsigned values are widened to 64-bit signed, TOML's integer type, which holds all 32-bit
// values. Counts and offsets are left out on purpose of the format: pack works them out again.
std::string write_manifest(const Manifest& m) {
    toml::table root;
    root.insert("folder_format", kFolderFormat);
    root.insert("kind", kind_text(m.kind));
    if (!m.trailing.empty()) {
        root.insert("trailing", m.trailing);
    }
    toml::table header;
    header.insert("signature", hex_of(m.header.signature));
    header.insert("reserved_word", std::int64_t(m.header.reserved_word));
    header.insert("kind_code", std::int64_t(m.header.kind_code));
    header.insert("reserved_dword", std::int64_t(m.header.reserved_dword));
    header.insert("group_block_length", std::int64_t(m.header.group_block_length));
    root.insert("header", std::move(header));

    toml::array groups;
    for (const GroupRecord& g : m.groups) {
        toml::table t;
        t.insert("id", std::int64_t(g.group_id));
        t.insert("images", std::int64_t(g.image_count));
        t.insert("reserved1", std::int64_t(g.reserved_dword1));
        t.insert("reserved2", std::int64_t(g.reserved_dword2));
        // Inline tables keep each group on one line within the list; otherwise toml++ would write
        // a [[groups]] section for each.
        t.is_inline(true);
        groups.push_back(std::move(t));
    }
    root.insert("groups", std::move(groups));

    toml::array entries;
    for (const ManifestEntry& e : m.entries) {
        toml::table t;
        // The hash goes with the file: the reader demands sha256 as soon as a file is named.
        if (!e.file.empty()) {
            t.insert("file", e.file);
            t.insert("sha256", e.sha256);
        }
        t.insert("group", std::int64_t(e.group));
        t.insert("id", std::int64_t(e.id));
        t.insert("format", std::int64_t(e.format));
        t.insert("width", std::int64_t(e.width));
        t.insert("height", std::int64_t(e.height));
        t.insert("colours", std::int64_t(e.colours));
        if (!e.kept.empty()) {
            t.insert("kept", e.kept);
            t.insert("reason", e.reason);
        }
        for (const auto& [name, value] : e.record) {
            t.insert(name, std::int64_t(value));
        }
        t.is_inline(true);
        entries.push_back(std::move(t));
    }
    root.insert("entries", std::move(entries));

    std::ostringstream out;
    out << "# A library unpacked by morvex-cli unpack; morvex-cli pack builds it again.\n"
        << toml::toml_formatter{root} << "\n";
    return out.str();
}

Result<Manifest> read_manifest(std::string_view text) {
    // Has to run before toml::parse, as it keeps out text the parser cannot take.
    if (const std::string why = unparsable_reason(text); !why.empty()) {
        return refused<Manifest>(why);
    }
    // Owns all nodes: root, the lists and the Fields objects below point into it, so it must live
    // until the function returns.
    const toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        return refused<Manifest>("line " + std::to_string(e.source().begin.line) + ": " +
                                 std::string(e.description()));
    }
    const toml::table& root = parsed.table();
    Manifest m;
    Fields top(root, "top");
    std::int64_t format = 0;
    // The range 1 to 1 accepts just this folder format and refuses any other number with the usual
    // message.
    top.number("folder_format", format, 1, 1);
    const std::string kind = top.text("kind", true);
    m.trailing = top.text("trailing", false);
    if (!top.error().empty()) {
        return refused<Manifest>(top.error());
    }
    if (kind != "other") {
        m.kind = kind_from_name(kind);
        if (!m.kind) {
            return refused<Manifest>("kind must be hull, map, ship, mission or other");
        }
    }
    if (!m.trailing.empty()) {
        if (const std::string why = unsafe_path_reason(m.trailing); !why.empty()) {
            return refused<Manifest>("trailing: " + why);
        }
    }

    // as_table gives null both for a missing key and for a value of another type, so one test
    // covers both.
    const toml::table* header = root["header"].as_table();
    if (!header) {
        return refused<Manifest>("the [header] table is missing");
    }
    Fields h(*header, "header");
    const std::string signature = h.text("signature", true);
    h.number("reserved_word", m.header.reserved_word);
    h.number("kind_code", m.header.kind_code);
    h.number("reserved_dword", m.header.reserved_dword);
    h.number("group_block_length", m.header.group_block_length);
    if (!h.error().empty()) {
        return refused<Manifest>(h.error());
    }
    // Follows the test of h.error(), so a missing signature is reported as missing and not as
    // badly formed.
    if (!is_hex(signature, 2 * kSignatureSize)) {
        return refused<Manifest>("header: signature must be 16 hex digits");
    }
    // Two digits make a byte: "57" gives 5 * 16 + 7 = 87, which is 0x57.
    for (std::size_t i = 0; i < kSignatureSize; ++i) {
        m.header.signature[i] =
            std::uint8_t(hex_digit(signature[2 * i]) * 16 + hex_digit(signature[2 * i + 1]));
    }

    const toml::array* groups = root["groups"].as_array();
    const toml::array* entries = root["entries"].as_array();
    if (!groups || !entries) {
        return refused<Manifest>("the groups and entries lists must both be there");
    }
    // Both counts end in 16-bit fields. The limit is tested before the lists are walked.
    if (groups->size() > 0xFFFF || entries->size() > 0xFFFF) {
        return refused<Manifest>("a library holds at most 65535 groups and 65535 entries");
    }
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const std::string where = "group " + std::to_string(i + 1);
        const toml::table* t = groups->get(i)->as_table();
        if (!t) {
            return refused<Manifest>(where + ": must be a table");
        }
        Fields f(*t, where);
        GroupRecord g;
        f.number("id", g.group_id);
        f.number("images", g.image_count);
        f.number("reserved1", g.reserved_dword1);
        f.number("reserved2", g.reserved_dword2);
        if (!f.error().empty()) {
            return refused<Manifest>(f.error());
        }
        m.groups.push_back(g);
        // assemble_library multiplies this count by 24 to see whether the group block length
        // follows the groups, so it must match the list.
        m.header.group_count = std::uint16_t(m.groups.size());
    }

    std::set<std::string> names;  // folded: no two lines of one file, whatever the case
    // False when the path is already taken: after "A.png", "a.png" is refused, since some file
    // systems would hold both as one file.
    const auto claim = [&names](const std::string& path) {
        return names.insert(folded_name(path)).second;
    };
    // Claimed before the entries, so that no entry can name the trailing bytes' file.
    if (!m.trailing.empty()) {
        claim(m.trailing);
    }
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const std::string where = "entry " + std::to_string(i + 1);
        const toml::table* t = entries->get(i)->as_table();
        if (!t) {
            return refused<Manifest>(where + ": must be a table");
        }
        Fields f(*t, where);
        ManifestEntry e;
        e.file = f.text("file", false);
        e.sha256 = f.text("sha256", !e.file.empty());
        e.kept = f.text("kept", false);
        e.reason = f.text("reason", false);
        f.number("group", e.group);
        f.number("id", e.id);
        f.number("format", e.format);
        f.number("width", e.width, 1);
        f.number("height", e.height, 1);
        f.number("colours", e.colours);
        if (!f.error().empty()) {
            return refused<Manifest>(f.error());
        }
        // Width and height each fit 16 bits, yet their product can be far too large; this bounds
        // the picture before anything is decoded from its numbers.
        if (!image_size_allowed(e.width, e.height)) {
            return refused<Manifest>(where + ": a picture of " + std::to_string(e.width) + " x " +
                                     std::to_string(e.height) + " pixels is larger than " +
                                     std::to_string(kMaxImagePixels) + " pixels");
        }
        if (e.file.empty() && e.kept.empty()) {
            return refused<Manifest>(where + ": it names neither a file nor kept bytes");
        }
        // Each path is checked before it is claimed, and the file before the kept bytes, so an
        // entry giving one path for both is refused as well.
        for (const std::string* path : {&e.file, &e.kept}) {
            if (path->empty()) {
                continue;
            }
            if (const std::string why = unsafe_path_reason(*path); !why.empty()) {
                return refused<Manifest>(where + ": " + why);
            }
            if (!claim(*path)) {
                return refused<Manifest>(where + ": " + *path +
                                         " is named by another line (names are compared "
                                         "without regard to case)");
            }
        }
        // The size test comes first because the subtraction would wrap on a shorter name; it also
        // refuses a bare ".png". Case is ignored, so "a.PNG" passes.
        if (!e.file.empty() &&
            (e.file.size() < 5 || folded_name(e.file.substr(e.file.size() - 4)) != ".png")) {
            return refused<Manifest>(where + ": " + e.file + " is no .png file");
        }
        // Folded, so ".KEPT/a.png" is refused too: on a file system that ignores case it would
        // land among the kept bytes.
        if (!e.file.empty() && folded_name(e.file.substr(0, kKeptFolder.size() + 1)) ==
                                   std::string(kKeptFolder) + "/") {
            return refused<Manifest>(where + ": a picture may not lie in " +
                                     std::string(kKeptFolder));
        }
        // Compared exactly, unlike the picture's folder above: ".Kept/a.bin" is refused.
        if (!e.kept.empty() &&
            e.kept.substr(0, kKeptFolder.size() + 1) != std::string(kKeptFolder) + "/") {
            return refused<Manifest>(where + ": kept bytes lie in " + std::string(kKeptFolder));
        }
        // Only the form is tested here; no file is opened or hashed.
        if (!e.file.empty() && !is_hex(e.sha256, 64)) {
            return refused<Manifest>(where + ": sha256 must be 64 lowercase hex digits");
        }
        // Walks the known names, not the line's keys, so e.record comes out in table order however
        // the line was written.
        for (const std::string_view name : image_record_field_names()) {
            const toml::node* node = t->get(name);
            if (!node) {
                continue;
            }
            const std::optional<std::int64_t> v = node->value_exact<std::int64_t>();
            if (!v || *v < 0 || *v > 0xFFFFFFFFll) {
                return refused<Manifest>(where + ": " + std::string(name) +
                                         " must be a whole number from 0 to 4294967295");
            }
            e.record.emplace_back(std::string(name), std::uint32_t(*v));
        }
        m.entries.push_back(std::move(e));
    }
    return m;
}

}  // namespace morvex
