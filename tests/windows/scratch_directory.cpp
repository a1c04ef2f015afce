// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_directory.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace windows_test {

// Gives a test its own folder on disk and a temporary change of working folder, both undone by
// destructors. The folder's path stays empty unless every step of making it succeeded, and file
// names are simply appended to it.
ScratchDirectory::ScratchDirectory() {
    char temp_folder[MAX_PATH + 1] = {};
    char unique[MAX_PATH + 1] = {};
    if (GetTempPathA(sizeof(temp_folder), temp_folder) == 0 ||
        GetTempFileNameA(temp_folder, "mvx", 0, unique) == 0) {
        return;
    }
    // GetTempFileNameA made a file of that unique name; a folder takes its place.
    DeleteFileA(unique);
    if (CreateDirectoryA(unique, nullptr)) {
        path_ = std::string(unique) + "\\";
    }
}

ScratchDirectory::~ScratchDirectory() {
    // An empty path means that no folder was made, so there is nothing to remove.
    if (!path_.empty()) {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

void ScratchDirectory::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + name, std::ios::binary) << bytes;
}

std::string ScratchDirectory::read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool ScratchDirectory::exists(const std::string& name) const {
    return GetFileAttributesA((path_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

WorkingDirectoryGuard::WorkingDirectoryGuard(const std::string& folder) {
    // Called with no buffer, GetCurrentDirectoryA returns the size needed with the terminating
    // null; the second call returns the length without it.
    std::vector<char> old(GetCurrentDirectoryA(0, nullptr) + 1, '\0');
    old_.assign(old.data(), GetCurrentDirectoryA(static_cast<DWORD>(old.size()), old.data()));
    SetCurrentDirectoryA(folder.c_str());
}

WorkingDirectoryGuard::~WorkingDirectoryGuard() {
    SetCurrentDirectoryA(old_.c_str());
}

}  // namespace windows_test
