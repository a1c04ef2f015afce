// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/file_lock.h"

#include <thread>
#include <utility>

#include "library/io/file_io.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace morvex {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPollInterval{10};

#ifdef _WIN32
// The locked byte: far past any library, so no read or write ever touches it.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

HANDLE open_shared(const std::string& path) {
    // Every kind of sharing: the lock must not stop readers, writers, or the rename of a new
    // file over this one.
    return CreateFileW(wide_path(path).c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool try_lock(HANDLE h) {
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

bool same_file(HANDLE h, const std::string& path) {
    HANDLE now = open_shared(path);
    if (now == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    const bool known =
        GetFileInformationByHandle(h, &a) != 0 && GetFileInformationByHandle(now, &b) != 0;
    CloseHandle(now);
    return known && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}
#else
bool same_file(int fd, const std::string& path) {
    struct stat a {};
    struct stat b {};
    return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}
#endif

}  // namespace

std::string being_changed_message(const std::string& path) {
    return "\"" + path + "\" is being changed by another program";
}

Result<FileLock> FileLock::acquire(const std::string& path, std::chrono::milliseconds wait) {
    const Clock::time_point give_up = Clock::now() + wait;
    FileLock lock;
    for (;;) {
#ifdef _WIN32
        HANDLE h = open_shared(path);
        if (h == INVALID_HANDLE_VALUE) {
            return lock;
        }
        if (!try_lock(h)) {
            // Not held open while waiting: an open handle would stop the holder's rename.
            CloseHandle(h);
            if (Clock::now() >= give_up) {
                return Result<FileLock>::failure(being_changed_message(path));
            }
            std::this_thread::sleep_for(kPollInterval);
            continue;
        }
        if (same_file(h, path)) {
            lock.handle_ = h;
            return lock;
        }
        CloseHandle(h);  // a new file took the path while we waited: lock that one
#else
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return lock;
        }
        bool locked = false;
        for (;;) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // A file system without locks (some network shares): nothing to wait for.
                ::close(fd);
                return lock;
            }
            if (Clock::now() >= give_up) {
                break;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        if (!locked) {
            ::close(fd);
            return Result<FileLock>::failure(being_changed_message(path));
        }
        if (same_file(fd, path)) {
            lock.fd_ = fd;
            return lock;
        }
        ::close(fd);  // a new file took the path while we waited: lock that one
#endif
        if (Clock::now() >= give_up) {
            return Result<FileLock>::failure(being_changed_message(path));
        }
    }
}

FileLock::FileLock(FileLock&& other) noexcept {
    *this = std::move(other);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
#ifdef _WIN32
        handle_ = std::exchange(other.handle_, nullptr);
#else
        fd_ = std::exchange(other.fd_, -1);
#endif
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release_before_rename() {
#ifdef _WIN32
    release();
#endif
}

bool FileLock::held() const {
#ifdef _WIN32
    return handle_ != nullptr;
#else
    return fd_ >= 0;
#endif
}

void FileLock::release() {
#ifdef _WIN32
    if (handle_ != nullptr) {
        // Closing the handle ends its lock.
        CloseHandle(static_cast<HANDLE>(std::exchange(handle_, nullptr)));
    }
#else
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));  // closing the last descriptor ends the lock
    }
#endif
}

}  // namespace morvex
