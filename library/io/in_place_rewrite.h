// SPDX-License-Identifier: GPL-3.0-or-later
// Rewriting a file's whole contents in place, for a file that cannot be replaced by a new one:
// its folder takes no new file, or it has several names (hard links) that must all see the
// change.
//
// The caller holds the file's lock and an open handle on it. Before a byte changes, the
// rewriter writes the old contents, read through that handle, to a rollback journal
// (rollback_journal.h), which is its own private copy: the old bytes the new contents keep are
// read back from the journal, never from the file being overwritten nor from any file that
// another process may write meanwhile. It then writes the new contents from the file's start,
// sets the length, syncs, and removes the journal. On any failure (a write cut short, a full
// disk) it puts the old bytes back from the journal and says the write failed, naming the file;
// when even that fails, the journal stays and the next reader or writer of the file puts them
// back. A kill at any moment leaves the journal to do the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "library/base/result.h"
#include "library/io/file_io.h"
#include "library/io/rollback_journal.h"

namespace morvex {

class InPlaceRewriter {
  public:
    // journal_folder: where the journal goes when it cannot lie beside the file.
    InPlaceRewriter(std::string target_path, std::string journal_folder);
    ~InPlaceRewriter();  // puts the old bytes back unless committed
    InPlaceRewriter(const InPlaceRewriter&) = delete;
    InPlaceRewriter& operator=(const InPlaceRewriter&) = delete;

    // Opens the file for writing and journals its old contents, read through `old` (the
    // caller's handle on the same file). Fails, the file unchanged, when it cannot be written
    // or the journal cannot be made.
    Status open(BinaryFile& old);

    // Writes bytes at the next position; after the first failure further writes do nothing.
    Status write(const void* data, std::size_t size);
    Status write(std::span<const std::uint8_t> bytes) { return write(bytes.data(), bytes.size()); }

    // Writes the file's old bytes [position, position + length), from the journal, at the next
    // position.
    Status copy_old(std::uint64_t position, std::uint64_t length);

    // Sets the file's length to the bytes written, syncs and closes it, and removes the
    // journal. On failure the old bytes are put back.
    Status commit();

    // Puts the old bytes back; returns the failure to report (the first one met, or the given
    // one), with where the old contents are kept when they could not be put back.
    Status abandon(const Status& why = Status::success());

  private:
    Status fail(std::string message);

    std::string target_;
    std::string journal_folder_;
    std::optional<BinaryFile> file_;
    std::optional<RollbackJournal> journal_;
    std::uint64_t written_ = 0;
    bool done_ = false;
    std::string error_;
};

}  // namespace morvex
