// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/loader_limits.h"

#include <optional>
#include <string>

#include "library/container/container.h"

namespace morvex::check {

namespace {

// The header's group count; nothing when the file is no library.
std::optional<int> group_record_count(const std::string& native_path) {
    const Result<EntryWalker> walker = EntryWalker::open(native_path);
    // A file can open and still lack the signature, so both are tested before the header's count
    // is believed.
    if (!walker || !walker->header().has_signature()) {
        return std::nullopt;
    }
    return int(walker->header().group_count);
}

}  // namespace

// Every entry starts as LeftOut, so a library with too many group records keeps that value by
// being passed over.
std::vector<Loading> check_loader_limits(const std::vector<ListedLibrary>& libraries,
                                         Findings& findings) {
    std::vector<Loading> loading(libraries.size(), Loading::LeftOut);
    // This goes on growing after the catalogue is full, so the finding can state what the whole
    // list would need.
    long long needed = 0;
    std::optional<std::size_t> first_left_out;
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        const ListedLibrary& library = libraries[i];
        const std::optional<int> groups = group_record_count(library.path);
        if (!groups) {
            loading[i] = Loading::NoLibrary;
            continue;
        }
        if (*groups > kMostGroupRecords) {
            // A file listed again has a nonzero first_line, so its group records are reported only
            // once.
            if (library.first_line == 0) {
                findings.error(library.name, std::to_string(*groups) +
                                                 " group records; the game loads no library of "
                                                 "more than 512");
            }
            continue;
        }
        // Two libraries of 512 group records need 513 + 513 = 1026 slots, so the second is left
        // out. A small third one is left out too, because first_left_out stays set.
        needed += 1 + *groups;
        if (needed > kCatalogueSlots && !first_left_out) {
            first_left_out = i;
        }
        loading[i] = first_left_out ? Loading::LeftOut : Loading::Loaded;
    }
    if (first_left_out) {
        const ListedLibrary& library = libraries[*first_left_out];
        findings.error("resdata.txt",
                       "the listed libraries need " + std::to_string(needed) +
                           " catalogue slots; the game holds 1000: the libraries from " +
                           library.name + " on are not loaded",
                       library.line);
    }
    return loading;
}

}  // namespace morvex::check
