// SPDX-License-Identifier: GPL-3.0-or-later
// An exclusive advisory lock on a library file for the length of one read-modify-write.
//
// Every change of a library (append image, renumber image, renumber ship group, add ship
// group) holds it from before its first read to after its last write, so that two writers,
// in one program or in two, take turns instead of both changing what the other has not yet
// written. Readers take no lock, except to put back what an interrupted change left in a
// rollback journal (rollback_journal.h). A process holding the lock must not ask for it again
// (a second descriptor would wait for the first): a change runs its checks inside the locked
// operation. Linux: flock() on a descriptor of the file; Windows:
// LockFileEx() on one byte far past the end of the file (a Windows lock keeps other handles off
// the bytes it covers, so it must cover none that are read or written).
//
// The lock follows the file the path names now: when a rewrite renamed a new file over the
// path while a second writer waited, the second writer locks the new file, not the old one.
//
// Kept in library/ beside file_io.cpp, which has its OS branches as well: the container's own
// operations take the lock, and library/ stands on nothing but the standard library.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "library/base/result.h"

namespace morvex {

class FileLock {
  public:
    // How long a second writer waits before giving up.
    static constexpr std::chrono::milliseconds kWait{5000};

    // Waits up to `wait` for the lock on the file at path. Fails, with "<"path"> is being
    // changed by another program", when another writer still holds it then. A file that cannot
    // be opened gives an empty lock (holding nothing): the operation that follows cannot read
    // it either and fails with its own message. So does a file system that has no locks.
    static Result<FileLock> acquire(const std::string& path,
                                    std::chrono::milliseconds wait = kWait);

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool held() const;
    void release();

    // Windows cannot rename a new file over one that any handle holds open, this lock's own
    // included: a rewrite lets go just before its rename. A writer that takes the lock in that
    // moment holds the old file open, so the rename fails and the library keeps its old bytes.
    // Elsewhere the lock is kept until the end.
    void release_before_rename();

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// The text of a refusal because another writer holds the lock.
std::string being_changed_message(const std::string& path);

}  // namespace morvex
