// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a library may be changed: the one rule that the library windows (their read-only
// caption), morvex-cli import and morvex-cli renumber apply.
//
// A library is writable as a kind when its header carries the signature and the kind's code.
// A file that is a library of the kind only by its first group id (the game's own files, kind
// code 0) is shown, but read-only.
#pragma once

#include <cstdint>
#include <string>

#include "library/container/dat_records.h"
#include "library/kinds/library_kinds.h"

namespace morvex {

enum class Writability {
    Writable,    // the signature and the kind's code
    ReadOnly,    // a library of the kind by its first group id, with another kind code
    OtherKind,   // no library of the kind (a library of another kind)
    Unreadable,  // the file cannot be opened, does not start with the library signature, or is
                 // too short for a header
};

struct WritabilityCheck {
    Writability state = Writability::Unreadable;
    std::uint32_t kind_code = 0;  // the header's, when it was read
    std::string error;            // Unreadable: why, for the user

    bool writable() const { return state == Writability::Writable; }
};

// The rule on a header already read.
bool is_writable(LibraryKind kind, const FileHeader& header);

// The rule on the file at path.
WritabilityCheck check_writable(LibraryKind kind, const std::string& path);

}  // namespace morvex
