// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder/folder_assembly.h"

#include <map>

namespace morvex {
namespace {

// Builds the bytes of a library from finished parts. record_for makes one image record from a
// manifest line and the size of the bytes that follow it; assemble_library takes entries that
// already carry their records, sorts them into groups by index, and computes the counts, lengths
// and offsets from that sorting. Serializing comes last: header, group records, entries, trailing
// bytes. Every refusal therefore happens before the first byte is put out.
template <typename T>
void put(std::vector<std::uint8_t>& out, const T& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

Result<ImageRecord> record_for(const ManifestEntry& line, std::size_t rest_size,
                               bool with_line_fields) {
    // The probe exists to ask for the palette's size, which must be known before the real record
    // can be given its pixel length.
    ImageRecord probe;
    probe.image_format = line.format;
    probe.colour_count = line.colours;
    const std::uint64_t palette = probe.palette_size();
    // Must come before the subtraction below: the sizes are unsigned, so 100 bytes less a palette
    // of 1024 would wrap round to a huge pixel length.
    if (rest_size < palette) {
        return Result<ImageRecord>::failure("its bytes are fewer than its palette of " +
                                            std::to_string(line.colours) + " entries");
    }
    std::optional<ImageRecord> record =
        make_image_record(line.format, line.width, line.height, line.group, line.id, line.colours,
                          rest_size - palette);
    if (!record) {
        return Result<ImageRecord>::failure("its pixel data is too long for a library");
    }
    // The line's fields go in last so that they override what make_image_record computed; with
    // false the caller gets the computed values alone.
    if (with_line_fields) {
        for (const auto& [name, value] : line.record) {
            set_record_field(*record, name, value);
        }
    }
    return *record;
}

Result<std::vector<std::uint8_t>> assemble_library(const Manifest& m,
                                                   const std::vector<AssembledEntry>& entries,
                                                   const std::vector<std::uint8_t>& trailing) {
    using Out = Result<std::vector<std::uint8_t>>;
    // The header counts images in 16 bits; without this limit the cast further down would turn
    // 65536 entries into 0.
    if (entries.size() > 0xFFFF) {
        return Out::failure("a library holds at most 65535 entries");
    }
    // Which entries go to which group, in file order.
    std::vector<GroupRecord> groups;
    // members[k] holds the indices into entries that belong to groups[k], so both vectors must
    // keep the same length and order.
    std::vector<std::vector<std::size_t>> members;
    bool one_each = m.kind == LibraryKind::Ship;
    for (const GroupRecord& g : m.groups) {
        one_each = one_each && g.image_count == 1;
    }
    if (one_each) {
        std::map<std::uint16_t, GroupRecord> listed;
        for (const GroupRecord& g : m.groups) {
            // emplace keeps the first group listed for an id and ignores later ones.
            listed.emplace(g.group_id, g);
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            GroupRecord g;
            const auto found = listed.find(entries[i].record.group_id);
            if (found != listed.end()) {
                g = found->second;
            }
            // Needed for an entry whose id is not listed: its group is a default one that gets
            // just this id. Two entries of one id make two groups of that id.
            g.group_id = entries[i].record.group_id;
            groups.push_back(g);
            members.push_back({i});
        }
    } else {
        groups = m.groups;
        members.resize(groups.size());
        bool by_id = true;
        for (std::size_t i = 0; i < entries.size() && by_id; ++i) {
            bool found = false;
            for (const GroupRecord& g : groups) {
                found = found || g.group_id == entries[i].record.group_id;
            }
            by_id = found;
        }
        if (by_id) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                for (std::size_t k = 0; k < groups.size(); ++k) {
                    if (groups[k].group_id == entries[i].record.group_id) {
                        members[k].push_back(i);
                        // Stopping at the first match keeps an entry from being written twice when
                        // two groups share an id.
                        break;
                    }
                }
            }
        } else {
            std::size_t next = 0;
            for (std::size_t k = 0; k < groups.size(); ++k) {
                // image_count is still the manifest's here and is overwritten only further down.
                // Counts of 2 and 3 give entries 0 and 1 to the first group and 2, 3 and 4 to the
                // second.
                for (std::size_t n = 0; n < groups[k].image_count && next < entries.size(); ++n) {
                    members[k].push_back(next++);
                }
            }
            if (next != entries.size()) {
                return Out::failure(entries[next].name + ": its group id " +
                                    std::to_string(entries[next].record.group_id) +
                                    " names no group of the library");
            }
        }
    }
    if (groups.size() > 0xFFFF) {
        return Out::failure("a library holds at most 65535 groups");
    }

    FileHeader header = m.header;
    // Judged by the manifest's own count, before group_count is replaced: 3 groups with a length
    // of 72 mean 24 each, so 4 groups written give 96.
    const bool block_per_group =
        std::uint64_t(m.header.group_block_length) == 24ull * m.header.group_count;
    header.group_count = std::uint16_t(groups.size());
    if (block_per_group) {
        header.group_block_length = std::uint32_t(24 * groups.size());
    }
    std::uint64_t area = 0;
    std::uint64_t colours = 0;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        std::uint64_t length = 0;
        std::uint64_t group_colours = 0;
        for (const std::size_t i : members[k]) {
            length += kImageRecordSize + entries[i].rest.size();
            group_colours += entries[i].record.colour_count;
        }
        // area does not include this group yet, so here it is tested as the group's offset; the
        // full sum is tested after the loop.
        if (members[k].size() > 0xFFFF || length > 0xFFFFFFFFull || area > 0xFFFFFFFFull ||
            group_colours > 0xFFFFFFFFull) {
            return Out::failure("group " + std::to_string(groups[k].group_id) +
                                " would hold more than a library's fields can count");
        }
        groups[k].image_count = std::uint16_t(members[k].size());
        groups[k].data_length = std::uint32_t(length);
        groups[k].colour_count = std::uint32_t(group_colours);
        // Offsets count from the first byte after the group records: if the first group takes 500
        // bytes, the second starts at 500.
        groups[k].data_offset = std::uint32_t(area);
        area += length;
        colours += group_colours;
    }
    if (area > 0xFFFFFFFFull || colours > 0xFFFFFFFFull) {
        return Out::failure("the entries would hold more than a library's fields can count");
    }
    header.image_count = std::uint16_t(entries.size());
    header.image_data_length = std::uint32_t(area);
    header.colour_count = std::uint32_t(colours);

    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + kGroupRecordSize * groups.size() + area + trailing.size());
    put(out, header.serialize());
    for (const GroupRecord& g : groups) {
        put(out, g.serialize());
    }
    // The same order in which the offsets were added up; changing one loop without the other would
    // make the offsets wrong.
    for (std::size_t k = 0; k < groups.size(); ++k) {
        for (const std::size_t i : members[k]) {
            put(out, entries[i].record.serialize());
            put(out, entries[i].rest);
        }
    }
    put(out, trailing);
    return out;
}

}  // namespace morvex
