// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: identify kind on a file of any bytes, for each of the four kinds.
#include <string>

#include "fuzz/fuzz_entries.h"
#include "fuzz/scratch_file.h"
#include "library/base/byte_order.h"
#include "library/container/container.h"

namespace morvex::fuzz {

void identify_kind_input(Input data) {
    const std::string& path = scratch_file_with(data);
    int kinds = 0;
    for (LibraryKind kind :
         {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship, LibraryKind::Mission}) {
        const bool is_kind = identify_kind(kind, path);
        // Nothing shorter than a header, or without the signature, is a library.
        if (is_kind) {
            expect(data.size() >= kHeaderSize);
            expect(std::equal(kSignature.begin(), kSignature.end(), data.begin()));
            ++kinds;
        }
    }
    // A kind code of 1 to 4 names one kind; the first group id can name at most one more.
    expect(kinds <= 2);
}

}  // namespace morvex::fuzz

MORVEX_FUZZ_TARGET(morvex::fuzz::identify_kind_input)
