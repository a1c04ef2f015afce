// SPDX-License-Identifier: GPL-3.0-or-later
// Plain binary file access for the library: an open file with 64-bit positions, exact reads
// and writes that say whether they succeeded, and a few whole-file helpers.
//
// Paths are UTF-8 text. Every file the library opens is opened here: on Windows the path is
// turned into wide characters and the wide calls are used, so that a folder whose name is not
// in the system's code page works as any other.
//
// Messages name the file and the reason given by the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/base/result.h"

namespace morvex {

class BinaryFile {
  public:
    enum class Mode {
        Read,       // existing file, reading only
        ReadWrite,  // existing regular file (refuse_unless_regular_file), reading and writing
    };

    static Result<BinaryFile> open(const std::string& path, Mode mode);

    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    ~BinaryFile();

    const std::string& path() const { return path_; }

    // The file's length now; empty when it cannot be told.
    std::optional<std::uint64_t> size();

    bool seek(std::uint64_t position);
    // Reads exactly size bytes at the current position; false when fewer are there. A file
    // opened for reading reads ahead in windows of kReadWindow bytes, so walking many small
    // records costs one system call per window rather than a seek and a read per record.
    bool read_exact(void* out, std::size_t size);
    // Writes all size bytes at the current position.
    bool write_all(const void* data, std::size_t size);
    // Hands the written bytes to the system and asks it to put them on the disk.
    bool sync();
    // Cuts the file to length bytes (after flushing what was written).
    bool truncate(std::uint64_t length);
    // Closes the file; false when the last writes could not be completed.
    bool close();

    // "<what> \"<path>\": <reason of the last system error>".
    std::string failure(const std::string& what) const;

    static constexpr std::size_t kReadWindow = 32 * 1024;

  private:
    BinaryFile(std::string path, std::FILE* file, bool reads_ahead)
        : path_(std::move(path)), file_(file), reads_ahead_(reads_ahead) {}

    bool read_through_window(std::uint8_t* out, std::size_t size);

    std::string path_;
    std::FILE* file_ = nullptr;
    // Reading only: the bytes read ahead, where they start, and where the next read starts.
    bool reads_ahead_ = false;
    std::vector<std::uint8_t> window_;
    std::size_t window_length_ = 0;
    std::uint64_t window_start_ = 0;
    std::uint64_t position_ = 0;
};

// Opens a C stream as std::fopen does (mode "rb", "r+b", "wbx", ...); null on failure, with
// errno set.
std::FILE* open_file_stream(const std::string& path, const char* mode);

// The UTF-8 path as the standard library's path, and back.
std::filesystem::path file_system_path(const std::string& path);
std::string path_text(const std::filesystem::path& path);

#ifdef _WIN32
// The UTF-8 path in wide characters, for the Windows calls that take a file name.
std::wstring wide_path(const std::string& path);
#endif

// The text of the last system error (errno).
std::string last_error_text();

// Fails with ""<path>" is not a regular file; it is unchanged" when the path names something
// that exists and is not a regular file (a device such as /dev/null, a FIFO, a folder), which no
// write may replace or write into. Symbolic links are followed: a link to a regular file passes.
// A path that names nothing passes too; the write that follows makes the file or says why not.
Status refuse_unless_regular_file(const std::string& path);

// The length of the file; empty when it does not exist or cannot be examined.
std::optional<std::uint64_t> file_size_of(const std::string& path);

// Gives the owner write permission, as clearing the read-only attribute does on Windows.
Status clear_read_only(const std::string& path);

// Copies the file to `to`, replacing an older copy there (made writable first); the copy is
// left writable.
Status copy_file_replacing(const std::string& from, const std::string& to);

// The whole file, refused when it is longer than max_size bytes.
Result<std::vector<std::uint8_t>> read_file_bytes(const std::string& path, std::uint64_t max_size);

}  // namespace morvex
