// SPDX-License-Identifier: GPL-3.0-or-later
// Files that do not start with the library signature (a picture, zeros, nothing at all, a
// library with one byte of its signature changed) are no libraries: every reader and every
// change refuses them with the same reason, and none of them is touched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/container/container.h"
#include "library/operations/picture_export.h"
#include "library/picture_files/bmp_file.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

// Runs the library's readers and changes over files that lack the full signature, and checks that
// they answer with one and the same message. A case pairs a name with a function that writes the
// file; the fixture calls it in SetUp, keeps the bytes it finds on disk, and builds the expected
// message from the path. One parameterised test goes through the readers, the other through the
// changes, and the latter ends by comparing the file with the kept bytes. The last test covers the
// neighbouring case, a full signature with an incomplete header, which gets a different message.
struct NotALibrary {
    std::string name;
    std::function<void(const std::string& path)> make;
};

// Without this GoogleTest would print the raw bytes of the struct, as it holds a function.
void PrintTo(const NotALibrary& c, std::ostream* os) {
    *os << c.name;
}

// One group with one picture of id 4700, the id that the renumbering test asks for.
Bytes hull_library() {
    return testing::one_group_library(1, kHullGroupId,
                                      {testing::test_entry(kHullGroupId, 4700, 3, 2048)});
}

std::vector<NotALibrary> not_libraries() {
    return {
        {"Bmp",
         [](const std::string& path) {
             ASSERT_TRUE(write_bmp_file(path, Bitmap8(32, 32, {make_colour(1, 2, 3)})));
         }},
        {"HundredZeros", [](const std::string& path) { testing::write_bytes(path, Bytes(100)); }},
        {"Empty", [](const std::string& path) { testing::write_bytes(path, Bytes{}); }},
        {"SevenBytesOfTheSignature",
         [](const std::string& path) {
             // One byte less than the signature: what is there matches, so a check that compared
             // only the bytes present would accept the file.
             testing::write_bytes(path, Bytes(kSignature.begin(), kSignature.begin() + 7));
         }},
        {"LibraryWithOneSignatureByteChanged",
         [](const std::string& path) {
             Bytes bytes = hull_library();
             // Flips the lowest bit of the sixth byte, 0x23 to 0x22. The rest is still a full
             // library, so only the signature check can refuse it.
             bytes[5] ^= 0x01;
             testing::write_bytes(path, bytes);
         }},
    };
}

class NotALibraryFile : public ::testing::TestWithParam<NotALibrary> {
  protected:
    void SetUp() override {
        // A fatal failure while making the file ends SetUp's work as failed, and GoogleTest then
        // does not run the test body.
        GetParam().make(path_);
        before_ = testing::read_bytes(path_);
    }

    std::string reason() const { return no_library_message(path_); }

    // Must be declared before path_, whose initialiser calls it; members are initialised in the
    // order of declaration.
    ScratchFolder folder_;
    std::string path_ = folder_.file("HULL_X.DAT");
    Bytes before_;
};

TEST_P(NotALibraryFile, EveryReaderRefusesItWithTheReason) {
    // Pins the wording once in full; the checks after it compare with reason().
    EXPECT_EQ(reason(), "\"" + path_ +
                            "\" is no image library: it does not start with the library signature");

    const Result<EntryWalker> walker = EntryWalker::open(path_);
    ASSERT_FALSE(walker);
    EXPECT_EQ(walker.error(), reason());

    const Result<LibraryContents> contents = read_entries(path_);
    ASSERT_FALSE(contents);
    EXPECT_EQ(contents.error(), reason());

    // Counts the callback's calls: the refusal must come before any entry is handed out.
    int visited = 0;
    const Result<FileHeader> header = visit_entries(path_, [&](int, ImageEntry&) {
        ++visited;
        return true;
    });
    ASSERT_FALSE(header);
    EXPECT_EQ(header.error(), reason());
    EXPECT_EQ(visited, 0);

    const Result<ExportOutcome> exported =
        export_pictures(LibraryKind::Hull, path_, ExportSelection::everything(),
                        [&](const std::string& name) { return folder_.file(name); });
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error(), reason());

    // The question is put for the four kinds, so none of them may claim the file, whatever its
    // name suggests.
    for (const LibraryKind kind :
         {LibraryKind::Hull, LibraryKind::Map, LibraryKind::Ship, LibraryKind::Mission}) {
        EXPECT_FALSE(identify_kind(kind, path_));
    }
}

TEST_P(NotALibraryFile, EveryChangeRefusesItUnchanged) {
    NewImage image;
    image.width = 32;
    image.height = 32;
    image.group_id = kHullGroupId;
    image.image_id = 4800;
    image.palette = {make_colour(1, 2, 3)};
    image.pixels = Bytes(2048, 1);
    const Status appended = append_image(path_, image);
    EXPECT_FALSE(appended);
    EXPECT_EQ(appended.error(), reason());

    // In the case with one changed signature byte an entry 4700 does exist, so the refusal cannot
    // come from a missing picture.
    const Result<RenumberOutcome> renumbered = renumber_image(path_, 1, 4700, 4900);
    EXPECT_FALSE(renumbered);
    EXPECT_EQ(renumbered.error(), reason());

    const Result<RenumberOutcome> regrouped = renumber_ship_group(path_, 1, 20001, 20002);
    EXPECT_FALSE(regrouped);
    EXPECT_EQ(regrouped.error(), reason());

    const Status added =
        add_ship_group(path_, folder_.file("SHIP.tmp"), 20001, {make_colour(1, 2, 3)}, Bytes{1, 0});
    EXPECT_FALSE(added);
    EXPECT_EQ(added.error(), reason());

    // One comparison after the four refused calls covers them together: a byte changed by an
    // earlier call would still show here.
    EXPECT_EQ(testing::read_bytes(path_), before_);
}

INSTANTIATE_TEST_SUITE_P(Files, NotALibraryFile, ::testing::ValuesIn(not_libraries()),
                         [](const auto& info) { return info.param.name; });

// The signature and then too few bytes for a header: a library cut short, told as such.
TEST(SignatureThenShortHeader, IsToldAsTooShortNotAsNoLibrary) {
    ScratchFolder folder;
    const std::string path = folder.file("SHORT.DAT");
    Bytes bytes = hull_library();
    // Keeps the 8 signature bytes and 12 of the 26 header bytes that follow.
    bytes.resize(20);
    testing::write_bytes(path, bytes);

    const Result<EntryWalker> walker = EntryWalker::open(path);
    ASSERT_FALSE(walker);
    EXPECT_NE(walker.error().find("too short for a library header"), std::string::npos)
        << walker.error();
}

}  // namespace
}  // namespace morvex
