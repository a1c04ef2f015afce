// Rewriting a file's whole contents in place, for a file that cannot be replaced by a new one:
// its folder takes no new file, or it has several names (hard links) that must all see the
// change.
//
// The caller first copies the old contents to a file of its own (a SHIP library's SHIP.tmp)
// and holds the file's lock. The rewriter writes the new contents from the file's start, then
// sets its length and syncs it. On any failure (a write cut short, a full disk) it puts the old
// bytes back from the copy and says the write failed, naming the file; when even that fails,
// the message says where the old contents are kept. The copy is only read, never the file being
// overwritten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "library/file_io.h"
#include "library/result.h"

namespace morvex {

class InPlaceRewriter {
  public:
    InPlaceRewriter(std::string target_path, std::string copy_path);
    ~InPlaceRewriter();  // puts the old bytes back unless committed
    InPlaceRewriter(const InPlaceRewriter&) = delete;
    InPlaceRewriter& operator=(const InPlaceRewriter&) = delete;

    // Opens the file for writing; fails, unchanged, when it cannot be written or the copy is
    // not there in full.
    Status open();

    // Writes bytes at the next position; after the first failure further writes do nothing.
    Status write(const void* data, std::size_t size);
    Status write(std::span<const std::uint8_t> bytes) { return write(bytes.data(), bytes.size()); }

    // Sets the file's length to the bytes written, syncs and closes it. On failure the old
    // bytes are put back.
    Status commit();

    // Puts the old bytes back; returns the failure to report (the first one met, or the given
    // one), with where the old contents are kept when they could not be put back.
    Status abandon(const Status& why = Status::success());

  private:
    Status fail(std::string message);
    bool put_back_old_bytes();

    std::string target_;
    std::string copy_;
    std::optional<BinaryFile> file_;
    std::uint64_t written_ = 0;
    bool opened_ = false;
    bool done_ = false;
    std::string error_;
};

}  // namespace morvex
