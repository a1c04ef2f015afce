// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/rollback_journal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "library/io/file_lock.h"
#include "library/io/ship_copy.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace morvex {

namespace fs = std::filesystem;

namespace {

// Saves old bytes of a library in a checksummed journal before they are overwritten, and puts them
// back after a failed or interrupted write. RollbackJournal::write() stores a head, then each
// range with its bytes, then the checksum, and returns once all of it is synced. From then on the
// caller may change the library and ends with finish(), or with roll_back() and then finish().
// After a crash, roll_back_interrupted_write() finds the journal by path or file identity, has
// parse() check it, and runs the same two steps under the file lock.
constexpr std::array<std::uint8_t, 8> kMagic = {'M', 'V', 'X', 'J', 'R', 'N', 'L', '1'};
// Magic, device, file number, old length, old time, range count.
constexpr std::uint64_t kHeadSize = 8 + 5 * 8;
// Offset and length of the range, 8 bytes each, directly before its bytes.
constexpr std::uint64_t kRangeHeadSize = 16;
constexpr std::uint64_t kChecksumSize = 8;
// Reading and comparing in 64 KiB pieces keeps memory use the same however long the ranges are.
constexpr std::size_t kChunk = 1 << 16;
// The same name the programs' user data folder has.
constexpr char kApplicationName[] = "Morvex 0.72b";

std::string& folder_setting() {
    // A static inside the function is built at first use, so the setting works even when it is
    // called during the start-up of other globals.
    static std::string folder;
    return folder;
}

std::string in_quotes(const std::string& path) {
    return "\"" + path + "\"";
}

// FNV-1a, 64 bits: enough to tell a journal cut off while it was written.
class Checksum {
  public:
    // Works byte by byte, so the way the data is cut does not matter: the writer adds 8-byte
    // fields and chunks, parse() adds 64 KiB blocks, and both reach the same value.
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ p[i]) * 0x100000001B3ull;
        }
    }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// Lowest byte first, whatever the machine's own order: 0x0102 is stored as 02 01 followed by six
// zero bytes.
void put_u64(std::uint8_t* at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        at[i] = std::uint8_t(v >> (8 * i));
    }
}

std::uint64_t get_u64(const std::uint8_t* at) {
    std::uint64_t v = 0;
    // Starts at the highest byte, the last one stored, and shifts the earlier ones in below it.
    for (int i = 7; i >= 0; --i) {
        v = v << 8 | at[i];
    }
    return v;
}

// The count is in the standard library's own file clock, with its epoch and tick length. It is
// meant to go back through set_modified_time(), not to be read as a calendar time.
std::optional<std::int64_t> modified_time(const std::string& path) {
    std::error_code ec;
    const fs::file_time_type t = fs::last_write_time(file_system_path(path), ec);
    if (ec) {
        return std::nullopt;
    }
    return std::int64_t(t.time_since_epoch().count());
}

// A failure here is ignored: the contents are already restored, and the file then just shows a
// newer time.
void set_modified_time(const std::string& path, std::int64_t ticks) {
    std::error_code ignored;
    fs::last_write_time(file_system_path(path),
                        fs::file_time_type(fs::file_time_type::duration(ticks)), ignored);
}

// The folder's entry of a new or removed file must reach the disk too.
void sync_folder_of(const std::string& path) {
#ifndef _WIN32
    std::string folder = path_text(file_system_path(path).parent_path());
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
#else
    (void)path;
#endif
}

bool sync_stream(std::FILE* f) {
    if (std::fflush(f) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// A file that is already gone counts as removed, and other errors are dropped.
void remove_file(const std::string& path) {
    std::error_code ignored;
    fs::remove(file_system_path(path), ignored);
}

// Writes what it is given to the stream and into the checksum.
struct JournalStream {
    std::FILE* f = nullptr;
    Checksum sum;
    // Once false it stays false, and later put() calls write nothing, so the writer can check it
    // once at the end.
    bool ok = true;

    void put(const void* data, std::size_t size) {
        if (ok && size != 0) {
            ok = std::fwrite(data, 1, size, f) == size;
            sum.add(data, size);
        }
    }
    void put_u64(std::uint64_t v) {
        std::array<std::uint8_t, 8> b{};
        // Qualified because the member function of the same name hides the free one here.
        morvex::put_u64(b.data(), v);
        put(b.data(), b.size());
    }
};

// A parsed journal: what it says, and where its ranges' bytes are.
struct ParsedJournal {
    FileIdentity identity;
    std::uint64_t old_length = 0;
    std::int64_t old_time = 0;
    // Each range comes with the position in the journal where its bytes begin.
    std::vector<std::pair<ByteRange, std::uint64_t>> ranges;
};

// Nothing when the journal is not complete: cut short, its checksum wrong, a length that does
// not fit.
std::optional<ParsedJournal> parse(BinaryFile& file) {
    const std::optional<std::uint64_t> size = file.size();
    // The smallest journal is 48 + 8 = 56 bytes. One that finish() cut to nothing is rejected
    // here.
    if (!size || *size < kHeadSize + kChecksumSize) {
        return std::nullopt;
    }
    const std::uint64_t body = *size - kChecksumSize;
    Checksum sum;
    std::vector<std::uint8_t> buffer(kChunk);
    if (!file.seek(0)) {
        return std::nullopt;
    }
    // The whole body is summed before any field is interpreted, so a journal cut short is turned
    // away before its counts and lengths are used.
    for (std::uint64_t left = body; left > 0;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, kChunk));
        if (!file.read_exact(buffer.data(), n)) {
            return std::nullopt;
        }
        sum.add(buffer.data(), n);
        left -= n;
    }
    std::array<std::uint8_t, 8> stored{};
    // The loop stopped exactly at the end of the body, so the stored checksum is the next thing to
    // read.
    if (!file.read_exact(stored.data(), stored.size()) || get_u64(stored.data()) != sum.value()) {
        return std::nullopt;
    }
    std::array<std::uint8_t, kHeadSize> head{};
    if (!file.seek(0) || !file.read_exact(head.data(), head.size()) ||
        !std::equal(kMagic.begin(), kMagic.end(), head.begin())) {
        return std::nullopt;
    }
    ParsedJournal j;
    // These offsets mirror the order in which RollbackJournal::write() puts the fields; a change
    // to one needs the same change in the other.
    j.identity.device = get_u64(head.data() + 8);
    j.identity.number = get_u64(head.data() + 16);
    j.old_length = get_u64(head.data() + 24);
    j.old_time = std::int64_t(get_u64(head.data() + 32));
    const std::uint64_t count = get_u64(head.data() + 40);
    std::uint64_t at = kHeadSize;
    for (std::uint64_t n = 0; n < count; ++n) {
        std::array<std::uint8_t, kRangeHeadSize> range{};
        // body - at cannot wrap: at starts at 48, which the size check keeps within the body, and
        // it advances just past bytes found to fit. This also ends the loop early when count is
        // too large.
        if (body - at < kRangeHeadSize || !file.seek(at) ||
            !file.read_exact(range.data(), range.size())) {
            return std::nullopt;
        }
        at += kRangeHeadSize;
        const ByteRange r{get_u64(range.data()), get_u64(range.data() + 8)};
        // Compared by subtraction so that huge values cannot overflow a sum. With an old length of
        // 100, offset 90 and length 20 fail because 20 is more than the 10 left.
        if (r.length > body - at || r.offset > j.old_length || r.length > j.old_length - r.offset) {
            return std::nullopt;
        }
        j.ranges.push_back({r, at});
        at += r.length;
    }
    // The ranges must fill the body exactly; leftover bytes mean that the count and the contents
    // disagree.
    if (at != body) {
        return std::nullopt;
    }
    return j;
}

// The journals that may belong to the library: beside it, and in the journal folder.
std::vector<std::string> journal_candidates(const std::string& library_path,
                                            const std::optional<FileIdentity>& identity) {
    std::vector<std::string> found;
    std::error_code ec;
    const std::string beside = journal_beside(library_path);
    if (fs::exists(file_system_path(beside), ec)) {
        found.push_back(beside);
    }
    // The name in the folder is made from the identity, so without one just the place beside the
    // library can be searched.
    if (identity) {
        const std::string in_folder = journal_in_folder(journal_folder(), *identity);
        if (fs::exists(file_system_path(in_folder), ec)) {
            found.push_back(in_folder);
        }
    }
    return found;
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::string& path) {
    FileIdentity id;
#ifdef _WIN32
    // Asks for no read or write access, since just the file's information is wanted, and shares
    // everything so that other users of the file are not disturbed. The backup flag lets a folder
    // be opened too.
    HANDLE h = CreateFileW(wide_path(path).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!known) {
        return std::nullopt;
    }
    id.device = info.dwVolumeSerialNumber;
    // The two 32-bit halves form one number: high 1 and low 2 give 0x100000002.
    id.number = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    id.links = info.nNumberOfLinks;
#else
    struct stat st {};
    // stat follows symbolic links, so the identity is that of the file itself and is the same
    // through every link to it.
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    id.device = std::uint64_t(st.st_dev);
    id.number = std::uint64_t(st.st_ino);
    id.links = std::uint64_t(st.st_nlink);
#endif
    return id;
}

void set_journal_folder(const std::string& folder) {
    folder_setting() = folder;
}

std::string journal_folder() {
    if (folder_setting().empty()) {
        return user_data_folder(kApplicationName);
    }
    return folder_setting();
}

std::string journal_beside(const std::string& library_path) {
    std::error_code ec;
    // Symbolic links are resolved so that a library reached through a link has the same journal as
    // one reached directly: a link to /data/b.lib gives /data/b.lib-journal. When the path cannot
    // be resolved, it is used as given.
    const fs::path real = fs::canonical(file_system_path(library_path), ec);
    return (ec ? library_path : path_text(real)) + "-journal";
}

std::string journal_in_folder(const std::string& folder, const FileIdentity& identity) {
    // Two 64-bit numbers in hex take at most 16 digits each, so the longest name is 49 characters
    // and a terminator. Device 0x1f and number 0x2a give library-1f-2a.journal.
    char name[64];
    std::snprintf(name, sizeof name, "library-%llx-%llx.journal",
                  static_cast<unsigned long long>(identity.device),
                  static_cast<unsigned long long>(identity.number));
    // Nothing is put between the two, so the folder has to end with a separator.
    return folder + name;
}

Result<RollbackJournal> RollbackJournal::write(const std::string& library_path, BinaryFile& library,
                                               std::span<const ByteRange> ranges,
                                               const std::string& fallback_folder) {
    using R = Result<RollbackJournal>;
    const std::optional<FileIdentity> identity = file_identity(library_path);
    const std::optional<std::uint64_t> length = library.size();
    const std::optional<std::int64_t> time = modified_time(library_path);
    if (!identity || !length || !time) {
        return R::failure(library.failure("Cannot tell the length and time of"));
    }
    // Beside a library of one name when its folder takes the file; else in the folder.
    std::string path;
    std::FILE* f = nullptr;
    // A file with several hard links has no single place beside it: someone opening it by another
    // name would look elsewhere and miss the journal. The name in the folder depends on the
    // identity, which all its names share.
    if (identity->links == 1) {
        path = journal_beside(library_path);
        f = open_file_stream(path, "wb");
    }
    if (f == nullptr) {
        std::error_code ignored;
        fs::create_directories(file_system_path(fallback_folder), ignored);
        path = journal_in_folder(fallback_folder, *identity);
        f = open_file_stream(path, "wb");
    }
    if (f == nullptr) {
        return R::failure("Cannot write the journal " + in_quotes(path) + " of " +
                          in_quotes(library_path) + ": " + last_error_text() + "; it is unchanged");
    }

    JournalStream out;
    out.f = f;
    out.put(kMagic.data(), kMagic.size());
    out.put_u64(identity->device);
    out.put_u64(identity->number);
    out.put_u64(*length);
    out.put_u64(std::uint64_t(*time));
    out.put_u64(ranges.size());
    std::vector<Stored> stored;
    // Follows the position in the journal, so that each range is remembered together with the
    // place of its bytes.
    std::uint64_t at = kHeadSize;
    std::vector<std::uint8_t> buffer(kChunk);
    bool read_ok = true;
    for (const ByteRange& asked : ranges) {
        ByteRange r = asked;
        // Ranges are cut to the library's length, which parse() insists on. With 100 bytes, {90,
        // 20} becomes {90, 10} and {150, 5} becomes {100, 0}; the range still counts, so the
        // number in the head stays right.
        r.offset = std::min(r.offset, *length);
        r.length = std::min(r.length, *length - r.offset);
        out.put_u64(r.offset);
        out.put_u64(r.length);
        at += kRangeHeadSize;
        stored.push_back({r, at});
        // After a failed read the remaining ranges get their heads but no bytes; the journal is
        // thrown away below in any case.
        read_ok = read_ok && library.seek(r.offset);
        for (std::uint64_t left = r.length; read_ok && out.ok && left > 0;) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(left, kChunk));
            read_ok = library.read_exact(buffer.data(), n);
            out.put(buffer.data(), n);
            left -= n;
        }
        at += r.length;
    }
    std::array<std::uint8_t, 8> sum{};
    // Written directly and not through put(), because the checksum must not cover itself.
    put_u64(sum.data(), out.sum.value());
    const bool written = read_ok && out.ok &&
                         std::fwrite(sum.data(), 1, sum.size(), f) == sum.size() && sync_stream(f);
    // The reason is fetched before fclose and the removal, which may change errno.
    const std::string why = read_ok ? last_error_text() : library.failure("Cannot read");
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        remove_file(path);
        return R::failure("Cannot write the journal " + in_quotes(path) + " of " +
                          in_quotes(library_path) + ": " + why + "; it is unchanged");
    }
    // Done before returning, because the caller starts overwriting next: after a power cut, a
    // journal without its folder entry could not be found.
    sync_folder_of(path);
    Result<BinaryFile> reopened = BinaryFile::open(path, BinaryFile::Mode::Read);
    if (!reopened) {
        remove_file(path);
        return R::failure(reopened.error());
    }
    RollbackJournal journal(path, std::move(reopened.value()));
    journal.ranges_ = std::move(stored);
    journal.old_length_ = *length;
    journal.old_time_ = *time;
    return journal;
}

// Closes the handle but leaves the journal on the disk. Just finish() removes it, so a journal
// dropped along the way still serves the next recovery.
RollbackJournal::~RollbackJournal() = default;

bool RollbackJournal::read_old(std::uint64_t offset, void* out, std::size_t size) {
    if (!file_) {
        return false;
    }
    // The request must lie within one stored range; one that spans two is refused even if they
    // touch. For 50 bytes from offset 100 stored at 64, a read of 30 at 120 starts at 84, while a
    // read of 31 is refused.
    for (const Stored& s : ranges_) {
        if (offset >= s.range.offset && offset - s.range.offset <= s.range.length &&
            size <= s.range.length - (offset - s.range.offset)) {
            return file_->seek(s.at + (offset - s.range.offset)) && file_->read_exact(out, size);
        }
    }
    return false;
}

Status RollbackJournal::roll_back(const std::string& library_path) {
    const auto failed = [&](BinaryFile& f) {
        return Status::failure(f.failure("Cannot put the old bytes back into"));
    };
    Result<BinaryFile> to = BinaryFile::open(library_path, BinaryFile::Mode::ReadWrite);
    if (!to) {
        return Status::failure(to.error());
    }
    // After finish() there is nothing left to read from.
    if (!file_) {
        return Status::failure("The journal " + in_quotes(path_) + " is not open");
    }
    // Only the bytes that differ are written, and the length only set when it differs: what a
    // limit stopped from changing cannot stop this either.
    const std::optional<std::uint64_t> now_length = to->size();
    if (!now_length) {
        return failed(*to);
    }
    std::vector<std::uint8_t> old(kChunk);
    std::vector<std::uint8_t> now(kChunk);
    for (const Stored& s : ranges_) {
        for (std::uint64_t done = 0; done < s.range.length;) {
            const std::size_t n =
                std::size_t(std::min<std::uint64_t>(s.range.length - done, kChunk));
            const std::uint64_t at = s.range.offset + done;
            if (!file_->seek(s.at + done) || !file_->read_exact(old.data(), n)) {
                return Status::failure(file_->failure("Cannot read"));
            }
            // The bytes there now, as far as the file reaches; those past its end differ.
            const std::size_t there =
                std::size_t(std::min<std::uint64_t>(n, *now_length > at ? *now_length - at : 0));
            if (there > 0 && (!to->seek(at) || !to->read_exact(now.data(), there))) {
                return failed(*to);
            }
            // Finds the stretch from the first to the last differing byte. If 8 bytes differ at 2
            // and 5, first becomes 2 and last 6, and 4 bytes are written. Equal chunks end with
            // first == last and write nothing.
            std::size_t first = 0;
            while (first < there && old[first] == now[first]) {
                ++first;
            }
            std::size_t last = n;
            // While last lies beyond the bytes the file has, the loop does not start, so a missing
            // tail is written in full: with 5 bytes there out of 8, last stays 8.
            while (last > first && last <= there && old[last - 1] == now[last - 1]) {
                --last;
            }
            // The seek is needed even when the place is right: C demands one between reading and
            // writing the same stream.
            if (last > first &&
                (!to->seek(at + first) || !to->write_all(old.data() + first, last - first))) {
                return failed(*to);
            }
            done += n;
        }
    }
    // The length comes after the bytes, so a file that grew is cut and one that shrank has already
    // been refilled. Sync and close must both succeed, since the caller removes the journal on
    // success.
    if ((*now_length != old_length_ && !to->truncate(old_length_)) || !to->sync() || !to->close()) {
        return failed(*to);
    }
    // Set after the close, because a later write would stamp the file with the current time again.
    set_modified_time(library_path, old_time_);
    return Status::success();
}

Status RollbackJournal::finish() {
    if (file_) {
        // Windows does not remove a file that this stream still holds open, so the handle goes
        // first.
        file_->close();
        file_.reset();
    }
    std::error_code ec;
    fs::remove(file_system_path(path_), ec);
    if (ec) {
        // A journal that stays must not put back what is now the library's old state: cut to
        // nothing, it is incomplete and the next reader removes it.
        if (std::FILE* f = open_file_stream(path_, "wb")) {
            // Opening with "wb" has already emptied the file; the cut counts once it has also been
            // synced and closed.
            const bool cut = sync_stream(f);
            if (std::fclose(f) == 0 && cut) {
                return Status::success();
            }
        }
        return Status::failure("Cannot remove the journal " + in_quotes(path_) + ": " +
                               ec.message());
    }
    // Without this a power cut could bring the journal back, and the next recovery would undo a
    // finished change.
    sync_folder_of(path_);
    return Status::success();
}

Result<Recovery> roll_back_interrupted_write_locked(const std::string& library_path) {
    using R = Result<Recovery>;
    const std::optional<FileIdentity> identity = file_identity(library_path);
    Recovery outcome = Recovery::Nothing;
    for (const std::string& path : journal_candidates(library_path, identity)) {
        Result<BinaryFile> file = BinaryFile::open(path, BinaryFile::Mode::Read);
        if (!file) {
            continue;
        }
        const std::optional<ParsedJournal> parsed = parse(*file);
        if (!parsed || !identity || !(parsed->identity == *identity)) {
            // Cut off before the library was touched, or the journal of a file since replaced.
            file->close();
            remove_file(path);
            continue;
        }
        // Takes over the open file and fills in what parse() found, so that recovery runs through
        // the same roll_back() as a failed write in a live program.
        RollbackJournal journal(path, std::move(file.value()));
        for (const auto& [range, at] : parsed->ranges) {
            journal.ranges_.push_back({range, at});
        }
        journal.old_length_ = parsed->old_length;
        journal.old_time_ = parsed->old_time;
        // On failure the journal stays on the disk, and a later call can try again from the same
        // old bytes.
        if (Status back = journal.roll_back(library_path); !back) {
            return R::failure(back.error());
        }
        if (Status removed = journal.finish(); !removed) {
            return R::failure(removed.error());
        }
        outcome = Recovery::RolledBack;
    }
    return outcome;
}

Result<Recovery> roll_back_interrupted_write(const std::string& library_path) {
    // Looks without the lock first, so an ordinary reader with no journal to deal with does not
    // wait for a writer.
    if (journal_candidates(library_path, file_identity(library_path)).empty()) {
        return Recovery::Nothing;
    }
    // A journal seen here may belong to a writer still at work, so the lock is awaited first. A
    // caller already holding it must use the locked variant, or it would wait for itself and fail.
    const Result<FileLock> lock = FileLock::acquire(library_path);
    if (!lock) {
        return Result<Recovery>::failure(lock.error());
    }
    // Searches again under the lock, because the journal may have been finished and removed during
    // the wait.
    return roll_back_interrupted_write_locked(library_path);
}

std::string rolled_back_message(const std::string& library_path) {
    return in_quotes(library_path) + " was rolled back to its state before an interrupted write";
}

}  // namespace morvex
