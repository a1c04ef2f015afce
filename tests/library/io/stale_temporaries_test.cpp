// SPDX-License-Identifier: GPL-3.0-or-later
// A write killed before its rename leaves "NAME.<pid>-<n>.tmp" beside the library. Every change
// of the library removes those whose process no longer runs, and keeps those of a running one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "library/container/container.h"
#include "tests/library/container_fixture.h"
#include "tests/library/ship_group_fixture.h"

namespace morvex {
namespace {

using testing::ScratchFolder;
namespace fs = std::filesystem;

// The id goes into the name of the temporary that must survive. It has to belong to a process that
// runs until the check at the end of the test, or the library's clean-up would rightly remove that
// file.
std::string live_process() {
#ifdef _WIN32
    return std::to_string(GetCurrentProcessId());
#else
    return std::to_string(::getppid());  // the test runner, which runs while we do
#endif
}

NewImage hull_image(std::uint16_t image_id) {
    NewImage image;
    image.image_format = kFormatTwoByte;
    image.width = 32;
    image.height = 32;
    image.group_id = kHullGroupId;
    image.image_id = image_id;
    image.palette = testing::test_palette(4, 1);
    // 32 x 32 pixels at two bytes each make 2048, so this length has to follow any change of width
    // or height.
    image.pixels = testing::test_pixels(2048, 1);
    return image;
}

// One way to change a library. The kind decides which library the test prepares before the call,
// so it must fit what the function does to it.
struct LibraryWrite {
    std::string name;
    LibraryKind kind;
    std::function<Status(const std::string& path, const std::string& ship_tmp)> write;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of the type;
// failures then show the name instead of raw bytes.
void PrintTo(const LibraryWrite& w, std::ostream* os) {
    *os << w.name;
}

class StaleTemporaries : public ::testing::TestWithParam<LibraryWrite> {};

TEST_P(StaleTemporaries, AreRemovedByTheNextChangeOfTheLibrary) {
    const LibraryWrite& w = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    ASSERT_TRUE(create_empty_library(w.kind, path).ok());
    // The library starts with one picture, hull 4700 or ship 20001, because the renumbering cases
    // look for exactly those ids.
    if (w.kind == LibraryKind::Hull) {
        ASSERT_TRUE(append_image(path, hull_image(4700)).ok());
    } else {
        ASSERT_TRUE(
            testing::add(path, folder.file("SHIP.tmp"), 20001, testing::picture(5, 300, 1)).ok());
    }
    const std::string dead = "LIB.DAT.999999999-1.tmp";  // above every system's highest id
    const std::string live = "LIB.DAT." + live_process() + "-2.tmp";
    const std::string other = "OTHER.DAT.999999999-1.tmp";
    // The temporaries are planted only after the set-up, which itself changes the library and
    // would already have removed the dead one, leaving nothing for the tested write to prove.
    for (const std::string& name : {dead, live, other}) {
        testing::write_bytes(folder.file(name), testing::Bytes(100, 1));
    }
    const Status written = w.write(path, folder.file("SHIP.tmp"));
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_FALSE(fs::exists(folder.file(dead)));
    EXPECT_TRUE(fs::exists(folder.file(live)));
    // This one carries the same dead id but another library's name: a change clears up only after
    // its own library.
    EXPECT_TRUE(fs::exists(folder.file(other)));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, StaleTemporaries,
    ::testing::Values(LibraryWrite{"Create", LibraryKind::Hull,
                                   [](const std::string& path, const std::string&) {
                                       // Here the library already exists, so creating has to
                                       // succeed over the old file.
                                       return create_empty_library(LibraryKind::Hull, path);
                                   }},
                      LibraryWrite{"Append", LibraryKind::Hull,
                                   [](const std::string& path, const std::string&) {
                                       return append_image(path, hull_image(4800));
                                   }},
                      LibraryWrite{"RenumberImage", LibraryKind::Hull,
                                   [](const std::string& path, const std::string&) {
                                       return Status::from(renumber_image(path, 1, 4700, 4900));
                                   }},
                      LibraryWrite{"RenumberShipGroup", LibraryKind::Ship,
                                   [](const std::string& path, const std::string&) {
                                       // Position 1 counts from one and 20001 is the id from the
                                       // set-up. The test needs only success or error, so the
                                       // renumbering's outcome is dropped.
                                       return Status::from(
                                           renumber_ship_group(path, 1, 20001, 20002));
                                   }},
                      LibraryWrite{"AddShipGroup", LibraryKind::Ship,
                                   [](const std::string& path, const std::string& ship_tmp) {
                                       // The only case that uses the path for the ship copy; 20003
                                       // is not yet taken.
                                       return testing::add(path, ship_tmp, 20003,
                                                           testing::picture(7, 400, 2));
                                   }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
