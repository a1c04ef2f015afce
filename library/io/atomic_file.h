// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file's whole contents so that it is either all old or all new.
//
// AtomicFileWriter writes the new contents into a temporary file beside the target (same
// folder, so the rename stays on one file system), flushes and syncs it, gives it the
// target's owner, group and permissions and renames it over the target. Until commit()
// succeeds the target is untouched; an abandoned or failed writer removes its temporary file,
// and temporary files left by killed processes are removed by the next write to the same
// file. A read-only target is replaced as well (the folder must be writable) and stays
// read-only, unless the writer is told to refuse it (the text files the user edits by hand).
//
// A folder that takes no new file (a read-only folder holding a writable file) cannot hold the
// temporary file: there the new contents are kept until commit() and then written into the
// target itself (see whole_file_in_place.h), which gets its old contents back when that fails.
// A target that does not exist yet still needs the folder to take it.
//
// A target that exists and is not a regular file (a device, a FIFO, a folder) is refused,
// unchanged: ""<path>" is not a regular file; it is unchanged".
//
// Links: a symbolic link is followed, and the new file is built beside the file it names and
// renamed over that file, so the link stays a link to the changed file. A file with several
// names (hard links) is refused, unchanged: a rename would give the new contents to one name
// only. So is a file whose owner and group the new one cannot get.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/base/result.h"

namespace morvex {

// What a writer does with a target that the user may not write.
enum class ReadOnlyTarget {
    Replace,  // replaced, and stays read-only
    Refuse,   // left as it is; open() fails
};

class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::string target_path,
                              ReadOnlyTarget read_only = ReadOnlyTarget::Replace);
    ~AtomicFileWriter();  // abandons the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file.
    Status open();

    // Appends bytes; after the first failure further writes do nothing and commit() fails.
    Status write(const void* data, std::size_t size);
    Status write(std::span<const std::uint8_t> bytes) { return write(bytes.data(), bytes.size()); }

    // Flushes, syncs and closes the temporary file and renames it over the target.
    Status commit();

    // Closes and removes the temporary file; the target stays as it was.
    void abandon();

    // The file written: the path given, its symbolic links followed.
    const std::string& target_path() const { return target_; }
    const std::string& temporary_path() const { return temporary_; }
    // Whether the folder took no new file and the target is written in place.
    bool writes_in_place() const { return in_place_; }
    // The system's reason of the first failure ("Permission denied"), for callers that word
    // their own message; empty while nothing failed.
    const std::string& failure_reason() const { return reason_; }

  private:
    Status fail(std::string message, std::string reason = {});
    Status keep_owner();
    Status commit_in_place();

    std::string named_;
    std::string target_;
    ReadOnlyTarget read_only_ = ReadOnlyTarget::Replace;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
    bool in_place_ = false;
    std::vector<std::uint8_t> in_place_bytes_;
    std::string error_;
    std::string reason_;
};

// Many new files written in one operation (an export of thousands of pictures), at a cost in
// proportion to the files written, whatever their folder already holds. Each target keeps the
// rules of AtomicFileWriter (links followed, a file of several names refused, owner, group and
// permission bits kept, a folder that takes no new file written through AtomicFileWriter), and
// each is whole or absent after a crash, as there:
//
// - write() puts the bytes into a temporary file beside the target ("NAME.<pid>-<n>.tmp"),
//   unsynced; the target is not touched yet.
// - finish() brings every temporary file to the disk in one pass (Linux: one syncfs of the file
//   system; elsewhere each file in turn), and only then renames each over its target, and syncs
//   each folder once. A file is renamed only once its bytes are on the disk, so after a power cut
//   each target holds its old contents or its whole new ones; a rename before the sync could
//   leave a new name over bytes that never reached the disk (an empty file).
// - A process killed before finish() leaves its targets as they were, and its temporary files,
//   which a later write of the same names removes. For that the folder is listed once, at the
//   first file written into it, and the temporary files of each name written whose process no
//   longer runs are removed before that name is written.
class BulkFileWriter {
  public:
    BulkFileWriter() = default;
    ~BulkFileWriter();  // removes the temporary files of files not put in place
    BulkFileWriter(const BulkFileWriter&) = delete;
    BulkFileWriter& operator=(const BulkFileWriter&) = delete;

    // Writes the file's new contents beside it. The number returned names the file in
    // finish()'s statuses.
    Result<std::size_t> write(const std::string& path, std::span<const std::uint8_t> bytes);

    // Puts every file written in its place; one status a file, in the order of write(). The
    // writer is empty afterwards and takes new files.
    std::vector<Status> finish();

    // How many files wait for finish().
    std::size_t pending() const { return files_.size(); }

  private:
    struct File {
        std::string target;                          // the path, its links followed
        std::string temporary;                       // empty once settled
        std::optional<Status> settled;               // written through AtomicFileWriter, or failed
        std::optional<std::filesystem::perms> mode;  // the permissions of the file replaced
    };
    // Temporary file names left in a folder, by the name of the file they were to replace.
    using Leftovers = std::map<std::string, std::vector<std::string>>;

    void remove_leftovers_of(const std::filesystem::path& target);
    void abandon();

    std::vector<File> files_;
    std::map<std::filesystem::path, Leftovers> folders_;  // listed once each
};

// Removes the temporary files of the file at path ("NAME.<pid>-<n>.tmp") that a process that no
// longer runs left behind (a write killed before its rename). One listing of the folder; every
// change of a library calls it first.
void remove_stale_temporaries(const std::string& path);

// The file at path now holds exactly bytes, or (on failure) what it held before.
Status replace_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                               ReadOnlyTarget read_only = ReadOnlyTarget::Replace);

// The same with the contents written by fill; a failure returned by fill abandons the change.
Status replace_file_atomically(const std::string& path,
                               const std::function<Status(AtomicFileWriter&)>& fill);

}  // namespace morvex
