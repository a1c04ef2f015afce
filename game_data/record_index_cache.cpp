// SPDX-License-Identifier: GPL-3.0-or-later
#include "game_data/record_index_cache.h"

#include <algorithm>

#ifdef _WIN32
#include <filesystem>
#else
#include <sys/stat.h>
#endif

namespace morvex {

#ifdef _WIN32

// Stamps files, with separate Windows and POSIX code, and keeps an index per library path while
// its stamp holds. A stamp from stamp_of goes to index_for, which returns the index by reference
// for filling. On Windows identity stays 0, so size and write time alone show a change.
std::optional<FileStamp> stamp_of(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    const fs::file_time_type modified = fs::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch());
    return FileStamp{std::uint64_t(size), std::int64_t(ns.count()), 0};
}

std::int64_t stamp_clock_now_ns() {
    // This must be the clock of last_write_time, whose epoch may differ from the system clock's.
    const auto now = std::filesystem::file_time_type::clock::now().time_since_epoch();
    return std::int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

#else

namespace {

std::int64_t nanoseconds(const timespec& t) {
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::optional<FileStamp> stamp_of(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.size = std::uint64_t(info.st_size);
    // The status change time also catches a file whose modification time was set back after
    // writing.
    stamp.modified_ns = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    stamp.identity = (std::uint64_t(info.st_dev) << 40) ^ std::uint64_t(info.st_ino);
    return stamp;
}

std::int64_t stamp_clock_now_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

#endif

LibraryIndex& RecordIndexCache::index_for(const std::string& path, const FileStamp& stamp) {
    Kept& kept = kept_[path];
    kept.used = true;
    if (!kept.trusted || !(kept.index.stamp == stamp)) {
        kept.index = LibraryIndex{};
        kept.index.stamp = stamp;
        // With 3 seconds to settle, a file changed at 10 s and indexed at 12 s is not trusted (13
        // < 12 fails), so the next call starts afresh; indexed at 14 s, it is kept.
        kept.trusted = stamp.modified_ns + settle_ns_ < stamp_clock_now_ns();
    }
    return kept.index;
}

void RecordIndexCache::forget_unused() {
    // Erase first, then clear the marks; the other way round would drop every entry.
    std::erase_if(kept_, [](const auto& entry) { return !entry.second.used; });
    for (auto& [path, kept] : kept_) {
        kept.used = false;
    }
}

}  // namespace morvex
