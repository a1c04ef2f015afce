// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/library_check.h"

#include <climits>
#include <optional>

#include "library/codecs/block_codecs.h"
#include "library/container/container.h"
#include "library/container/dat_records.h"
#include "library/container/pixel_format.h"
#include "library/pixels/decoded_image.h"
#include "library/pixels/rgba_image.h"

namespace morvex::check {

namespace {

// The number a player of the game knows an image by: a SHIP picture by its group id, every
// other image by its image id.
int shown_number(std::uint16_t group, std::uint16_t image) {
    // Checks one image library for numbers used twice, overrides, surplus data and damage, and
    // records what it holds. check_library walks the entries, reads the group records again
    // through group_ids, has all records tested for torn groups and last merges its numbers into
    // the shared `held`. There the first library to offer a number keeps it, so the order in which
    // libraries are checked decides which one is said to override.
    return group > kShipGroupBase && group < kShipGroupBase + 1000 ? group : image;
}

std::string entries_text(int first, int second) {
    return "entries " + std::to_string(first) + " and " + std::to_string(second);
}

// The group records' ids, in order; empty when they cannot be read in full.
std::vector<std::uint16_t> group_ids(const std::string& path, int count, bool& complete) {
    std::vector<std::uint16_t> ids;
    Result<BinaryFile> file = BinaryFile::open(path, BinaryFile::Mode::Read);
    // Stays false until every record has been read. After a short read the ids gathered so far are
    // still returned, so the caller must look at this flag.
    complete = false;
    if (!file || !file->seek(kHeaderSize)) {
        return ids;
    }
    for (int n = 0; n < count; ++n) {
        GroupRecordBytes bytes{};
        if (!file->read_exact(bytes.data(), bytes.size())) {
            return ids;
        }
        ids.push_back(GroupRecord::parse(bytes).group_id);
    }
    complete = true;
    return ids;
}

// The pixel data a picture of the entry's size needs, in the formats whose length follows
// from the size alone (24, 25 and the block formats); nothing for the row-run and packed
// formats, whose data ends where its stream ends.
std::optional<std::uint64_t> pixel_data_needed(const ImageRecord& r) {
    const std::uint32_t largest = std::uint32_t(INT_MAX);
    // The sides are compared with INT_MAX before the casts to int, which could otherwise turn a
    // huge value negative.
    if (r.block_width > largest || r.block_height > largest ||
        !image_size_allowed(int(r.block_width), int(r.block_height))) {
        return std::nullopt;
    }
    // Widened before multiplying, as a product such as 70000 x 70000 = 4900000000 does not fit in
    // 32 bits.
    const std::uint64_t pixels = std::uint64_t(r.block_width) * r.block_height;
    switch (pixel_format(r, r.pixel_data_length())) {
        case PixelFormat::TwoByte:
            return 2 * pixels;
        case PixelFormat::Bgra32:
            return kRgbaPixelBytes * pixels;
        case PixelFormat::Bc3:
        case PixelFormat::Bc5:
        case PixelFormat::Bc7:
            return block_data_size(int(r.block_width), int(r.block_height));
        default:
            return std::nullopt;
    }
}

}  // namespace

std::vector<std::uint16_t> HeldNumbers::image_ids(std::uint16_t group) const {
    std::vector<std::uint16_t> ids;
    // {group, 0} is the smallest key a group can have, so the walk starts at its first image and
    // ends at the next group. The map's order makes the ids ascend.
    for (auto it = images.lower_bound({group, 0}); it != images.end() && it->first.first == group;
         ++it) {
        ids.push_back(it->first.second);
    }
    return ids;
}

// Walks the row-run stream without drawing it. Each row starts with its count of operations, and a
// count of 0 ends the picture. For the bytes 2, 3, a, b, c, 130, 255, x, 40, y the first operation
// skips three pixels, and the second covers 130 - 128 = 2 pixels of two bytes each; the opacity 40
// is below 255, so the result is true.
bool partly_transparent(const std::vector<std::uint8_t>& data) {
    std::size_t pos = 0;
    while (pos < data.size()) {
        const int ops = data[pos++];
        if (ops == 0) {
            break;
        }
        // Position is tested again before each read, because a skip may carry it past the end; a
        // stream cut short just ends the walk. Operations from 192 up have no data bytes to skip.
        for (int k = 0; k < ops && pos < data.size(); ++k) {
            const std::uint8_t op = data[pos++];
            if (op < 128) {
                pos += op;  // byte-run pixels are drawn opaque
            } else if (op < 192) {
                for (int p = 0; p < op - 128 && pos < data.size(); ++p, pos += 2) {
                    if (data[pos] < 255) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// False means only that the file is no image library. Other errors are recorded and still give
// true, and the numbers that could be read go into `held`.
bool check_library(const ListedLibrary& library, HeldNumbers& held, Findings& findings) {
    const std::string& name = library.name;
    const std::string& native_path = library.path;
    // Tested before the walk, so that a file of another type gives this one error and no entry
    // errors.
    if (Result<EntryWalker> walker = EntryWalker::open(native_path);
        !walker || !walker->header().has_signature()) {
        findings.error(name, "not an image library");
        return false;
    }
    std::string stopped;
    std::map<std::pair<std::uint16_t, std::uint16_t>, int> own;  // number -> first ordinal
    std::set<std::uint16_t> groups_twice;  // groups with an image number used twice
    int entries = 0;
    int transparent = 0;
    const Result<FileHeader> header = visit_entries(
        native_path,
        [&](int ordinal, ImageEntry& entry) {
            // Keeps the last entry reached: if the walk stops after entry 7, the error below names
            // entry 8.
            entries = ordinal;
            const ImageRecord& r = entry.record;
            const std::pair<std::uint16_t, std::uint16_t> number{r.group_id, r.image_id};
            // emplace leaves an existing number in place, so `first` still points to the earliest
            // entry that used it. A repeat inside this library is not also tested for an override.
            if (const auto [first, fresh] = own.emplace(number, ordinal); !fresh) {
                groups_twice.insert(r.group_id);
                findings.error(name, "number " +
                                         std::to_string(shown_number(r.group_id, r.image_id)) +
                                         " is used twice: " + entries_text(first->second, ordinal) +
                                         "; the game shows only the first");
            } else if (const auto earlier = held.images.find(number);
                       earlier != held.images.end() && earlier->second != name) {
                findings.note(name, earlier->second + " overrides number " +
                                        std::to_string(shown_number(r.group_id, r.image_id)) +
                                        " of " + name);
            }
            // The format is tested first, as partly_transparent can read only the row-run layout.
            if (r.image_format == kFormatRowRun && partly_transparent(entry.pixels)) {
                ++transparent;
            }
            // A 10 x 10 picture of two-byte pixels needs 200 bytes; with 212 the note says 12. The
            // strict comparison also keeps the unsigned subtraction from wrapping.
            if (const std::optional<std::uint64_t> needed = pixel_data_needed(r);
                needed && r.pixel_data_length() > *needed) {
                findings.note(name, "entry " + std::to_string(ordinal) + " holds " +
                                        std::to_string(r.pixel_data_length() - *needed) +
                                        " bytes more than its " + std::to_string(r.block_width) +
                                        " x " + std::to_string(r.block_height) +
                                        " picture needs; they are ignored");
            }
            return true;
        },
        &stopped);
    if (!header || !header->has_signature()) {
        findings.error(name, "not an image library");
        return false;
    }
    if (!stopped.empty()) {
        findings.error(
            name, "entry " + std::to_string(entries + 1) + " does not fit the file: " + stopped);
    }
    bool complete = false;
    const std::vector<std::uint16_t> groups = group_ids(native_path, header->group_count, complete);
    if (!complete) {
        findings.error(name, "the group records cannot be read in full");
    }
    std::map<std::uint16_t, int> first_record;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const int ordinal = int(i) + 1;
        const auto [first, fresh] = first_record.emplace(groups[i], ordinal);
        // A SHIP group named twice already shows as its image's number used twice.
        if (!fresh && !groups_twice.count(groups[i])) {
            findings.error(name, "group " + std::to_string(groups[i]) +
                                     " is used twice: group records " +
                                     std::to_string(first->second) + " and " +
                                     std::to_string(ordinal) + "; the game reads only the first");
        }
        // A group record counts as held even if no entry of that group was read.
        held.groups.emplace(groups[i], name);
    }
    if (const Result<LockedLibrary> records = read_records(native_path)) {
        if (const std::optional<std::string> torn =
                torn_group_reason(records->groups, records->entries)) {
            findings.error(name, "damaged: " + *torn);
        }
    }
    if (transparent > 0) {
        findings.warning(name, std::to_string(transparent) +
                                   (transparent == 1 ? " picture is" : " pictures are") +
                                   " partly transparent in the game");
    }
    // Goes by what the walk reached, so groups missing from an incomplete set of group records are
    // still added. emplace leaves an earlier library's claim untouched.
    for (const auto& [number, ordinal] : own) {
        held.images.emplace(number, name);
        held.groups.emplace(number.first, name);
    }
    return true;
}

}  // namespace morvex::check
