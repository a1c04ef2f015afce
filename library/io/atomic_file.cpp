// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/io/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

#include "library/io/file_io.h"
#include "library/io/whole_file_in_place.h"

#ifdef _WIN32
#include <fcntl.h>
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

// The name of the file a temporary file was to replace and the process that made it, from a name
// "<name>.<pid>-<n>.tmp"; nothing for any other name.
std::optional<std::pair<std::string, long>> temporary_of(const std::string& file_name) {
    const std::string suffix = ".tmp";
    if (file_name.size() <= suffix.size() ||
        file_name.compare(file_name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    const std::size_t dot = file_name.rfind('.', file_name.size() - suffix.size() - 1);
    if (dot == std::string::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string target = file_name.substr(0, dot);
    const long owner = temporary_owner(file_name, target);
    if (owner < 0) {
        return std::nullopt;
    }
    return std::make_pair(target, owner);
}

// The folder of a path ("." for a bare name).
fs::path folder_of(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Removes a temporary file of a process that no longer runs (ours are kept).
void remove_if_stale(const fs::path& file, long owner) {
    if (owner > 0 && owner != process_id() && !process_runs(owner)) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

// The next name for a temporary file beside the target: "<target>.<pid>-<n>.tmp".
std::string next_temporary_name(const std::string& target) {
    static int counter = 0;
    return target + "." + std::to_string(process_id()) + "-" + std::to_string(++counter) + ".tmp";
}

// The file a path names: symbolic links followed to the file they point at (which need not
// exist yet), so that a write changes that file and leaves the link a link.
std::string resolve_links(const std::string& path) {
    fs::path p = file_system_path(path);
    std::error_code ec;
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hop) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            break;
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return path_text(p);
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

// After a rename the folder's entry must reach the disk too (MoveFileExW's write-through does
// it on Windows, where this does nothing).
void sync_folder(const std::string& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

[[maybe_unused]] void sync_folder_of(const std::string& path) {
    sync_folder(path_text(folder_of(file_system_path(path))));
}

// How a rename reaches the disk: at once (the folder synced, or Windows's write-through), or
// later, by a caller that syncs the folder once after many renames.
enum class RenameSync { Now, Later };

// Puts the finished temporary file in the target's place.
Status rename_over(const std::string& temporary, const std::string& target, std::string& reason,
                   RenameSync sync = RenameSync::Now) {
#ifdef _WIN32
    const std::wstring to = wide_path(target);
    const DWORD old_attributes = GetFileAttributesW(to.c_str());
    const bool was_read_only = old_attributes != INVALID_FILE_ATTRIBUTES &&
                               (old_attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (was_read_only) {
        SetFileAttributesW(to.c_str(), old_attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    }
    const DWORD flags = MOVEFILE_REPLACE_EXISTING |
                        (sync == RenameSync::Now ? DWORD(MOVEFILE_WRITE_THROUGH) : DWORD(0));
    if (!MoveFileExW(wide_path(temporary).c_str(), to.c_str(), flags)) {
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
    fs::rename(file_system_path(temporary), file_system_path(target), ec);
    if (ec) {
        reason = ec.message();
        return Status::failure("Cannot replace " + in_quotes(target) + ": " + reason);
    }
    if (sync == RenameSync::Now) {
        sync_folder_of(target);
    }
    return Status::success();
#endif
}

}  // namespace

// A write killed before its rename leaves its temporary file behind: those of processes that
// no longer run are removed before the next write to the same file. One listing of the folder.
void remove_stale_temporaries(const std::string& target) {
    const fs::path path = file_system_path(resolve_links(target));
    const std::string name = path_text(path.filename());
    std::error_code ec;
    for (fs::directory_iterator it(folder_of(path), ec), end; !ec && it != end; it.increment(ec)) {
        remove_if_stale(it->path(), temporary_owner(path_text(it->path().filename()), name));
    }
}

AtomicFileWriter::AtomicFileWriter(std::string target_path, ReadOnlyTarget read_only)
    : named_(std::move(target_path)), target_(resolve_links(named_)), read_only_(read_only) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) {
        abandon();
    }
}

Status AtomicFileWriter::fail(std::string message, std::string reason) {
    if (error_.empty()) {
        reason_ = reason.empty() ? message : std::move(reason);
        error_ = std::move(message);
    }
    return Status::failure(error_);
}

namespace {

// Whether a failure to make a file says that the folder takes no new file.
bool folder_refuses_new_files(int error) {
    return error == EACCES || error == EPERM;
}

// Whether the existing file can be opened for writing in place.
bool writable_in_place(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(file_system_path(path), ec)) {
        return false;
    }
    std::FILE* f = open_file_stream(path, "r+b");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}

}  // namespace

Status AtomicFileWriter::open() {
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
    if (read_only_ == ReadOnlyTarget::Refuse && fs::exists(target, ec) &&
        !writable_in_place(target_)) {
        const std::string reason = last_error_text();
        return fail("Cannot write " + in_quotes(target_) + ": " + reason, reason);
    }
    remove_stale_temporaries(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = next_temporary_name(target_);
        // "x": fail rather than reuse a file that is already there.
        std::FILE* f = open_file_stream(name, "wbx");
        if (f != nullptr) {
            file_ = f;
            temporary_ = name;
            return Status::success();
        }
        const int error = errno;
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
    if (in_place_) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        in_place_bytes_.insert(in_place_bytes_.end(), bytes, bytes + size);
        return Status::success();
    }
    if (file_ == nullptr) {
        return fail("Cannot write " + in_quotes(target_) + ": the new file is not open");
    }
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
        const Status failed = fail("Cannot write " + in_quotes(target_));
        abandon();
        return failed;
    }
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
    committed_ = true;
    return Status::success();
}

Status AtomicFileWriter::commit_in_place() {
    std::string reason;
    const Status written = overwrite_whole_file(target_, in_place_bytes_, &reason);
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
    if (Status filled = fill(writer); !filled) {
        writer.abandon();
        return filled;
    }
    return writer.commit();
}

namespace {

// Brings the bytes of the files to the disk; the reason of a failure by file (empty when it
// reached the disk).
std::vector<std::string> sync_files(const std::vector<std::string>& paths) {
    std::vector<std::string> reasons(paths.size());
#if defined(__linux__)
    // One syncfs a file system: each file on its own would cost a journal commit a file.
    std::map<std::string, std::string> folder_reason;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string folder = path_text(folder_of(file_system_path(paths[i])));
        auto [at, fresh] = folder_reason.try_emplace(folder);
        if (fresh) {
            const int fd = ::open(folder.c_str(), O_RDONLY);
            if (fd < 0 || ::syncfs(fd) != 0) {
                at->second = last_error_text();
            }
            if (fd >= 0) {
                ::close(fd);
            }
        }
        reasons[i] = at->second;
    }
#else
    for (std::size_t i = 0; i < paths.size(); ++i) {
#ifdef _WIN32
        const int fd = _wopen(wide_path(paths[i]).c_str(), _O_WRONLY | _O_BINARY);
        const bool synced = fd >= 0 && _commit(fd) == 0;
        if (!synced) {
            reasons[i] = last_error_text();
        }
        if (fd >= 0) {
            _close(fd);
        }
#else
        const int fd = ::open(paths[i].c_str(), O_RDONLY);
        if (fd < 0 || fsync(fd) != 0) {
            reasons[i] = last_error_text();
        }
        if (fd >= 0) {
            ::close(fd);
        }
#endif
    }
#endif
    return reasons;
}

}  // namespace

BulkFileWriter::~BulkFileWriter() {
    abandon();
}

void BulkFileWriter::abandon() {
    for (const File& file : files_) {
        if (!file.temporary.empty()) {
            std::error_code ignored;
            fs::remove(file_system_path(file.temporary), ignored);
        }
    }
    files_.clear();
}

// The folder is listed at its first file; the temporary files of the name are removed when
// their process no longer runs.
void BulkFileWriter::remove_leftovers_of(const fs::path& target) {
    const fs::path folder = folder_of(target);
    auto [at, fresh] = folders_.try_emplace(folder);
    Leftovers& leftovers = at->second;
    if (fresh) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = path_text(it->path().filename());
            if (const auto made = temporary_of(name)) {
                leftovers[made->first].push_back(std::move(name));
            }
        }
    }
    const auto found = leftovers.find(path_text(target.filename()));
    if (found == leftovers.end()) {
        return;
    }
    for (const std::string& name : found->second) {
        remove_if_stale(folder / file_system_path(name),
                        temporary_of(name).value_or(std::make_pair(std::string(), -1L)).second);
    }
    leftovers.erase(found);
}

Result<std::size_t> BulkFileWriter::write(const std::string& path,
                                          std::span<const std::uint8_t> bytes) {
    using Out = Result<std::size_t>;
    File file;
    file.target = resolve_links(path);
    const fs::path target = file_system_path(file.target);
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    const bool exists = !ec && fs::exists(old);
    if (exists && fs::is_directory(old)) {
        return Out::failure("Cannot write " + in_quotes(file.target) + ": it is a folder");
    }
    if (exists && !fs::is_regular_file(old)) {
        // Not a plain file (a device): the single writer's rules, whatever they are.
        if (Status written = replace_file_atomically(path, bytes); !written) {
            return Out::failure(written.error());
        }
        file.settled = Status::success();
        files_.push_back(std::move(file));
        return files_.size() - 1;
    }
    if (exists) {
        const std::uintmax_t names = fs::hard_link_count(target, ec);
        if (!ec && names > 1) {
            return Out::failure("Cannot replace " + in_quotes(path) + ": the file has " +
                                std::to_string(names) +
                                " names (hard links), and a new file would take the place of "
                                "only this one; it is unchanged");
        }
    }
    remove_leftovers_of(target);
    std::FILE* f = nullptr;
    for (int attempt = 0; attempt < 100 && f == nullptr; ++attempt) {
        file.temporary = next_temporary_name(file.target);
        f = open_file_stream(file.temporary, "wbx");
        if (f == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (f == nullptr) {
        const int error = errno;
        const std::string reason = last_error_text();
        if (folder_refuses_new_files(error) && exists) {
            // The folder takes no new file: the file is written in place, at once.
            if (Status written = replace_file_atomically(path, bytes); !written) {
                return Out::failure(written.error());
            }
            file.temporary.clear();
            file.settled = Status::success();
            files_.push_back(std::move(file));
            return files_.size() - 1;
        }
        return Out::failure("Cannot create a new file beside " + in_quotes(file.target) + ": " +
                            reason);
    }
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const std::string write_reason = written ? std::string() : last_error_text();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        const std::string reason = written ? last_error_text() : write_reason;
        std::error_code ignored;
        fs::remove(file_system_path(file.temporary), ignored);
        return Out::failure("Cannot write the new contents of " + in_quotes(file.target) + ": " +
                            reason);
    }
    if (exists) {
#ifndef _WIN32
        // The owner, group and permission bits of the file replaced.
        struct stat was {};
        struct stat now {};
        if (::stat(file.target.c_str(), &was) == 0 && ::stat(file.temporary.c_str(), &now) == 0 &&
            (was.st_uid != now.st_uid || was.st_gid != now.st_gid) &&
            ::chown(file.temporary.c_str(), was.st_uid, was.st_gid) != 0) {
            const std::string reason = last_error_text();
            std::error_code ignored;
            fs::remove(file_system_path(file.temporary), ignored);
            return Out::failure("Cannot replace " + in_quotes(path) +
                                " with a new file of the same owner and group: " + reason +
                                "; it is unchanged");
        }
#endif
        file.mode = old.permissions();  // given after the sync, which writes to the file
    }
    files_.push_back(std::move(file));
    return files_.size() - 1;
}

std::vector<Status> BulkFileWriter::finish() {
    std::vector<std::string> temporaries;
    for (const File& file : files_) {
        if (!file.settled) {
            temporaries.push_back(file.temporary);
        }
    }
    const std::vector<std::string> sync_failures = sync_files(temporaries);
    std::vector<Status> statuses;
    statuses.reserve(files_.size());
    std::set<std::string> renamed_in;
    std::size_t synced = 0;
    for (File& file : files_) {
        if (file.settled) {
            statuses.push_back(*file.settled);
            continue;
        }
        const std::string& sync_failure = sync_failures[synced++];
        if (!sync_failure.empty()) {
            statuses.push_back(Status::failure("Cannot write the new contents of " +
                                               in_quotes(file.target) + ": " + sync_failure));
            continue;  // its temporary file is removed below
        }
        if (file.mode) {
            std::error_code ec;
            fs::permissions(file_system_path(file.temporary), *file.mode, fs::perm_options::replace,
                            ec);
        }
        std::string reason;
        Status renamed = rename_over(file.temporary, file.target, reason, RenameSync::Later);
        if (renamed) {
            file.temporary.clear();
            renamed_in.insert(file.target);
        }
        statuses.push_back(std::move(renamed));
    }
    // The renames reach the disk: each folder once.
    std::set<std::string> folders;
    for (const std::string& target : renamed_in) {
        folders.insert(path_text(folder_of(file_system_path(target))));
    }
    for (const std::string& folder : folders) {
        sync_folder(folder);
    }
    abandon();
    return statuses;
}

}  // namespace morvex
