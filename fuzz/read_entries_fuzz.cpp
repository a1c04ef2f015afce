// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: reading a whole library with read_entries and visit_entries.
#include <algorithm>
#include <string>

#include "fuzz/fuzz_entries.h"
#include "fuzz/scratch_file.h"
#include "library/container/container.h"

namespace morvex::fuzz {

void read_entries_input(Input data) {
    const std::string& path = scratch_file_with(data);
    const Result<LibraryContents> contents = read_entries(path);
    // A file is read when it starts with the signature and holds a whole header.
    expect(contents.ok() == (data.size() >= kHeaderSize &&
                             std::equal(kSignature.begin(), kSignature.end(), data.begin())));
    if (!contents) {
        return;
    }
    expect(contents->entries.size() <= contents->header.image_count);
    std::uint64_t bytes_listed = 0;
    for (const ImageEntry& entry : contents->entries) {
        expect(entry.record.lengths_fit());
        expect(entry.palette.size() == entry.record.colour_count);
        expect(entry.pixels.size() == used_pixel_data(entry.record));
        bytes_listed += entry.record.entry_size();
    }
    expect(bytes_listed <= data.size());

    // One entry at a time gives the same entries and the same reason.
    std::size_t visited = 0;
    std::string reason;
    const Result<FileHeader> header = visit_entries(
        path,
        [&](int ordinal, const ImageEntry& entry) {
            expect(ordinal == int(visited) + 1);
            expect(visited < contents->entries.size());
            expect(entry.record == contents->entries[visited].record);
            expect(entry.pixels == contents->entries[visited].pixels);
            ++visited;
            return true;
        },
        &reason);
    expect(header.ok());
    expect(visited == contents->entries.size());
    expect(reason == contents->stopped_because);
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::read_entries_input)
