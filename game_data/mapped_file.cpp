// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_data/mapped_file.h"

#include "library/io/file_io.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvex {

#ifdef _WIN32

// Maps a whole file read-only and hands it out as a move-only object, once for Windows and once
// for POSIX. The file handle is closed before open returns, since the view does not need it, so
// data_ and size_ are the only state left to manage. A move empties its source and release clears
// both fields, so a view is unmapped once.
std::optional<MappedFile> MappedFile::open(const std::string& path) {
    const HANDLE file = CreateFileW(morvex::wide_path(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    MappedFile mapped;
    bool ok = GetFileSizeEx(file, &size) != 0 && size.QuadPart >= 0 &&
              std::uint64_t(size.QuadPart) <= SIZE_MAX;
    // Windows refuses to map a file of length zero, so an empty file skips this block and succeeds
    // with null data_ and size 0.
    if (ok && size.QuadPart > 0) {
        const HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (mapping) {
            CloseHandle(mapping);  // the view keeps the mapping alive
        }
        ok = view != nullptr;
        mapped.data_ = static_cast<const std::uint8_t*>(view);
        mapped.size_ = ok ? std::size_t(size.QuadPart) : 0;
    }
    CloseHandle(file);
    if (!ok) {
        return std::nullopt;
    }
    return mapped;
}

void MappedFile::release() {
    if (data_ != nullptr) {
        UnmapViewOfFile(data_);
    }
    data_ = nullptr;
    size_ = 0;
}

#else

std::optional<MappedFile> MappedFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    MappedFile mapped;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              std::uint64_t(info.st_size) <= SIZE_MAX;
    if (ok && info.st_size > 0) {
        void* view = mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ok = view != MAP_FAILED;
        // mmap reports failure as MAP_FAILED, not null. Storing that value would make the
        // destructor try to unmap it.
        if (ok) {
            mapped.data_ = static_cast<const std::uint8_t*>(view);
            mapped.size_ = std::size_t(info.st_size);
        }
    }
    ::close(fd);
    if (!ok) {
        return std::nullopt;
    }
    return mapped;
}

void MappedFile::release() {
    if (data_ != nullptr) {
        // munmap needs the mapped length, so size_ may be cleared only after this call.
        munmap(const_cast<std::uint8_t*>(data_), size_);
    }
    data_ = nullptr;
    size_ = 0;
}

#endif

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    // Without this test, moving an object onto itself would unmap the very view it is meant to
    // keep.
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() {
    release();
}

}  // namespace morvex
