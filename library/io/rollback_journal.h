// SPDX-License-Identifier: GPL-3.0-or-later
// A rollback journal for a change that overwrites a library in place in more than one place
// (a SHIP library rewritten in place, the two records of a ship group renumbered).
//
// Before the first byte of the library changes, the old bytes of every range to be overwritten
// go to a journal file, with the library's identity (device and file number), its old length
// and time, and a checksum over all of it; the journal is synced (and its folder). The ranges
// are then written and synced, and the journal removed. A kill or a power cut at any moment
// leaves either the old library with a journal that puts the same bytes back, or the new
// library without one.
//
// The next writer or reader of the library that finds a complete journal for it puts the old
// bytes back first (under the library's lock), then goes on. A journal whose checksum fails was
// cut off while it was written, before the library was touched: it is removed. So is one that
// names another file (the library was replaced since).
//
// Where it lives: beside the library, as its path + "-journal", when the library has one name
// and its folder takes the new file; otherwise in the journal folder (where SHIP.tmp goes),
// named by the library's identity, so that every name of a hard-linked library finds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/base/result.h"
#include "library/io/file_io.h"

namespace morvex {

// The bytes from offset on, length of them.
struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// What stays a file's own whatever its names: its device and its number on that device.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint64_t links = 0;  // how many names it has
    bool operator==(const FileIdentity& o) const {
        return device == o.device && number == o.number;
    }
};
std::optional<FileIdentity> file_identity(const std::string& path);

// The folder of journals that cannot lie beside their library, ending in a separator. The
// programs set it to the folder of their SHIP.tmp; until then it is the user's data folder.
void set_journal_folder(const std::string& folder);
std::string journal_folder();

// The journal's name beside the library, and its name in a folder by the library's identity.
std::string journal_beside(const std::string& library_path);
std::string journal_in_folder(const std::string& folder, const FileIdentity& identity);

enum class Recovery {
    Nothing,     // no complete journal for the library
    RolledBack,  // the old bytes of an interrupted write were put back
};

class RollbackJournal;
Result<Recovery> roll_back_interrupted_write_locked(const std::string& library_path);

class RollbackJournal {
  public:
    // Writes and syncs the journal of a change to the library open as `library`: the old bytes
    // of each range (a range is cut at the end of the file). Beside the library when it can be,
    // else in `fallback_folder`. The library is not touched; on failure no journal is left.
    static Result<RollbackJournal> write(const std::string& library_path, BinaryFile& library,
                                         std::span<const ByteRange> ranges,
                                         const std::string& fallback_folder);

    RollbackJournal(RollbackJournal&&) = default;
    RollbackJournal& operator=(RollbackJournal&&) = default;
    ~RollbackJournal();  // closes the journal file and leaves it where it is

    // Reads old bytes of the library from the journal's own copy: they must lie inside one range.
    bool read_old(std::uint64_t offset, void* out, std::size_t size);

    // Puts the old bytes, length and time back into the library; synced. The journal stays
    // until finish().
    Status roll_back(const std::string& library_path);

    // The change is complete (or rolled back): the journal is removed.
    Status finish();

    const std::string& path() const { return path_; }

  private:
    friend Result<Recovery> roll_back_interrupted_write_locked(const std::string& library_path);

    struct Stored {
        ByteRange range;
        std::uint64_t at = 0;  // where its bytes start in the journal
    };
    RollbackJournal(std::string path, BinaryFile file)
        : path_(std::move(path)), file_(std::move(file)) {}

    std::string path_;
    std::optional<BinaryFile> file_;
    std::vector<Stored> ranges_;
    std::uint64_t old_length_ = 0;
    std::int64_t old_time_ = 0;
};

// For a writer holding the library's lock: puts back the old bytes of a complete journal of
// the library and removes it; removes an incomplete one or one that names another file.
Result<Recovery> roll_back_interrupted_write_locked(const std::string& library_path);

// For a reader: the same, taking the library's lock first when a journal is there.
Result<Recovery> roll_back_interrupted_write(const std::string& library_path);

// "<"path"> was rolled back to its state before an interrupted write".
std::string rolled_back_message(const std::string& library_path);

}  // namespace morvex
