// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_bytes.h"

#include <cstdio>

#include "library/io/file_io.h"

namespace platform {

// Reads a file in blocks of up to 16384 bytes until a read gives nothing, then asks ferror whether
// that was the end or an error, so a partly read file is not returned.
std::optional<std::string> read_file_bytes(const std::string& path) {
    std::FILE* file = morvex::open_file_stream(path, "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace platform
