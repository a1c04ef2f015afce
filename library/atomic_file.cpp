#include "library/atomic_file.h"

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
#include <unistd.h>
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

AtomicFileWriter::AtomicFileWriter(std::string target_path) : target_(std::move(target_path)) {}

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
