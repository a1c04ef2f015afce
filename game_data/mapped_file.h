// SPDX-License-Identifier: GPL-3.0-or-later
// A file's bytes mapped read-only into memory for the length of one operation.
//
// Walking a library record by record through read calls costs two system calls for every
// 62-byte record; through a mapping the walk costs none, and only the pages that hold what
// the walk looks at are brought in by the system. The mapping is closed when the object goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace morvex {

class MappedFile {
  public:
    // Nothing when the file cannot be opened or mapped. An empty file maps as no bytes.
    static std::optional<MappedFile> open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  private:
    MappedFile() = default;
    void release();

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace morvex
