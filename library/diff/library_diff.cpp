// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/diff/library_diff.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "library/container/entry_picture.h"
#include "library/container/pixel_format.h"
#include "library/diff/picture_difference.h"
#include "library/operations/picture_export.h"

namespace morvex {

namespace {

// The kind the header's kind code names, else the kind the first group id names.
std::optional<LibraryKind> kind_of(const LibraryContents& library) {
    // The range is tested while the code is still unsigned, so a huge code never reaches the cast
    // to int. A code in range that kind_from_code gives no kind for falls through to the group
    // ids.
    const std::uint32_t code = library.header.kind_code;
    if (code <= std::uint32_t(kLibraryKinds.size())) {
        if (const std::optional<LibraryKind> kind = kind_from_code(int(code))) {
            return kind;
        }
    }
    if (library.groups.empty()) {
        return std::nullopt;
    }
    // Only the first group record counts. Both ends of a kind's id range belong to it, and the
    // first matching row of kLibraryKinds wins.
    const std::uint16_t first = library.groups.front().group_id;
    for (const KindDescription& d : kLibraryKinds) {
        if (d.identified_by_group && first >= d.group_id && first <= d.last_group_id) {
            return d.kind;
        }
    }
    return std::nullopt;
}

// The label depends on the number of pixel bytes held as well as on the record, so two entries
// with equal records can still differ in format.
std::string format_of(const ImageEntry& entry) {
    return format_label(pixel_format(entry.record, entry.pixels.size()), entry.record);
}

// Stricter than same_picture: the record counts too, so entries that look alike can fail here and
// still turn out to have the same pixels.
bool same_bytes(const ImageEntry& a, const ImageEntry& b) {
    return a.record == b.record && a.palette == b.palette && a.pixels == b.pixels;
}

// A picture without width or height counts as not decoded; callers then fall back on the stored
// bytes.
std::optional<RgbaImage> decoded(const ImageEntry& entry) {
    DecodedRgba picture = decode_entry_rgba(entry);
    if (picture.image.width == 0 || picture.image.height == 0) {
        return std::nullopt;
    }
    return std::move(picture.image);
}

std::string pixels_text(std::uint64_t count) {
    return count == 1 ? "1 pixel differs" : std::to_string(count) + " pixels differ";
}

std::string size_text(const RgbaImage& picture) {
    return std::to_string(picture.width) + " x " + std::to_string(picture.height);
}

// What a picture is, to find the same picture under another number: its decoded pixels (every
// fully transparent pixel alike), or for a picture that does not decode its stored bytes.
struct Fingerprint {
    // Part of the key, so a picture that decodes never shares a fingerprint with one that does
    // not, even if the hashes agree.
    bool decodes = false;
    int width = 0;
    int height = 0;
    std::uint64_t hash = 0;
    // Gives the ordering that std::map needs for its keys, member by member in the order declared.
    auto operator<=>(const Fingerprint&) const = default;
};

// The 64-bit FNV-1a offset basis and prime. The products wrap modulo 2^64, which is well defined
// for unsigned numbers.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Carries on from the hash passed in, so several pieces can be hashed one after another; the first
// call needs kFnvOffset as the start.
void hash_bytes(std::uint64_t& hash, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
}

// Must give equal results whenever same_picture holds, or find_renumbered would miss the pair. The
// reverse is not needed, as same_picture checks each candidate.
Fingerprint fingerprint(const ImageEntry& entry) {
    Fingerprint f;
    f.hash = kFnvOffset;
    if (const std::optional<RgbaImage> picture = decoded(entry)) {
        f.decodes = true;
        f.width = picture->width;
        f.height = picture->height;
        constexpr std::uint8_t kClear[kRgbaPixelBytes] = {0, 0, 0, 0};
        for (std::size_t at = 0; at < picture->pixels.size(); at += kRgbaPixelBytes) {
            const std::uint8_t* p = picture->pixels.data() + at;
            // Colour under alpha 0 is hashed as four zeros: (10, 20, 30, 0) and (0, 0, 0, 0) hash
            // alike, just as count_differing_pixels counts them the same.
            hash_bytes(f.hash, p[3] == 0 ? kClear : p, kRgbaPixelBytes);
        }
        return f;
    }
    // Width and height stay 0 here; the hash covers the format label, palette and pixel bytes, the
    // same three things that same_picture compares for such pictures.
    const std::string format = format_of(entry);
    hash_bytes(f.hash, reinterpret_cast<const std::uint8_t*>(format.data()), format.size());
    for (Colour c : entry.palette) {
        const std::uint8_t rgb[3] = {red(c), green(c), blue(c)};
        hash_bytes(f.hash, rgb, sizeof rgb);
    }
    hash_bytes(f.hash, entry.pixels.data(), entry.pixels.size());
    return f;
}

// Whether two pictures are the same pixels, compared in full (a fingerprint only finds them).
bool same_picture(const ImageEntry& a, const ImageEntry& b) {
    const std::optional<RgbaImage> pa = decoded(a);
    const std::optional<RgbaImage> pb = decoded(b);
    // Sizes are compared as well, because count_differing_pixels also gives 0 for two sizes when
    // the extra area is fully transparent.
    if (pa && pb) {
        return pa->width == pb->width && pa->height == pb->height &&
               count_differing_pixels(*pa, *pb) == 0;
    }
    // If just one of the two decodes, they are not the same picture.
    return !pa && !pb && format_of(a) == format_of(b) && a.palette == b.palette &&
           a.pixels == b.pixels;
}

// One comparison of two libraries. Matching fills the partner tables, and the line methods then
// read them and append to result_ in printing order. It keeps references, so both libraries must
// outlive it, and run moves the result out, so it is meant to be called once.
class Differ {
  public:
    Differ(const LibraryContents& a, const LibraryContents& b) : a_(a), b_(b) {}

    LibraryDifferences run() {
        // Both matching steps come before any line is made: the group, picture and order lines
        // depend on the finished partner tables. find_renumbered must follow match_pictures, as it
        // works on what that leaves over. The calls after them set the order of the printed lines.
        match_pictures();
        find_renumbered();
        header_lines();
        group_lines();
        picture_lines();
        order_line();
        return std::move(result_);
    }

  private:
    // Header, group and order lines leave the entry indexes at kNoEntry and the name empty.
    // pixels_differ stays false here; changed_lines sets it afterwards on the line just added.
    void add(DifferenceKind kind, std::string line, std::size_t old_entry = kNoEntry,
             std::size_t new_entry = kNoEntry, std::string name = {}) {
        Difference d;
        d.kind = kind;
        d.line = std::move(line);
        d.old_entry = old_entry;
        d.new_entry = new_entry;
        d.name = std::move(name);
        result_.lines.push_back(std::move(d));
    }

    // Each library names its pictures by its own kind, so the same numbers can give different
    // names on the two sides when the kinds differ.
    std::string old_name(std::size_t i) const { return picture_name(a_, a_.entries[i].record); }
    std::string new_name(std::size_t j) const { return picture_name(b_, b_.entries[j].record); }

    // The nth picture of a number in the old library with the nth of that number in the new.
    void match_pictures() {
        old_partner_.assign(a_.entries.size(), kNoEntry);
        new_partner_.assign(b_.entries.size(), kNoEntry);
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::size_t>> by_number;
        // Walking backwards puts the lowest index at the back of each list. If the new library
        // holds a number at 0, 4 and 9, the list is 9, 4, 0; two old pictures of that number take
        // 0 and 4, and 9 is left over.
        for (std::size_t j = b_.entries.size(); j-- > 0;) {
            const ImageRecord& r = b_.entries[j].record;
            by_number[{r.group_id, r.image_id}].push_back(j);  // last first: popped from the back
        }
        for (std::size_t i = 0; i < a_.entries.size(); ++i) {
            const ImageRecord& r = a_.entries[i].record;
            const auto found = by_number.find({r.group_id, r.image_id});
            // The new library lacks this number, or earlier old pictures have used up its copies;
            // the picture stays without a partner for find_renumbered.
            if (found == by_number.end() || found->second.empty()) {
                continue;
            }
            old_partner_[i] = found->second.back();
            new_partner_[found->second.back()] = i;
            found->second.pop_back();
        }
    }

    // Left-over old pictures whose pixels a left-over new picture has, in file order.
    void find_renumbered() {
        // Sized before the early return below, because group_lines and picture_lines index it for
        // every old picture.
        renumbered_.assign(a_.entries.size(), false);
        std::map<Fingerprint, std::vector<std::size_t>> left_in_new;
        for (std::size_t j = b_.entries.size(); j-- > 0;) {
            // Just the left-over pictures are fingerprinted, since that means decoding them. When
            // every new picture has a partner, the old ones are not decoded here either.
            if (new_partner_[j] == kNoEntry) {
                left_in_new[fingerprint(b_.entries[j])].push_back(j);
            }
        }
        if (left_in_new.empty()) {
            return;
        }
        for (std::size_t i = 0; i < a_.entries.size(); ++i) {
            if (old_partner_[i] != kNoEntry) {
                continue;
            }
            const auto found = left_in_new.find(fingerprint(a_.entries[i]));
            if (found == left_in_new.end()) {
                continue;
            }
            std::vector<std::size_t>& candidates = found->second;
            // From the back, so the lowest new index is tried first. A candidate may share the
            // fingerprint and still be another picture, hence the full comparison before it is
            // taken.
            for (std::size_t k = candidates.size(); k-- > 0;) {
                const std::size_t j = candidates[k];
                if (same_picture(a_.entries[i], b_.entries[j])) {
                    old_partner_[i] = j;
                    new_partner_[j] = i;
                    renumbered_[i] = true;
                    // Taken out so that no second old picture can claim it; the others keep their
                    // order. The loop must end here, as the list has changed under k.
                    candidates.erase(candidates.begin() + std::ptrdiff_t(k));
                    break;
                }
            }
        }
    }

    // differs says whether the part not explained by groups and entries has changed; the values
    // must differ too. If both headers count 10 images but one library's entries stop after 7, the
    // unexplained parts are 0 and 3, yet no line "10 -> 10" appears.
    void header_field(std::string_view field, std::int64_t old_value, std::int64_t new_value,
                      bool differs) {
        if (differs && old_value != new_value) {
            add(DifferenceKind::Header, "header " + std::string(field) + ": " +
                                            std::to_string(old_value) + " -> " +
                                            std::to_string(new_value));
        }
    }

    // What a count of the header holds beyond what the groups or the entries make it.
    struct Unexplained {
        // Signed, because a header may state less than the groups or entries add up to.
        std::int64_t group_block = 0;
        std::int64_t image_data = 0;
        std::int64_t colours = 0;
        std::int64_t images = 0;
    };

    // Subtracts from each header count what the content accounts for. With 10 entries and an image
    // count of 10, images is 0; with 12 and 12 it is 0 again, so two added pictures cause no
    // header line of their own.
    static Unexplained unexplained(const LibraryContents& library) {
        const FileHeader& h = library.header;
        Unexplained u;
        u.group_block = std::int64_t(h.group_block_length) -
                        std::int64_t(h.group_count) * std::int64_t(kGroupRecordSize);
        u.image_data = std::int64_t(h.image_data_length);
        u.colours = std::int64_t(h.colour_count);
        u.images = std::int64_t(h.image_count) - std::int64_t(library.entries.size());
        for (const ImageEntry& e : library.entries) {
            u.image_data -= std::int64_t(e.record.entry_size());
            u.colours -= std::int64_t(e.record.colour_count);
        }
        return u;
    }

    void header_lines() {
        const FileHeader& ha = a_.header;
        const FileHeader& hb = b_.header;
        const Unexplained ua = unexplained(a_);
        const Unexplained ub = unexplained(b_);
        // The first three fields are compared directly, since nothing in the content accounts for
        // them. The four below are compared by their unexplained part.
        header_field("kind code", ha.kind_code, hb.kind_code, ha.kind_code != hb.kind_code);
        header_field("reserved word", ha.reserved_word, hb.reserved_word,
                     ha.reserved_word != hb.reserved_word);
        header_field("reserved dword", ha.reserved_dword, hb.reserved_dword,
                     ha.reserved_dword != hb.reserved_dword);
        header_field("group block length", ha.group_block_length, hb.group_block_length,
                     ua.group_block != ub.group_block);
        header_field("image count", ha.image_count, hb.image_count, ua.images != ub.images);
        header_field("image data length", ha.image_data_length, hb.image_data_length,
                     ua.image_data != ub.image_data);
        header_field("colour count", ha.colour_count, hb.colour_count, ua.colours != ub.colours);
    }

    // Whether every picture of the group in the library has a line of its own (added, removed
    // or renumbered), and there is one.
    static bool told_by_pictures(const LibraryContents& library,
                                 const std::vector<std::size_t>& partner,
                                 const std::vector<bool>& renumbered_here, std::uint16_t group) {
        // Stays false for a group without pictures, so that its record still gets a line.
        bool any = false;
        for (std::size_t i = 0; i < library.entries.size(); ++i) {
            if (library.entries[i].record.group_id != group) {
                continue;
            }
            // This picture was matched by its number, so no line tells that it came or went, and
            // the group record's change must be told by itself.
            if (partner[i] != kNoEntry && !renumbered_here[i]) {
                return false;
            }
            any = true;
        }
        return any;
    }

    // Pairs group records by id, the nth with the nth, as match_pictures does for pictures. Paired
    // records are compared by their two reserved dwords alone.
    void group_lines() {
        std::map<std::uint16_t, std::vector<std::size_t>> in_new;
        for (std::size_t j = b_.groups.size(); j-- > 0;) {
            in_new[b_.groups[j].group_id].push_back(j);
        }
        std::vector<bool> new_group_matched(b_.groups.size(), false);
        // Renumbered pictures, seen from each side.
        std::vector<bool> renumbered_old = renumbered_;
        // renumbered_ is indexed by old picture, but told_by_pictures needs an index into the
        // library it is given. If old picture 2 became new picture 5, entry 5 is set here.
        std::vector<bool> renumbered_new(b_.entries.size(), false);
        for (std::size_t i = 0; i < a_.entries.size(); ++i) {
            if (renumbered_[i]) {
                renumbered_new[old_partner_[i]] = true;
            }
        }
        std::vector<std::string> lines;
        for (const GroupRecord& g : a_.groups) {
            const auto found = in_new.find(g.group_id);
            if (found == in_new.end() || found->second.empty()) {
                // If the group's pictures were all removed or renumbered, their own lines already
                // tell it, and the group line is left out.
                if (!told_by_pictures(a_, old_partner_, renumbered_old, g.group_id)) {
                    add(DifferenceKind::GroupRemoved,
                        "group removed " + std::to_string(g.group_id));
                }
                continue;
            }
            const GroupRecord& h = b_.groups[found->second.back()];
            new_group_matched[found->second.back()] = true;
            found->second.pop_back();
            const std::string group = "group " + std::to_string(g.group_id);
            if (g.reserved_dword1 != h.reserved_dword1) {
                add(DifferenceKind::GroupField,
                    group + " reserved dword 1: " + std::to_string(g.reserved_dword1) + " -> " +
                        std::to_string(h.reserved_dword1));
            }
            if (g.reserved_dword2 != h.reserved_dword2) {
                add(DifferenceKind::GroupField,
                    group + " reserved dword 2: " + std::to_string(g.reserved_dword2) + " -> " +
                        std::to_string(h.reserved_dword2));
            }
        }
        // New records that no old one was paired with, in the new library's order. An id held once
        // before and twice now leaves its second record here.
        for (std::size_t j = 0; j < b_.groups.size(); ++j) {
            const std::uint16_t id = b_.groups[j].group_id;
            if (!new_group_matched[j] && !told_by_pictures(b_, new_partner_, renumbered_new, id)) {
                add(DifferenceKind::GroupAdded, "group added " + std::to_string(id));
            }
        }
    }

    // Adds nothing when the labels agree. The caller picks the name: the old one for a picture
    // matched by number, the new one for a renumbered picture.
    void format_line(const ImageEntry& before, const ImageEntry& after, std::size_t i,
                     std::size_t j, const std::string& name) {
        const std::string old_format = format_of(before);
        const std::string new_format = format_of(after);
        if (old_format != new_format) {
            add(DifferenceKind::Format, "format " + name + ": " + old_format + " -> " + new_format,
                i, j, name);
        }
    }

    // Gives at most one Changed line, followed by a Format line if the label changed. Identical
    // entries return before anything is decoded.
    void changed_lines(std::size_t i, std::size_t j) {
        const ImageEntry& before = a_.entries[i];
        const ImageEntry& after = b_.entries[j];
        if (same_bytes(before, after)) {
            return;
        }
        const std::string name = old_name(i);
        // When the format changed but the pixels did not, the Format line says enough; the "record
        // differs" and "stored otherwise" lines are kept for an unchanged format.
        const bool same_format = format_of(before) == format_of(after);
        const std::optional<RgbaImage> pa = decoded(before);
        const std::optional<RgbaImage> pb = decoded(after);
        const std::string changed = "changed " + name + ": ";
        if (!pa || !pb) {
            // At least one side does not decode, so the stored data is compared instead. If
            // palette and pixels agree, the difference found by same_bytes must be in the record.
            if (before.palette != after.palette || before.pixels != after.pixels) {
                add(DifferenceKind::Changed, changed + "its pixel data differs and does not decode",
                    i, j, name);
            } else if (same_format) {
                add(DifferenceKind::Changed, changed + "its record differs", i, j, name);
            }
        } else if (pa->width != pb->width || pa->height != pb->height) {
            // The count runs over the larger width and height. From 10 x 10 to 12 x 10, the 20
            // added pixels count as differing only where they are not fully transparent.
            add(DifferenceKind::Changed,
                changed + size_text(*pa) + " -> " + size_text(*pb) + " pixels, " +
                    pixels_text(count_differing_pixels(*pa, *pb)),
                i, j, name);
            // back() is the Changed line just added; this must happen before format_line can
            // append another.
            result_.lines.back().pixels_differ = true;
        } else if (const std::uint64_t differing = count_differing_pixels(*pa, *pb);
                   differing > 0) {
            add(DifferenceKind::Changed, changed + pixels_text(differing), i, j, name);
            result_.lines.back().pixels_differ = true;
        } else if (same_format) {
            add(DifferenceKind::Changed, changed + "the same pixels, stored otherwise", i, j, name);
        }
        format_line(before, after, i, j, name);
    }

    // Removed, renumbered and changed pictures share one walk through the old library, so their
    // lines mix in its file order. Added pictures have no old position and follow in a second
    // walk.
    void picture_lines() {
        for (std::size_t i = 0; i < a_.entries.size(); ++i) {
            const std::size_t j = old_partner_[i];
            if (j == kNoEntry) {
                add(DifferenceKind::Removed, "removed " + old_name(i), i, kNoEntry, old_name(i));
            } else if (renumbered_[i]) {
                const std::string name = new_name(j);
                add(DifferenceKind::Renumbered, "renumbered " + old_name(i) + " -> " + name, i, j,
                    name);
                // same_picture has already found the pixels equal, so the format is the one thing
                // left to compare.
                format_line(a_.entries[i], b_.entries[j], i, j, name);
            } else {
                changed_lines(i, j);
            }
        }
        for (std::size_t j = 0; j < b_.entries.size(); ++j) {
            if (new_partner_[j] == kNoEntry) {
                add(DifferenceKind::Added, "added " + new_name(j), kNoEntry, j, new_name(j));
            }
        }
    }

    // Looks for a first step backwards among the partners, skipping removed pictures. Partners 0,
    // 3, 5 still rise, so pictures added in between give no line; 0, 2, 1 falls from 2 to 1 and
    // gives one line, however many pictures moved.
    void order_line() {
        std::size_t last = 0;
        bool first = true;
        for (std::size_t i = 0; i < a_.entries.size(); ++i) {
            const std::size_t j = old_partner_[i];
            if (j == kNoEntry) {
                continue;
            }
            if (!first && j < last) {
                add(DifferenceKind::Order, "order: the same pictures in another order");
                return;
            }
            first = false;
            last = j;
        }
    }

    const LibraryContents& a_;
    const LibraryContents& b_;
    // The two tables mirror each other: when old_partner_[i] is j, new_partner_[j] is i. Code that
    // sets one must set the other.
    std::vector<std::size_t> old_partner_;  // the new picture each old one is, or kNoEntry
    std::vector<std::size_t> new_partner_;  // the old picture each new one is, or kNoEntry
    std::vector<bool> renumbered_;          // by old picture: matched by its pixels
    LibraryDifferences result_;
};

}  // namespace

// Falls back to GROUP/ID both when the library's kind is unknown and when export_name has no name
// for this record.
std::string picture_name(const LibraryContents& library, const ImageRecord& record) {
    if (const std::optional<LibraryKind> kind = kind_of(library)) {
        if (std::optional<std::string> name = export_name(*kind, record)) {
            // A view into name, which lives until the end of this block; the return copies the
            // text out before that.
            std::string_view text = *name;
            constexpr std::string_view kExtension = ".bmp";
            if (text.ends_with(kExtension)) {
                text.remove_suffix(kExtension.size());
            }
            return std::string(text);
        }
    }
    return std::to_string(record.group_id) + "/" + std::to_string(record.image_id);
}

// The result holds its own strings and plain indexes, so it stays valid after the Differ is gone.
// The indexes have meaning only together with the two libraries passed here.
LibraryDifferences diff_libraries(const LibraryContents& old_library,
                                  const LibraryContents& new_library) {
    return Differ(old_library, new_library).run();
}

}  // namespace morvex
