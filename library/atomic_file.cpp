#include "library/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "library/file_io.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace morvex {

namespace fs = std::filesystem;

namespace {

std::string in_quotes(const std::string& path) {
    return "\"" + path + "\"";
}

int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return int(getpid());
#endif
}

// Whether the process of that id still runs (a process we may not signal runs too).
bool process_runs(long pid) {
#ifdef _WIN32
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (process == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(process, &code) != 0 && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// The process id in a temporary file name of the target: "<name>.<pid>-<n>.tmp"; -1 for any
// other name.
long temporary_owner(const std::string& file_name, const std::string& target_name) {
    const std::string prefix = target_name + ".";
    const std::string suffix = ".tmp";
    if (file_name.size() <= prefix.size() + suffix.size() ||
        file_name.compare(0, prefix.size(), prefix) != 0 ||
        file_name.compare(file_name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return -1;
    }
    const std::string middle =
        file_name.substr(prefix.size(), file_name.size() - prefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    const auto digits = [](const std::string& t) {
        return !t.empty() && t.size() < 10 && std::all_of(t.begin(), t.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
    };
    if (dash == std::string::npos || !digits(middle.substr(0, dash)) ||
        !digits(middle.substr(dash + 1))) {
        return -1;
    }
    return std::stol(middle.substr(0, dash));
}

// A write killed before its rename leaves its temporary file behind: those of processes that
// no longer run are removed before the next write to the same file.
void remove_stale_temporaries(const std::string& target) {
    const fs::path path(target);
    fs::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string name = path.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long owner = temporary_owner(it->path().filename().string(), name);
        if (owner > 0 && owner != process_id() && !process_runs(owner)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// The file a path names: symbolic links followed to the file they point at (which need not
// exist yet), so that a write changes that file and leaves the link a link.
std::string resolve_links(const std::string& path) {
    fs::path p(path);
    std::error_code ec;
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hop) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            break;
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

bool sync_and_close(std::FILE* f) {
    bool ok = std::fflush(f) == 0;
#ifdef _WIN32
    ok = ok && _commit(_fileno(f)) == 0;
#else
    ok = ok && fsync(fileno(f)) == 0;
#endif
    return std::fclose(f) == 0 && ok;
}

// After a rename the folder's entry must reach the disk too (MoveFileExA's write-through does
// it on Windows, where this goes unused).
[[maybe_unused]] void sync_folder_of(const std::string& path) {
#ifndef _WIN32
    std::string folder = fs::path(path).parent_path().string();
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

// Puts the finished temporary file in the target's place.
Status rename_over(const std::string& temporary, const std::string& target) {
#ifdef _WIN32
    const DWORD old_attributes = GetFileAttributesA(target.c_str());
    const bool was_read_only = old_attributes != INVALID_FILE_ATTRIBUTES &&
                               (old_attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (was_read_only) {
        SetFileAttributesA(target.c_str(), old_attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    }
    if (!MoveFileExA(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (was_read_only) {
            SetFileAttributesA(target.c_str(), old_attributes);
        }
        return Status::failure("Cannot replace " + in_quotes(target) + " (Windows error " +
                               std::to_string(GetLastError()) + ")");
    }
    if (was_read_only) {
        SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    return Status::success();
#else
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        return Status::failure("Cannot replace " + in_quotes(target) + ": " + ec.message());
    }
    sync_folder_of(target);
    return Status::success();
#endif
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string target_path)
    : named_(std::move(target_path)), target_(resolve_links(named_)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) {
        abandon();
    }
}

Status AtomicFileWriter::fail(std::string message) {
    if (error_.empty()) {
        error_ = std::move(message);
    }
    return Status::failure(error_);
}

Status AtomicFileWriter::open() {
    if (file_ != nullptr) {
        return Status::success();
    }
    std::error_code ec;
    if (fs::is_directory(target_, ec)) {
        return fail("Cannot write " + in_quotes(target_) + ": it is a folder");
    }
    // A new file renamed over one of several names would part it from the others, which would
    // keep the old contents: such a file is left as it is.
    const std::uintmax_t names = fs::hard_link_count(target_, ec);
    if (!ec && names > 1) {
        return fail("Cannot replace " + in_quotes(named_) + ": the file has " +
                    std::to_string(names) +
                    " names (hard links), and a new file would take the place of only this "
                    "one; it is unchanged");
    }
    remove_stale_temporaries(target_);
    static int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            target_ + "." + std::to_string(process_id()) + "-" + std::to_string(++counter) + ".tmp";
        // "x": fail rather than reuse a file that is already there.
        std::FILE* f = std::fopen(name.c_str(), "wbx");
        if (f != nullptr) {
            file_ = f;
            temporary_ = name;
            return Status::success();
        }
        if (errno != EEXIST) {
            return fail("Cannot create a new file beside " + in_quotes(target_) + ": " +
                        last_error_text());
        }
    }
    return fail("Cannot create a new file beside " + in_quotes(target_));
}

Status AtomicFileWriter::write(const void* data, std::size_t size) {
    if (!error_.empty()) {
        return Status::failure(error_);
    }
    if (file_ == nullptr) {
        return fail("Cannot write " + in_quotes(target_) + ": the new file is not open");
    }
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) {
        return fail("Cannot write the new contents of " + in_quotes(target_) + ": " +
                    last_error_text());
    }
    return Status::success();
}

Status AtomicFileWriter::commit() {
    if (committed_) {
        return Status::success();
    }
    if (!error_.empty() || file_ == nullptr) {
        const Status failed = fail("Cannot write " + in_quotes(target_));
        abandon();
        return failed;
    }
    std::FILE* f = std::exchange(file_, nullptr);
    if (!sync_and_close(f)) {
        const Status failed = fail("Cannot write the new contents of " + in_quotes(target_) + ": " +
                                   last_error_text());
        abandon();
        return failed;
    }
    std::error_code ec;
    const fs::file_status old = fs::status(target_, ec);
    if (!ec && fs::exists(old)) {
        if (Status kept = keep_owner(); !kept) {
            error_ = kept.error();
            abandon();
            return kept;
        }
        fs::permissions(temporary_, old.permissions(), fs::perm_options::replace, ec);
    }
    const Status renamed = rename_over(temporary_, target_);
    if (!renamed) {
        error_ = renamed.error();
        abandon();
        return renamed;
    }
    committed_ = true;
    return Status::success();
}

// The new file gets the owner and group of the one it replaces (Windows: the folder's access
// rules apply to both alike).
Status AtomicFileWriter::keep_owner() {
#ifndef _WIN32
    struct stat was {};
    struct stat now {};
    if (::stat(target_.c_str(), &was) != 0 || ::stat(temporary_.c_str(), &now) != 0) {
        return Status::success();
    }
    if ((was.st_uid != now.st_uid || was.st_gid != now.st_gid) &&
        ::chown(temporary_.c_str(), was.st_uid, was.st_gid) != 0) {
        return Status::failure("Cannot replace " + in_quotes(named_) +
                               " with a new file of the same owner and group: " +
                               last_error_text() + "; it is unchanged");
    }
#endif
    return Status::success();
}

void AtomicFileWriter::abandon() {
    if (file_ != nullptr) {
        std::fclose(std::exchange(file_, nullptr));
    }
    if (!temporary_.empty() && !committed_) {
        std::error_code ec;
        fs::remove(temporary_, ec);
        temporary_.clear();
    }
}

Status replace_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    return replace_file_atomically(
        path, [bytes](AtomicFileWriter& writer) { return writer.write(bytes); });
}

Status replace_file_atomically(const std::string& path,
                               const std::function<Status(AtomicFileWriter&)>& fill) {
    AtomicFileWriter writer(path);
    if (Status opened = writer.open(); !opened) {
        return opened;
    }
    if (Status filled = fill(writer); !filled) {
        writer.abandon();
        return filled;
    }
    return writer.commit();
}

}  // namespace morvex
