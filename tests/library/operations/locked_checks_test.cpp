// SPDX-License-Identifier: GPL-3.0-or-later
// Every change runs its checks on the library as it reads it under the lock, before it writes
// a byte: a check that refuses leaves the file byte for byte as it was; a damaged SHIP library
// is refused before its copy replaces SHIP.tmp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/container/container.h"
#include "library/operations/number_use.h"
#include "tests/library/container_fixture.h"
#include "tests/library/ship_group_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// One change of a library with a check: its kind, and the change run with the check.
struct CheckedChange {
    std::string name;
    LibraryKind kind;
    std::function<Status(const std::string& path, const std::string& tmp, const WriteCheck&)> run;
};

Status status_of(const Result<RenumberOutcome>& r) {
    return r ? Status::success() : Status::failure(r.error());
}

NewImage hull_image(std::uint16_t id) {
    NewImage image;
    image.width = 32;
    image.height = 32;
    image.group_id = 26000;
    image.image_id = id;
    image.palette = testing::test_palette(3, 1);
    image.pixels = testing::test_pixels(2048, 1);
    return image;
}

const CheckedChange kChanges[] = {
    {"AppendImages", LibraryKind::Hull,
     [](const std::string& path, const std::string&, const WriteCheck& check) {
         const NewImage images[] = {hull_image(300), hull_image(400)};
         return append_images(path, images, check);
     }},
    {"RenumberImage", LibraryKind::Hull,
     [](const std::string& path, const std::string&, const WriteCheck& check) {
         return status_of(renumber_image(path, 1, 100, 500, check));
     }},
    {"AddShipGroups", LibraryKind::Ship,
     [](const std::string& path, const std::string& tmp, const WriteCheck& check) {
         const testing::Picture p = testing::picture(4, 300, 9);
         const NewShipGroup group{20005, p.palette, p.pixels};
         return add_ship_groups(path, tmp, std::span<const NewShipGroup>(&group, 1), check);
     }},
    {"RenumberShipGroup", LibraryKind::Ship,
     [](const std::string& path, const std::string&, const WriteCheck& check) {
         return status_of(renumber_ship_group(path, 1, 20001, 20009, check));
     }},
};

void PrintTo(const CheckedChange& c, std::ostream* os) {
    *os << c.name;
}

// A library of two entries: HULL 100 and 200, or SHIP groups 20001 and 20002.
std::string two_entries(const ScratchFolder& folder, LibraryKind kind) {
    const std::string path = folder.file("LIB.DAT");
    EXPECT_TRUE(create_empty_library(kind, path));
    if (kind == LibraryKind::Ship) {
        EXPECT_TRUE(testing::add(path, folder.file("x.tmp"), 20001, testing::picture(3, 200, 1)));
        EXPECT_TRUE(testing::add(path, folder.file("x.tmp"), 20002, testing::picture(3, 200, 2)));
    } else {
        const NewImage images[] = {hull_image(100), hull_image(200)};
        EXPECT_TRUE(append_images(path, images));
    }
    return path;
}

class ChecksUnderTheLock : public ::testing::TestWithParam<CheckedChange> {};

TEST_P(ChecksUnderTheLock, TheCheckSeesTheLibraryAndARefusalChangesNothing) {
    const CheckedChange& c = GetParam();
    ScratchFolder folder;
    const std::string path = two_entries(folder, c.kind);
    const Bytes old = testing::read_bytes(path);
    std::size_t seen = 0;
    const Status s = c.run(path, folder.file("SHIP.tmp"), [&](const LockedLibrary& library) {
        seen = library.entries.size();
        return Status::failure("refused by the check");
    });
    EXPECT_EQ(s.error(), "refused by the check");
    EXPECT_EQ(seen, 2u);
    EXPECT_EQ(testing::read_bytes(path), old);
    EXPECT_FALSE(std::filesystem::exists(folder.file("SHIP.tmp")));

    // The same change with a check that passes goes through.
    const Status passed = c.run(path, folder.file("SHIP.tmp"),
                                [](const LockedLibrary&) { return Status::success(); });
    EXPECT_TRUE(passed) << passed.error();
    EXPECT_NE(testing::read_bytes(path), old);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChecksUnderTheLock, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return info.param.name; });

TEST(ChecksUnderTheLock, TheNumberCheckReadsTheRecordsTheChangeRead) {
    ScratchFolder folder;
    const std::string hull = two_entries(folder, LibraryKind::Hull);
    const Result<LockedLibrary> records = read_records(hull);
    ASSERT_TRUE(records);
    EXPECT_EQ(morvex::find_number_use(LibraryKind::Hull, *records, 200), 2);
    EXPECT_EQ(morvex::find_number_use(LibraryKind::Hull, *records, 200, 2), std::nullopt);
    EXPECT_EQ(morvex::find_number_use(LibraryKind::Hull, *records, 300), std::nullopt);
}

// A SHIP library whose last entry runs past the end of the file: refused as damaged before it
// is copied, so SHIP.tmp keeps the good library an earlier import copied there.
TEST(ShipCopy, ADamagedLibraryIsRefusedBeforeItReplacesTheCopy) {
    ScratchFolder folder;
    const std::string path = two_entries(folder, LibraryKind::Ship);
    const std::string tmp = folder.file("SHIP.tmp");
    const Bytes good = testing::read_bytes(path);
    testing::write_bytes(tmp, good);
    Bytes damaged = good;
    damaged.resize(damaged.size() - 10);
    testing::write_bytes(path, damaged);

    const Status s = testing::add(path, tmp, 20003, testing::picture(3, 200, 3));
    EXPECT_FALSE(s);
    EXPECT_NE(s.error().find("is damaged"), std::string::npos) << s.error();
    EXPECT_EQ(testing::read_bytes(tmp), good);
    EXPECT_EQ(testing::read_bytes(path), damaged);
}

}  // namespace
}  // namespace morvex
