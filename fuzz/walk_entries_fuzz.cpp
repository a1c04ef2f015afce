// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: walking a library's entries record by record, reading the palette and pixels
// of some of them, as the library windows and the image search do.
#include <optional>
#include <string>

#include "fuzz/fuzz_entries.h"
#include "fuzz/scratch_file.h"
#include "library/container/container.h"

namespace morvex::fuzz {

void walk_entries_input(Input data) {
    const std::string& path = scratch_file_with(data);
    Result<EntryWalker> walker = EntryWalker::open(path);
    if (!walker) {
        return;
    }
    expect(walker->file_size() == data.size());
    // Reading before the first next() is refused, not undefined.
    expect(!walker->read_palette_and_pixels().ok());
    std::uint64_t expected_position = walker->first_position();
    int expected_ordinal = 1;
    while (const std::optional<WalkedEntry> walked = walker->next()) {
        expect(walked->ordinal == expected_ordinal);
        expect(walked->position == expected_position);
        expect(walked->position + walked->record.entry_size() <= data.size());
        // Every other entry is read in full; the walk must not depend on it.
        if (walked->ordinal % 2 == 1) {
            const Result<ImageEntry> entry = walker->read_palette_and_pixels();
            expect(entry.ok());
            expect(entry->palette.size() == walked->record.palette_entries());
            expect(entry->pixels.size() == used_pixel_data(walked->record));
        }
        expected_position += walked->record.entry_size();
        ++expected_ordinal;
    }
    expect(expected_ordinal - 1 <= int(walker->header().image_count));
    // A finished walk stays finished.
    expect(!walker->next().has_value());
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::walk_entries_input)
