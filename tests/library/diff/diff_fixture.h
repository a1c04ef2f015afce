// SPDX-License-Identifier: GPL-3.0-or-later
// Small libraries to compare: 32 x 32 pictures of format 24 that differ from one another, and a
// library of any groups built from them with every count booked.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "library/container/dat_records.h"
#include "library/pixels/colour.h"
#include "tests/library/container_fixture.h"

namespace morvex::testing {

inline constexpr int kDiffSide = 32;

// Palette entry 1 is the picture's colour, made of its variant; 2 draws a stripe; 3 is used by
// no pixel until a test draws with it.
inline TestEntry diff_picture(std::uint16_t group_id, std::uint16_t image_id,
                              std::uint8_t variant) {
    TestEntry e;
    e.palette = {make_colour(0, 0, 0), make_colour(variant, 100, 50), make_colour(10, 20, 240),
                 make_colour(250, 250, 10)};
    e.pixels.assign(std::size_t(kDiffSide) * kDiffSide * 2, 0);
    for (int k = 0; k < kDiffSide * kDiffSide; ++k) {
        e.pixels[2 * k] = (k / kDiffSide) == variant % kDiffSide ? 2 : 1;
        e.pixels[2 * k + 1] = 255;
    }
    e.record = *make_image_record(kFormatTwoByte, kDiffSide, kDiffSide, group_id, image_id,
                                  e.palette.size(), e.pixels.size());
    return e;
}

// Draws palette entry 3 over the first count pixels, row by row.
inline void draw_over(TestEntry& e, int count) {
    for (int k = 0; k < count; ++k) {
        e.pixels[2 * k] = 3;
        e.pixels[2 * k + 1] = 255;
    }
}

struct DiffLibrary {
    FileHeader header;
    std::vector<std::uint16_t> groups;  // group records, in file order
    std::vector<TestEntry> entries;     // in file order, each booked in the group of its id
    std::int64_t colours_unbooked = 0;  // added to the header's colour count after booking

    // A HULL library of pictures 4700, 4800 and 4900.
    static DiffLibrary hull() {
        DiffLibrary l;
        l.header.kind_code = 1;
        l.groups = {kHullGroupId};
        l.entries = {diff_picture(kHullGroupId, 4700, 1), diff_picture(kHullGroupId, 4800, 2),
                     diff_picture(kHullGroupId, 4900, 3)};
        return l;
    }

    TestEntry& picture(std::uint16_t image_id) {
        for (TestEntry& e : entries) {
            if (e.record.image_id == image_id) {
                return e;
            }
        }
        ADD_FAILURE() << "no picture " << image_id;
        return entries.front();
    }

    // The file: header, group records (each group's entries lie together, in group order), the
    // entries; every count and length booked, the group block length 24 a group.
    Bytes bytes() const {
        FileHeader h = header;
        h.group_count = std::uint16_t(groups.size());
        h.group_block_length = std::uint32_t(groups.size() * kGroupRecordSize);
        h.image_count = 0;
        h.image_data_length = 0;
        h.colour_count = 0;
        std::vector<GroupRecord> records;
        Bytes area;
        for (std::uint16_t id : groups) {
            GroupRecord g;
            g.group_id = id;
            g.data_offset = std::uint32_t(area.size());
            for (const TestEntry& e : entries) {
                if (e.record.group_id == id) {
                    const std::size_t before = area.size();
                    append_entry(area, e);
                    g.image_count++;
                    g.data_length += std::uint32_t(area.size() - before);
                    g.colour_count += e.record.colour_count;
                }
            }
            h.image_count = std::uint16_t(h.image_count + g.image_count);
            h.image_data_length += g.data_length;
            h.colour_count += g.colour_count;
            records.push_back(g);
        }
        h.colour_count = std::uint32_t(h.colour_count + colours_unbooked);
        Bytes out;
        append(out, h.serialize());
        for (const GroupRecord& g : records) {
            append(out, g.serialize());
        }
        append(out, area);
        return out;
    }
};

}  // namespace morvex::testing
