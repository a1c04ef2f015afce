// SPDX-License-Identifier: GPL-3.0-or-later
// Paths are UTF-8 text: every way the library opens, replaces, copies and reads a file works in
// a folder whose name lies outside any one code page (on Windows the wide-character calls are
// used; the narrow ones would reach another folder or none). Runs in the Windows build too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/container/container.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/picture_files/bmp_file.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
namespace fs = std::filesystem;

// "Jeux Ωμέγα ✈ ñ" in UTF-8: Latin-1, Greek and a symbol no code page holds with the others.
const std::string kFolderName =
    "Jeux \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xE2\x9C\x88 \xC3\xB1";

struct FolderCase {
    const char* name;
    // Works in the folder (UTF-8 path, ending in a separator); the file it leaves there.
    std::function<std::string(const std::string& folder)> run;
};

std::string replace_and_read(const std::string& folder) {
    const std::string path = folder + "resdata.txt";
    EXPECT_TRUE(replace_file_atomically(path, Bytes{'a', '\r', '\n'}).ok());
    const Status again = replace_file_atomically(path, Bytes{'b', '\r', '\n'});
    EXPECT_TRUE(again.ok()) << again.error();
    const auto bytes = read_file_bytes(path, 100);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(bytes.ok() ? *bytes : Bytes{}, (Bytes{'b', '\r', '\n'}));
    EXPECT_EQ(file_size_of(path), std::optional<std::uint64_t>(3));
    return "resdata.txt";
}

std::string copy_over_an_older_copy(const std::string& folder) {
    EXPECT_TRUE(replace_file_atomically(folder + "SHIP.DAT", Bytes{1, 2, 3}).ok());
    EXPECT_TRUE(replace_file_atomically(folder + "SHIP.tmp", Bytes{9}).ok());
    const Status copied = copy_file_replacing(folder + "SHIP.DAT", folder + "SHIP.tmp");
    EXPECT_TRUE(copied.ok()) << copied.error();
    auto file = BinaryFile::open(folder + "SHIP.tmp", BinaryFile::Mode::Read);
    EXPECT_TRUE(file.ok()) << file.error();
    Bytes read(3);
    EXPECT_TRUE(file.ok() && file->read_exact(read.data(), read.size()));
    EXPECT_EQ(read, (Bytes{1, 2, 3}));
    return "SHIP.tmp";
}

std::string new_library(const std::string& folder) {
    const std::string path = folder + "HULL_A.DAT";
    const Status created = create_empty_library(LibraryKind::Hull, path);
    EXPECT_TRUE(created.ok()) << created.error();
    EXPECT_TRUE(identify_kind(LibraryKind::Hull, path));
    const auto walker = EntryWalker::open(path);
    EXPECT_TRUE(walker.ok()) << walker.error();
    return "HULL_A.DAT";
}

std::string export_and_read_a_picture(const std::string& folder) {
    const std::string path = folder + "hull_4700.bmp";
    const Bitmap8 picture(3, 2, Palette{make_colour(1, 2, 3), make_colour(200, 100, 50)}, 1);
    const Status written = write_bmp_file(path, picture);
    EXPECT_TRUE(written.ok()) << written.error();
    const auto read = read_bmp_file(path);
    EXPECT_TRUE(read.ok()) << read.error();
    return "hull_4700.bmp";
}

class NonAsciiFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(NonAsciiFolder, FilesLandInTheFolderOfThatName) {
    testing::ScratchFolder scratch;
    const std::string folder = path_text(scratch.path()) + "/" + kFolderName + "/";
    ASSERT_TRUE(fs::create_directory(file_system_path(folder)));
    const std::string left = GetParam().run(folder);
    // Exactly one folder, of exactly that name, holds the file.
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        folders.push_back(path_text(entry.path().filename()));
    }
    EXPECT_EQ(folders, std::vector<std::string>{kFolderName});
    EXPECT_TRUE(fs::is_regular_file(file_system_path(folder + left)));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayIn, NonAsciiFolder,
    ::testing::Values(FolderCase{"ReplaceAndRead", replace_and_read},
                      FolderCase{"CopyOverAnOlderCopy", copy_over_an_older_copy},
                      FolderCase{"NewLibrary", new_library},
                      FolderCase{"ExportAndReadAPicture", export_and_read_a_picture}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
