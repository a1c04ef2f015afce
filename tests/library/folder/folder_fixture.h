// SPDX-License-Identifier: GPL-3.0-or-later
// Libraries for the folder tests, written by the tests' own code, and the folder's files read
// back for comparison.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/container/dat_records.h"
#include "tests/support/file_bytes.h"

namespace morvex::testing {

// A library of no kind: kind code 0, groups 100, 200 and 300 of two, one and three entries of
// format 25 (raw 32-bit pictures of 3 x 2 pixels), and, when with_unknown, two entries of an
// unknown format 99 in group 300 in place of its last two.
inline Bytes generic_library(bool with_unknown) {
    FileHeader header;
    header.kind_code = 0;
    header.reserved_word = 7;
    const std::vector<std::pair<std::uint16_t, int>> layout = {{100, 2}, {200, 1}, {300, 3}};
    std::vector<GroupRecord> groups;
    Bytes area;
    int made = 0;
    for (const auto& [id, count] : layout) {
        GroupRecord g;
        g.group_id = id;
        g.data_offset = std::uint32_t(area.size());
        g.reserved_dword1 = 5;
        for (int i = 0; i < count; ++i, ++made) {
            const bool unknown = with_unknown && id == 300 && i > 0;
            Bytes pixels(unknown ? 10 + i : 3 * 2 * 4);
            for (std::size_t k = 0; k < pixels.size(); ++k) {
                pixels[k] = std::uint8_t(made * 31 + k * 7);
            }
            const ImageRecord r = *make_image_record(unknown ? 99 : kFormat32Bit, 3, 2, id,
                                                     std::uint16_t(i + 1), 0, pixels.size());
            const auto rb = r.serialize();
            area.insert(area.end(), rb.begin(), rb.end());
            area.insert(area.end(), pixels.begin(), pixels.end());
            g.image_count++;
            g.data_length += std::uint32_t(kImageRecordSize + pixels.size());
        }
        groups.push_back(g);
    }
    header.group_count = std::uint16_t(groups.size());
    header.group_block_length = std::uint32_t(24 * groups.size());
    header.image_count = std::uint16_t(made);
    header.image_data_length = std::uint32_t(area.size());
    Bytes out;
    const auto hb = header.serialize();
    out.insert(out.end(), hb.begin(), hb.end());
    for (const GroupRecord& g : groups) {
        const auto gb = g.serialize();
        out.insert(out.end(), gb.begin(), gb.end());
    }
    out.insert(out.end(), area.begin(), area.end());
    return out;
}

// Every file below dir, by its path relative to dir, with its bytes.
inline std::map<std::string, Bytes> folder_files(const std::filesystem::path& dir) {
    std::map<std::string, Bytes> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            out[e.path().lexically_relative(dir).generic_string()] = read_bytes(e.path().string());
        }
    }
    return out;
}

}  // namespace morvex::testing
