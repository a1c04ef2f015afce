// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/scratch_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace morvex::fuzz {
namespace {

// The process id in the name keeps fuzz processes running side by side from overwriting each
// other's input.
std::string scratch_path() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", ec)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    return (folder / ("morvex-fuzz-" + std::to_string(::getpid()) + ".dat")).string();
}

// The destructor runs at normal exit only; a trap or abort leaves the file behind.
struct ScratchFile {
    std::string path = scratch_path();
    ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

const std::string& scratch_file_with(Input data) {
    // Built on the first call and kept until exit, so the returned reference stays valid while
    // later calls replace the contents.
    static const ScratchFile file;
    std::FILE* out = std::fopen(file.path.c_str(), "wb");
    if (out == nullptr) {
        std::abort();  // the fuzz run itself cannot go on
    }
    // Empty input skips the write; "wb" has already cut the file to zero bytes.
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), out) != data.size()) {
        std::abort();
    }
    // Closing flushes the buffered bytes, which a reader opening the path would otherwise miss.
    std::fclose(out);
    return file.path;
}

}  // namespace morvex::fuzz
