// SPDX-License-Identifier: GPL-3.0-or-later
// The faults that the write tests put in a write's way, each as a guard that undoes itself.
//
// - Read-only file: permission bits; for root, whom permission bits do not stop, the immutable
//   attribute (chattr +i) where the file system has it, and otherwise a folder standing in the
//   file's place.
// - Read-only folder: a folder that takes no new file, holding a writable file.
// - Full disk and a write cut short: a file size limit (RLIMIT_FSIZE) on this process, with
//   SIGXFSZ ignored so that a write past the limit fails with EFBIG instead of ending the
//   process. Writes at or past the limit fail; a write across it stops at it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sys/resource.h>

#include <csignal>

namespace reliability {

// How a file was made unwritable.
enum class ReadOnlyMethod { PermissionBits, ImmutableAttribute, FolderInPlace };
std::string_view method_name(ReadOnlyMethod method);

class ReadOnlyFile {
  public:
    // The file must exist; a folder stands in its place only when nothing else can work, and
    // the file's bytes are put back when the guard ends.
    explicit ReadOnlyFile(std::string path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    ReadOnlyMethod method() const { return method_; }

  private:
    std::string path_;
    ReadOnlyMethod method_ = ReadOnlyMethod::PermissionBits;
    std::string kept_bytes_;  // FolderInPlace only
};

// A folder that takes no new file while the files in it stay writable: permission bits, and
// for root the immutable attribute on the folder.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::string path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when nothing could stop new files there (root on a file system without the
    // attribute).
    bool holds() const { return holds_; }
    ReadOnlyMethod method() const { return method_; }

  private:
    std::string path_;
    ReadOnlyMethod method_ = ReadOnlyMethod::PermissionBits;
    bool holds_ = true;
};

// Only root can set the immutable attribute; elsewhere permission bits do the work.
bool running_as_root();

class FileSizeLimit {
  public:
    // Writes at or past `bytes` fail while the guard lives (0: every write fails).
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = nullptr;
};

}  // namespace reliability
