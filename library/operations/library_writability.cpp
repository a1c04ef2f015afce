// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/operations/library_writability.h"

#include "library/container/container.h"

namespace morvex {

// Decides whether a library file may be changed as a given kind, from its header's signature and
// kind code. check_writable() opens the file and applies that rule first.
bool is_writable(LibraryKind kind, const FileHeader& header) {
    return header.has_signature() && header.kind_code == std::uint32_t(kind_code(kind));
}

WritabilityCheck check_writable(LibraryKind kind, const std::string& path) {
    const Result<EntryWalker> walker = EntryWalker::open(path);
    if (!walker) {
        return {Writability::Unreadable, 0, walker.error()};
    }
    const FileHeader& header = walker->header();
    if (is_writable(kind, header)) {
        return {Writability::Writable, header.kind_code, {}};
    }
    // Reached when the header fails the rule: identify_kind() then separates a read-only library
    // from one of another kind.
    const Writability state =
        identify_kind(kind, path) ? Writability::ReadOnly : Writability::OtherKind;
    return {state, header.kind_code, {}};
}

}  // namespace morvex
