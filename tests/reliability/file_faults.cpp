// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_faults.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/immutable_attribute.h"

namespace reliability {
namespace {

using testing::set_immutable;

std::string file_bytes(const std::string& path) {
    // Binary mode keeps every byte as stored; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string_view method_name(ReadOnlyMethod method) {
    switch (method) {
        case ReadOnlyMethod::PermissionBits:
            return "permission bits";
        case ReadOnlyMethod::ImmutableAttribute:
            return "immutable attribute";
        case ReadOnlyMethod::FolderInPlace:
            return "folder in the file's place";
    }
    // Reached only for a value outside the enumerators; each result is a string literal, so the
    // view never dangles.
    return "";
}

bool running_as_root() {
    return ::geteuid() == 0;
}

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)) {
    namespace fs = std::filesystem;
    if (!running_as_root()) {
        // Replaces the whole mode, so 0644 becomes 0444; throws if the path does not exist.
        fs::permissions(path_,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        method_ = ReadOnlyMethod::PermissionBits;
    } else if (set_immutable(path_, true)) {
        method_ = ReadOnlyMethod::ImmutableAttribute;
    } else {
        // Read before the remove: from here until the destructor writes them back, these bytes
        // exist only in memory.
        kept_bytes_ = file_bytes(path_);
        fs::remove(path_);
        fs::create_directory(path_);
        method_ = ReadOnlyMethod::FolderInPlace;
    }
}

ReadOnlyFile::~ReadOnlyFile() {
    namespace fs = std::filesystem;
    // A destructor must not throw, so the filesystem calls report here instead.
    std::error_code ignored;
    switch (method_) {
        case ReadOnlyMethod::PermissionBits:
            fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add, ignored);
            break;
        case ReadOnlyMethod::ImmutableAttribute:
            set_immutable(path_, false);
            break;
        case ReadOnlyMethod::FolderInPlace:
            // The folder has to go first, or the stream below could not open a file at this path.
            fs::remove_all(path_, ignored);
            std::ofstream(path_, std::ios::binary) << kept_bytes_;
            break;
    }
}

ReadOnlyFolder::ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    namespace fs = std::filesystem;
    if (!running_as_root()) {
        // Mode 0500 blocks creating, renaming and deleting entries, while existing files can still
        // be reached and keep their own modes.
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
        method_ = ReadOnlyMethod::PermissionBits;
    } else {
        method_ = ReadOnlyMethod::ImmutableAttribute;
        // The result decides whether the destructor has an attribute to clear.
        holds_ = set_immutable(path_, true);
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (method_ == ReadOnlyMethod::PermissionBits) {
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    } else if (holds_) {
        set_immutable(path_, false);
    }
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    // Ignored before the limit drops, so no write can meet the limit with the signal still deadly.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit_;
    // Only the soft limit moves; an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    // Restored last, once the old limit is back, the reverse of the constructor's order.
    std::signal(SIGXFSZ, old_handler_);
}

}  // namespace reliability
