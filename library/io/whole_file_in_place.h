// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file's whole new contents into the file itself, for a folder that takes no new
// file (a read-only folder holding a writable file), where a new file cannot be renamed over
// the old one.
//
// The old contents are read first and written to a rollback journal (rollback_journal.h) in the
// journal folder. The new ones are written over them, the file is cut to their length and
// synced, and the journal removed. When any step fails the bytes that changed get their old
// values back and the file its old length, so the file ends holding its old contents or its new
// ones; a kill part way leaves the journal, which the next write of the file (or reading, for a
// library) puts back first.
// Owner, group, permissions and every name (hard links) of the file stay as they were.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "library/base/result.h"

namespace morvex {

// On failure the message is "Cannot write the new contents of "<path>": <reason>" and
// `reason` (when given) receives the system's reason alone.
Status overwrite_whole_file(const std::string& path, std::span<const std::uint8_t> bytes,
                            std::string* reason = nullptr);

}  // namespace morvex
