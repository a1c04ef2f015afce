// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace morvex {

namespace fs = std::filesystem;

namespace {

// Reads and writes binary files through a C stream, with paths given as UTF-8. BinaryFile::open
// picks one of two ways of working: a file opened for reading keeps its own position and window
// and goes to the stream when bytes are missing, while a read-write file leaves position and
// buffering to stdio. Moving hands the stream over, so one object at a time owns and closes it.
// BinaryFile reports failure as false or an empty value and takes the reason from errno later, so
// its failure() text has to be asked for before another call changes errno.
bool seek_to(std::FILE* f, std::uint64_t position) {
#ifdef _WIN32
    return _fseeki64(f, static_cast<__int64>(position), SEEK_SET) == 0;
#else
    // A position above the largest off_t would turn negative in the cast below, so it is refused
    // first.
    if (position > std::uint64_t(std::numeric_limits<off_t>::max())) {
        return false;
    }
    return fseeko(f, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

// Finds the length by moving the stream to its end and asking where that is; the stream stays
// there. Read-ahead files seek again before they touch the stream, but a read-write caller must
// seek before its next read or write.
std::optional<std::uint64_t> length_of(std::FILE* f) {
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) != 0) {
        return std::nullopt;
    }
    const __int64 end = _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) != 0) {
        return std::nullopt;
    }
    const off_t end = ftello(f);
#endif
    if (end < 0) {
        return std::nullopt;
    }
    return std::uint64_t(end);
}

std::string in_quotes(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

#ifdef _WIN32
std::wstring wide_path(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    // The first call, with no buffer, returns the number of wide units needed; the second fills
    // them. The byte count is passed, so no terminator is counted and the wstring supplies its
    // own. A two-byte UTF-8 letter such as é gives length 1. A failed conversion gives 0 and so an
    // empty path.
    const int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), nullptr, 0);
    std::wstring wide(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), wide.data(), length);
    }
    return wide;
}
#endif

std::FILE* open_file_stream(const std::string& path, const char* mode) {
#ifdef _WIN32
    // Mode strings are plain ASCII, so widening them one character at a time is enough.
    const std::string narrow_mode(mode);
    return _wfopen(wide_path(path).c_str(),
                   std::wstring(narrow_mode.begin(), narrow_mode.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::filesystem::path file_system_path(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(wide_path(path));
#else
    return std::filesystem::path(path);
#endif
}

std::string path_text(const std::filesystem::path& path) {
#ifdef _WIN32
    // u8string() gives UTF-8 whatever the code page is; its char8_t elements are copied one by one
    // because they do not convert to std::string.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

std::string last_error_text() {
    return std::generic_category().message(errno);
}

// An error or a missing file passes here on purpose of the contract: the open or write that
// follows meets the same obstacle and reports it with the system's reason.
Status refuse_unless_regular_file(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(file_system_path(path), ec);
    if (ec || !fs::exists(status) || fs::is_regular_file(status)) {
        return Status::success();
    }
    return Status::failure(in_quotes(path) + " is not a regular file; it is unchanged");
}

Result<BinaryFile> BinaryFile::open(const std::string& path, Mode mode) {
    if (mode == Mode::ReadWrite) {
        // Checked before the open, so that a device or FIFO is not even opened for writing.
        if (Status regular = refuse_unless_regular_file(path); !regular) {
            return Result<BinaryFile>::failure(regular.error());
        }
    }
    // Neither mode creates a file, and "r+b" keeps the existing contents, which a rewrite still
    // has to journal.
    const char* how = mode == Mode::Read ? "rb" : "r+b";
    std::FILE* f = open_file_stream(path, how);
    if (f == nullptr) {
        const char* what = mode == Mode::Read ? "Cannot open " : "Cannot open for writing ";
        return Result<BinaryFile>::failure(what + in_quotes(path) + ": " + last_error_text());
    }
    // On POSIX systems fopen can open a folder for reading, and the trouble would show up at the
    // first read. No BinaryFile owns the stream yet, so it is closed by hand.
    std::error_code ec;
    if (fs::is_directory(file_system_path(path), ec)) {
        std::fclose(f);
        return Result<BinaryFile>::failure("Cannot open " + in_quotes(path) + ": it is a folder");
    }
    // The buffering has to be settled before the first operation on the stream. Read-write files
    // keep stdio's buffer, which is why sync() and truncate() flush first.
    const bool reads_ahead = mode == Mode::Read;
    if (reads_ahead) {
        // The read-ahead window is the only buffer; stdio's own would copy every byte twice.
        std::setvbuf(f, nullptr, _IONBF, 0);
    }
    return BinaryFile(path, f, reads_ahead);
}

// Leaves the source without a stream and with a window length of 0, so its later calls report
// failure and its destructor closes nothing.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : path_(std::move(other.path_)),
      file_(std::exchange(other.file_, nullptr)),
      reads_ahead_(other.reads_ahead_),
      window_(std::move(other.window_)),
      window_length_(std::exchange(other.window_length_, 0)),
      window_start_(other.window_start_),
      position_(other.position_) {}

// Closes the file held so far before taking over the other one; otherwise its stream would leak.
// The result of that close is dropped, so a caller who needs it calls close() first.
BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        file_ = std::exchange(other.file_, nullptr);
        reads_ahead_ = other.reads_ahead_;
        window_ = std::move(other.window_);
        window_length_ = std::exchange(other.window_length_, 0);
        window_start_ = other.window_start_;
        position_ = other.position_;
    }
    return *this;
}

BinaryFile::~BinaryFile() {
    close();
}

std::optional<std::uint64_t> BinaryFile::size() {
    return file_ == nullptr ? std::nullopt : length_of(file_);
}

// For a read-ahead file this just records the position: a seek past the end succeeds and the next
// non-empty read there fails. For a read-write file it moves the stream, which C also requires
// between a read and a write on one stream.
bool BinaryFile::seek(std::uint64_t position) {
    if (file_ == nullptr) {
        return false;
    }
    if (!reads_ahead_) {
        return seek_to(file_, position);
    }
    // The system is asked only when bytes are needed; refuse here what it would refuse then.
    if (position > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        return false;
    }
    position_ = position;
    return true;
}

// After a short read the position has moved past the bytes that were there, so a caller that goes
// on must seek first.
bool BinaryFile::read_exact(void* out, std::size_t size) {
    if (file_ == nullptr) {
        return false;
    }
    if (!reads_ahead_) {
        return std::fread(out, 1, size, file_) == size;
    }
    return read_through_window(static_cast<std::uint8_t*>(out), size);
}

bool BinaryFile::read_through_window(std::uint8_t* out, std::size_t size) {
    if (size == 0) {
        return true;  // out may be the empty data() of an empty vector
    }
    // What the window already holds from the position on.
    if (position_ >= window_start_ && position_ - window_start_ < window_length_) {
        // With a window of 32768 bytes starting at 0, a 16-byte read at 32760 takes offset 32760
        // and 8 bytes here; the other 8 come from a new window starting at 32768.
        const std::size_t offset = std::size_t(position_ - window_start_);
        const std::size_t taken = std::min(size, window_length_ - offset);
        std::memcpy(out, window_.data() + offset, taken);
        position_ += taken;
        out += taken;
        size -= taken;
    }
    if (size == 0) {
        return true;
    }
    // The stream may stand anywhere, since size() moves it and seek() does not, so each trip to
    // the system sets the place itself.
    if (!seek_to(file_, position_)) {
        return false;
    }
    if (size >= kReadWindow) {
        // A large read goes straight to its destination.
        const std::size_t got = std::fread(out, 1, size, file_);
        // The window is left as it was: its start and length still describe the bytes it holds.
        position_ += got;
        return got == size;
    }
    window_.resize(kReadWindow);
    window_start_ = position_;
    // Near the end of the file the window comes back shorter than kReadWindow. The length records
    // what really arrived, so leftover bytes behind it are not handed out.
    window_length_ = std::fread(window_.data(), 1, kReadWindow, file_);
    const std::size_t taken = std::min(size, window_length_);
    std::memcpy(out, window_.data(), taken);
    position_ += taken;
    return taken == size;
}

// True means that stdio accepted the bytes, perhaps just into its buffer. A full disk may show up
// no earlier than sync(), truncate() or close().
bool BinaryFile::write_all(const void* data, std::size_t size) {
    return file_ != nullptr && std::fwrite(data, 1, size, file_) == size;
}

// Two steps in this order: fflush moves stdio's buffer to the system, then the system is asked to
// move its own to the disk. Syncing first would miss what stdio still holds.
bool BinaryFile::sync() {
    if (file_ == nullptr || std::fflush(file_) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(file_)) == 0;
#else
    return fsync(fileno(file_)) == 0;
#endif
}

// Flushing comes first because buffered bytes written after the cut could make the file longer
// again. The stream's position does not move.
bool BinaryFile::truncate(std::uint64_t length) {
    if (file_ == nullptr || std::fflush(file_) != 0) {
        return false;
    }
#ifdef _WIN32
    return _chsize_s(_fileno(file_), static_cast<__int64>(length)) == 0;
#else
    return ftruncate(fileno(file_), static_cast<off_t>(length)) == 0;
#endif
}

bool BinaryFile::close() {
    if (file_ == nullptr) {
        return true;
    }
    // The stream is gone after fclose even when it reports failure, so file_ is cleared either way
    // and a second close() returns true.
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

std::string BinaryFile::failure(const std::string& what) const {
    return what + " " + in_quotes(path_) + ": " + last_error_text();
}

std::optional<std::uint64_t> file_size_of(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(file_system_path(path), ec);
    if (ec) {
        return std::nullopt;
    }
    return std::uint64_t(size);
}

Status clear_read_only(const std::string& path) {
    std::error_code ec;
    // Adds the one permission bit and leaves the others as they are.
    fs::permissions(file_system_path(path), fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec) {
        return Status::failure("Cannot make " + in_quotes(path) + " writable: " + ec.message());
    }
    return Status::success();
}

Status copy_file_replacing(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (fs::exists(file_system_path(to), ec)) {
        // An older read-only copy must not stop the new one.
        fs::permissions(file_system_path(to), fs::perms::owner_write, fs::perm_options::add, ec);
    }
#ifdef _WIN32
    // MinGW's std::filesystem::copy_file takes any two files of one drive for the same file and
    // refuses to replace the older copy; CopyFileW replaces it.
    if (!CopyFileW(wide_path(from).c_str(), wide_path(to).c_str(), FALSE)) {
        return Status::failure("Cannot copy " + in_quotes(from) + " to " + in_quotes(to) +
                               " (Windows error " + std::to_string(GetLastError()) + ")");
    }
#else
    // A success clears ec, so a failed permission change above is not mistaken for a failed copy.
    fs::copy_file(file_system_path(from), file_system_path(to),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
        return Status::failure("Cannot copy " + in_quotes(from) + " to " + in_quotes(to) + ": " +
                               ec.message());
    }
#endif
    // The copy can take over the read-only state of its source, so it is made writable after
    // copying as well.
    return clear_read_only(to);
}

Result<std::vector<std::uint8_t>> read_file_bytes(const std::string& path, std::uint64_t max_size) {
    using R = Result<std::vector<std::uint8_t>>;
    auto file = BinaryFile::open(path, BinaryFile::Mode::Read);
    if (!file) {
        return R::failure(file.error());
    }
    const auto size = file->size();
    if (!size) {
        return R::failure(file->failure("Cannot tell the length of"));
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (*size > max_size) {
        return R::failure("The file " + in_quotes(path) + " is too large (" +
                          std::to_string(*size) + " bytes)");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    // A file that shrank since size() fails the exact read; bytes added since then are left out.
    // An empty file passes, because a read of 0 bytes succeeds without touching the pointer.
    if (!file->seek(0) || !file->read_exact(bytes.data(), bytes.size())) {
        return R::failure(file->failure("Cannot read"));
    }
    return bytes;
}

}  // namespace morvex
