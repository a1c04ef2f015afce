// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder for one test, removed with everything in it (no GoogleTest needed, so the
// Qt Test programs use it too), with the whole-file helpers that every test shares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace reliability {

using morvex::testing::Bytes;
using morvex::testing::read_bytes;
using morvex::testing::write_bytes;

class Scratch {
  public:
    Scratch() {
        path_ = std::filesystem::temp_directory_path() /
                ("morvex-reliability-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace reliability
