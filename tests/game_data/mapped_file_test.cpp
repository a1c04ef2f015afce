// SPDX-License-Identifier: GPL-3.0-or-later
// Mapping a file's bytes read-only.
#include "game_data/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// What is put at the path before it is opened: a file with the case's bytes, nothing, or a folder.
enum class Setup { File, Missing, Folder };

struct MapCase {
    const char* name;
    Setup setup;
    // Written only for Setup::File; the cases that must fail to open leave it empty.
    Bytes bytes;
    bool opens;
};

// The length is passed in so that zero bytes can be part of the data: the first case gives 18 for
// a text of 17 characters and so includes its closing zero.
Bytes text_bytes(const char* text, std::size_t length) {
    return Bytes(reinterpret_cast<const std::uint8_t*>(text),
                 reinterpret_cast<const std::uint8_t*>(text) + length);
}

class MappedFileMaps : public ::testing::TestWithParam<MapCase> {};

TEST_P(MappedFileMaps, Maps) {
    const MapCase& c = GetParam();
    ScratchFolder dir;
    const std::string path = dir.file(c.name);
    if (c.setup == Setup::Folder) {
        ASSERT_TRUE(std::filesystem::create_directories(path));
    } else if (c.setup == Setup::File) {
        testing::write_bytes(path, c.bytes);
        // Confirms the stored length first, so that a later mismatch points to the mapping and not
        // to the writing.
        ASSERT_EQ(std::filesystem::file_size(path), c.bytes.size());
    }
    std::optional<MappedFile> mapped = MappedFile::open(path);
    ASSERT_EQ(mapped.has_value(), c.opens);
    // The cases that must not open are finished here. An empty file goes on, since it opens with
    // zero bytes.
    if (!mapped) {
        return;
    }
    const std::span<const std::uint8_t> seen = mapped->bytes();
    EXPECT_EQ(Bytes(seen.begin(), seen.end()), c.bytes);
    // A moved mapping keeps the bytes; the one moved from holds none.
    MappedFile moved = std::move(*mapped);
    EXPECT_EQ(moved.bytes().size(), c.bytes.size());
    // Reads the moved-from object on purpose: it must have given up the bytes, so that one object
    // alone holds the mapping.
    EXPECT_EQ(mapped->bytes().size(), std::size_t(0));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MappedFileMaps,
    ::testing::Values(MapCase{"AFile", Setup::File, text_bytes("W#\x06WV#\x02V and more", 18),
                              true},
                      MapCase{"ALongerFile", Setup::File, Bytes(100000, 'x'), true},
                      MapCase{"AnEmptyFile", Setup::File, Bytes(), true},
                      MapCase{"AMissingFile", Setup::Missing, Bytes(), false},
                      MapCase{"AFolder", Setup::Folder, Bytes(), false}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvex
