/*
 * Replaces a file by writing its new contents to a temporary file beside it and renaming that over
 * the target, so a failed write leaves the old file in place. A writer goes through open, then
 * writes, then commit; its first error is kept and reported by later writes and by commit. Where
 * the folder refuses new files but the target is writable, writes are gathered in memory and
 * commit puts them into the target itself, without a rename. A writer destroyed uncommitted
 * removes its temporary file.
 */
#include "library/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "library/file_io.h"
#include "library/whole_file_in_place.h"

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
        // Being denied access shows that the process exists; other errors are taken to mean that
        // it does not.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so its exit
    // code has to decide.
    const bool runs = GetExitCodeProcess(process, &code) != 0 && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
#else
    // Signal 0 delivers nothing; the call only checks whether the process could be signalled.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// The process id in a temporary file name of the target: "<name>.<pid>-<n>.tmp"; -1 for any
// other name.
long temporary_owner(const std::string& file_name, const std::string& target_name) {
    const std::string prefix = target_name + ".";
    const std::string suffix = ".tmp";
    // Requires at least one character between prefix and suffix, which also keeps the length
    // computed for substr from wrapping. For target "a.txt", the name "a.txt.41-3.tmp" leaves
    // "41-3" and gives 41.
    if (file_name.size() <= prefix.size() + suffix.size() ||
        file_name.compare(0, prefix.size(), prefix) != 0 ||
        file_name.compare(file_name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return -1;
    }
    const std::string middle =
        file_name.substr(prefix.size(), file_name.size() - prefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    const auto digits = [](const std::string& t) {
        // At most nine digits, so the value fits a 32-bit long and stol cannot throw. A second
        // dash fails the digit test too.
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
    const fs::path path = file_system_path(target);
    fs::path folder = path.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string name = path_text(path.filename());
    std::error_code ec;
    // The error_code forms are used so that an unreadable folder ends the clean-up quietly instead
    // of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long owner = temporary_owner(path_text(it->path().filename()), name);
        // This process's own files are spared, since another writer here may still have one open.
        // The test for a positive owner also keeps 0 from kill(), where it would mean the whole
        // process group.
        if (owner > 0 && owner != process_id() && !process_runs(owner)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// The file a path names: symbolic links followed to the file they point at (which need not
// exist yet), so that a write changes that file and leaves the link a link.
std::string resolve_links(const std::string& path) {
    fs::path p = file_system_path(path);
    std::error_code ec;
    // The limit of 40 hops ends the walk when links point at each other in a circle.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hop) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            break;
        }
        // A relative link counts from the folder that holds it, not from the current folder:
        // /a/link pointing at b.txt becomes /a/b.txt.
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return path_text(p);
}

bool sync_and_close(std::FILE* f) {
    // The stream's own buffer must reach the system before the sync, which covers only what the
    // system already holds.
    bool ok = std::fflush(f) == 0;
#ifdef _WIN32
    ok = ok && _commit(_fileno(f)) == 0;
#else
    ok = ok && fsync(fileno(f)) == 0;
#endif
    // fclose stands first so that the stream is closed even when an earlier step failed.
    return std::fclose(f) == 0 && ok;
}

// After a rename the folder's entry must reach the disk too (MoveFileExW's write-through does
// it on Windows, where this goes unused).
[[maybe_unused]] void sync_folder_of(const std::string& path) {
#ifndef _WIN32
    std::string folder = path_text(file_system_path(path).parent_path());
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY);
    // The rename has already happened by now, so a folder that cannot be opened or synced is not
    // reported.
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
#else
    (void)path;
#endif
}

// Puts the finished temporary file in the target's place.
Status rename_over(const std::string& temporary, const std::string& target, std::string& reason) {
#ifdef _WIN32
    const std::wstring to = wide_path(target);
    const DWORD old_attributes = GetFileAttributesW(to.c_str());
    const bool was_read_only = old_attributes != INVALID_FILE_ATTRIBUTES &&
                               (old_attributes & FILE_ATTRIBUTE_READONLY) != 0;
    // MoveFileExW does not replace a read-only file, so the attribute is lifted first. It goes
    // back on the old file if the move fails and onto the new one if it succeeds.
    if (was_read_only) {
        SetFileAttributesW(to.c_str(), old_attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    }
    if (!MoveFileExW(wide_path(temporary).c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (was_read_only) {
            SetFileAttributesW(to.c_str(), old_attributes);
        }
        reason = "Windows error " + std::to_string(GetLastError());
        return Status::failure("Cannot replace " + in_quotes(target) + " (" + reason + ")");
    }
    if (was_read_only) {
        SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    return Status::success();
#else
    std::error_code ec;
    // rename swaps the file in one step but works only within one file system, which is why the
    // temporary file is made beside the target.
    fs::rename(file_system_path(temporary), file_system_path(target), ec);
    if (ec) {
        reason = ec.message();
        return Status::failure("Cannot replace " + in_quotes(target) + ": " + reason);
    }
    sync_folder_of(target);
    return Status::success();
#endif
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string target_path, ReadOnlyTarget read_only)
    : named_(std::move(target_path)), target_(resolve_links(named_)), read_only_(read_only) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) {
        abandon();
    }
}

Status AtomicFileWriter::fail(std::string message, std::string reason) {
    // The first failure wins: later calls return its message, whatever they were given. Without a
    // separate reason the message serves as one.
    if (error_.empty()) {
        reason_ = reason.empty() ? message : std::move(reason);
        error_ = std::move(message);
    }
    return Status::failure(error_);
}

namespace {

// Whether a failure to make a file says that the folder takes no new file.
bool folder_refuses_new_files(int error) {
    // Other errors, such as a full disk or a missing folder, do not lead to writing in place.
    return error == EACCES || error == EPERM;
}

// Whether the existing file can be opened for writing in place.
bool writable_in_place(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(file_system_path(path), ec)) {
        return false;
    }
    // "r+b" neither creates nor truncates, so this probe leaves the contents as they are.
    std::FILE* f = open_file_stream(path, "r+b");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}

}  // namespace

Status AtomicFileWriter::open() {
    // A repeated open keeps the temporary file or the gathered bytes already in use.
    if (file_ != nullptr || in_place_) {
        return Status::success();
    }
    std::error_code ec;
    const fs::path target = file_system_path(target_);
    // A device, a FIFO or a folder is never replaced by a file, nor written into.
    if (Status regular = refuse_unless_regular_file(target_); !regular) {
        return fail(regular.error());
    }
    // A new file renamed over one of several names would part it from the others, which would
    // keep the old contents: such a file is left as it is.
    const std::uintmax_t names = fs::hard_link_count(target, ec);
    if (!ec && names > 1) {
        return fail("Cannot replace " + in_quotes(named_) + ": the file has " +
                        std::to_string(names) +
                        " names (hard links), and a new file would take the place of only this "
                        "one; it is unchanged",
                    "the file has several names (hard links)");
    }
    // A rename may need rights only on the folder and could replace a read-only file, so the
    // target itself is tried. A target that does not exist yet passes.
    if (read_only_ == ReadOnlyTarget::Refuse && fs::exists(target, ec) &&
        !writable_in_place(target_)) {
        const std::string reason = last_error_text();
        return fail("Cannot write " + in_quotes(target_) + ": " + reason, reason);
    }
    remove_stale_temporaries(target_);
    // Shared by all writers of the process, so two writers for the same target get different
    // names, while the process id separates processes. For process 41 the first name for a.txt is
    // a.txt.41-1.tmp.
    static int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            target_ + "." + std::to_string(process_id()) + "-" + std::to_string(++counter) + ".tmp";
        // "x": fail rather than reuse a file that is already there.
        std::FILE* f = open_file_stream(name, "wbx");
        if (f != nullptr) {
            file_ = f;
            temporary_ = name;
            return Status::success();
        }
        const int error = errno;
        // Only a name already taken is worth another attempt. The error code and its text are both
        // kept before writable_in_place opens a file, which may change errno.
        if (error != EEXIST) {
            const std::string reason = last_error_text();
            if (folder_refuses_new_files(error) && writable_in_place(target_)) {
                in_place_ = true;
                return Status::success();
            }
            return fail("Cannot create a new file beside " + in_quotes(target_) + ": " + reason,
                        reason);
        }
    }
    return fail("Cannot create a new file beside " + in_quotes(target_));
}

Status AtomicFileWriter::write(const void* data, std::size_t size) {
    if (!error_.empty()) {
        return Status::failure(error_);
    }
    // The target stays untouched until commit, so a writer given up before then has changed
    // nothing.
    if (in_place_) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        in_place_bytes_.insert(in_place_bytes_.end(), bytes, bytes + size);
        return Status::success();
    }
    if (file_ == nullptr) {
        return fail("Cannot write " + in_quotes(target_) + ": the new file is not open");
    }
    // An empty write is skipped, so its data pointer may be null.
    if (size != 0 && std::fwrite(data, 1, size, file_) != size) {
        const std::string reason = last_error_text();
        return fail("Cannot write the new contents of " + in_quotes(target_) + ": " + reason,
                    reason);
    }
    return Status::success();
}

Status AtomicFileWriter::commit() {
    if (committed_) {
        return Status::success();
    }
    if (in_place_ && error_.empty()) {
        return commit_in_place();
    }
    if (!error_.empty() || file_ == nullptr) {
        // With an earlier error this returns that one; the message here appears only when the
        // writer was never opened.
        const Status failed = fail("Cannot write " + in_quotes(target_));
        abandon();
        return failed;
    }
    // file_ is emptied before the stream is closed, so abandon() cannot close it a second time.
    std::FILE* f = std::exchange(file_, nullptr);
    if (!sync_and_close(f)) {
        const std::string reason = last_error_text();
        const Status failed =
            fail("Cannot write the new contents of " + in_quotes(target_) + ": " + reason, reason);
        abandon();
        return failed;
    }
    std::error_code ec;
    const fs::file_status old = fs::status(file_system_path(target_), ec);
    if (!ec && fs::exists(old)) {
        // The owner comes before the permissions because chown may clear the set-user-ID and
        // set-group-ID bits, which the next step then puts back.
        if (Status kept = keep_owner(); !kept) {
            abandon();
            return kept;
        }
        fs::permissions(file_system_path(temporary_), old.permissions(), fs::perm_options::replace,
                        ec);
    }
    std::string reason;
    const Status renamed = rename_over(temporary_, target_, reason);
    if (!renamed) {
        (void)fail(renamed.error(), reason);
        abandon();
        return renamed;
    }
    // Tells the destructor that there is nothing left to remove and makes a repeated commit
    // succeed at once.
    committed_ = true;
    return Status::success();
}

Status AtomicFileWriter::commit_in_place() {
    std::string reason;
    const Status written = overwrite_whole_file(target_, in_place_bytes_, &reason);
    // The bytes are released whether or not the write worked. After a failure a repeated commit
    // reports the kept error instead of writing an empty file.
    in_place_bytes_.clear();
    in_place_bytes_.shrink_to_fit();
    if (!written) {
        return fail(written.error(), reason);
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
    // chown is called only where something differs, since an ordinary user may be refused it. When
    // it is refused, the replacement is given up rather than changing who owns the file.
    if ((was.st_uid != now.st_uid || was.st_gid != now.st_gid) &&
        ::chown(temporary_.c_str(), was.st_uid, was.st_gid) != 0) {
        const std::string reason = last_error_text();
        return fail("Cannot replace " + in_quotes(named_) +
                        " with a new file of the same owner and group: " + reason +
                        "; it is unchanged",
                    reason);
    }
#endif
    return Status::success();
}

void AtomicFileWriter::abandon() {
    in_place_bytes_.clear();
    // The stream is closed before the file is removed because Windows does not delete a file that
    // is open this way. Handles and names are cleared, so calling this again does nothing.
    if (file_ != nullptr) {
        std::fclose(std::exchange(file_, nullptr));
    }
    if (!temporary_.empty() && !committed_) {
        std::error_code ec;
        fs::remove(file_system_path(temporary_), ec);
        temporary_.clear();
    }
}

Status replace_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes,
                               ReadOnlyTarget read_only) {
    AtomicFileWriter writer(path, read_only);
    if (Status opened = writer.open(); !opened) {
        return opened;
    }
    // Returning early is enough: the writer's destructor removes the temporary file.
    if (Status written = writer.write(bytes); !written) {
        return written;
    }
    return writer.commit();
}

Status replace_file_atomically(const std::string& path,
                               const std::function<Status(AtomicFileWriter&)>& fill) {
    AtomicFileWriter writer(path);
    if (Status opened = writer.open(); !opened) {
        return opened;
    }
    // A fill that overlooks a failed write still cannot replace the target, because commit reports
    // the error the writer kept.
    if (Status filled = fill(writer); !filled) {
        writer.abandon();
        return filled;
    }
    return writer.commit();
}

}  // namespace morvex
