// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: library.toml, the manifest that pack reads from a folder a user may have edited
// by hand. A manifest the reader takes names no path that leaves its folder, no file twice
// (whatever the case) and no picture larger than a library may hold; written again and read
// back, it is the same manifest.
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_entries.h"
#include "library/folder/folder_manifest.h"
#include "library/folder/folder_names.h"
#include "library/pixels/decoded_image.h"

namespace morvex::fuzz {

void folder_manifest_input(Input data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const Result<Manifest> read = read_manifest(text);
    if (!read) {
        expect(!read.error().empty());
        return;
    }
    std::set<std::string> names;
    for (const ManifestEntry& e : read->entries) {
        expect(image_size_allowed(e.width, e.height));
        for (const std::string* path : {&e.file, &e.kept}) {
            if (!path->empty()) {
                expect(unsafe_path_reason(*path).empty());
                expect(names.insert(folded_name(*path)).second);
            }
        }
    }
    const Result<Manifest> again = read_manifest(write_manifest(*read));
    expect(again.ok());
    expect(again->header == read->header);
    expect(again->groups == read->groups);
    expect(again->entries.size() == read->entries.size());
    for (std::size_t i = 0; i < read->entries.size(); ++i) {
        expect(again->entries[i].file == read->entries[i].file);
        expect(again->entries[i].kept == read->entries[i].kept);
        expect(again->entries[i].sha256 == read->entries[i].sha256);
    }
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::folder_manifest_input)
