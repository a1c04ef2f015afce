// SPDX-License-Identifier: GPL-3.0-or-later
// Every write that Morvex and Sigilmark make to a user's file, as one table: how to make the
// file, how to change it, and where a write is cut short.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/base/result.h"

namespace reliability {

struct WriteCase {
    std::string name;
    // The user's file, made in `folder` (its name there).
    std::string file_name;
    std::function<void(const std::string& path)> make;
    // Changes the file at `path`; other files it needs are made in `folder`.
    std::function<morvex::Status(const std::string& path, const std::string& folder)> write;
    // A file size limit that cuts the write short, found on the file before the write and
    // the size of the file the write makes.
    std::function<std::uint64_t(const std::string& path, std::uint64_t new_size)> cut_short_at;
    // Whether the write makes other files in `folder`, so that a folder which takes no new
    // file stops it.
    bool makes_files_in_folder = false;
};

// Writes that go through the plain functions of the library, the game tools and Sigilmark.
std::vector<WriteCase> plain_write_cases();

}  // namespace reliability
