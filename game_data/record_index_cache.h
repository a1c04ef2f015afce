// SPDX-License-Identifier: GPL-3.0-or-later
// What the image search learnt of each library, kept from one search to the next.
//
// Walking 100 libraries reads every one of their image records; the preview searches again at
// every refresh, and the libraries rarely change in between. The cache keeps, for each library
// path, identify_kind's answers and the records walked so far (position, group id, image id),
// under the file's stamp: its size, change times and identity. A later search uses them only
// while the stamp is the same, and only for files whose last change was at least kSettleTime
// before the index was begun, since file times are coarse and a file changed within the same
// tick keeps its stamp. Everything else is walked again from the file.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvex {

// The state of a file as the file system tells it, for noticing a change.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;  // the later of the content and status change times
    std::uint64_t identity = 0;    // device and file number where the system has them
    bool operator==(const FileStamp&) const = default;
};

// Nothing when the path names no regular file that can be examined.
std::optional<FileStamp> stamp_of(const std::string& path);

// The time now on the clock of FileStamp::modified_ns.
std::int64_t stamp_clock_now_ns();

inline constexpr std::chrono::seconds kSettleTime{3};

// One image record as the search compares it.
struct IndexedRecord {
    std::uint64_t position = 0;  // of the 62-byte record in the file
    std::uint16_t group_id = 0;
    std::uint16_t image_id = 0;
};

// What one library has shown of itself so far.
struct LibraryIndex {
    FileStamp stamp;
    std::array<std::optional<bool>, 4> is_kind;  // identify_kind's answer, by kind code - 1
    bool header_read = false;
    std::vector<IndexedRecord> records;  // the records walked so far, in file order
    std::uint64_t next_position = 0;     // of the next record to walk
    int records_left = 0;                // records the header counts past those walked
    bool walked_to_end = false;          // no further record can be walked
};

class RecordIndexCache {
  public:
    explicit RecordIndexCache(std::chrono::nanoseconds settle_time = kSettleTime)
        : settle_ns_(settle_time.count()) {}

    // The index of the library at path, whose file now has this stamp: the one kept from an
    // earlier search when it can be trusted for this stamp, else a new, empty one.
    LibraryIndex& index_for(const std::string& path, const FileStamp& stamp);

    // Forgets every library not asked for since the last call.
    void forget_unused();

    std::size_t size() const { return kept_.size(); }

  private:
    struct Kept {
        LibraryIndex index;
        bool trusted = false;  // the file had settled before the index was begun
        bool used = false;
    };
    std::int64_t settle_ns_;
    std::unordered_map<std::string, Kept> kept_;
};

}  // namespace morvex
