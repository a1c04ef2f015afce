// SPDX-License-Identifier: GPL-3.0-or-later
// unpack then pack gives the library's own bytes, and unpack twice gives the same folder, for
// every library the tests can make: the demo game's, the library of every format of each kind,
// a library of no kind of three groups, one with entries of an unknown format, empty ones.
#include <gtest/gtest.h>

#include <functional>

#include "demo/demo_game.h"
#include "library/container/container.h"
#include "library/folder/folder_manifest.h"
#include "library/folder/folder_pack.h"
#include "library/folder/folder_unpack.h"
#include "library/picture_files/png_file.h"
#include "tests/library/container_fixture.h"
#include "tests/library/folder/folder_fixture.h"
#include "tests/support/every_format_library.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

struct RoundTripCase {
    std::string name;
    // Writes the library at the path.
    std::function<void(const std::string& path)> write;
};

void write_demo_library(const std::string& file, const std::string& path) {
    ScratchFolder game;
    ASSERT_TRUE(demo::write_demo_game(game.path().string()));
    std::filesystem::copy_file(game.path() / "Resdata" / file, path);
}

std::vector<RoundTripCase> round_trip_cases() {
    std::vector<RoundTripCase> cases;
    for (const char* file :
         {"HULLDEMO.DAT", "MAPDEMO.DAT", "SHIPDEMO.DAT", "SHIPOLD.DAT", "MISSDEMO.DAT"}) {
        cases.push_back(
            {std::string("Demo_") + std::string(file).substr(0, std::string(file).find('.')),
             [file](const std::string& path) { write_demo_library(file, path); }});
    }
    for (const KindDescription& d : kLibraryKinds) {
        cases.push_back(
            {"EveryFormat_" + std::string(d.cli_name), [kind = d.kind](const std::string& path) {
                 testing::write_every_format_library(kind, path);
             }});
        cases.push_back(
            {"Empty_" + std::string(d.cli_name), [kind = d.kind](const std::string& path) {
                 ASSERT_TRUE(create_empty_library(kind, path));
             }});
    }
    cases.push_back({"ThreeGroupsOfNoKind", [](const std::string& path) {
                         testing::write_bytes(path, testing::generic_library(false));
                     }});
    cases.push_back({"UnknownFormats", [](const std::string& path) {
                         testing::write_bytes(path, testing::generic_library(true));
                     }});
    cases.push_back({"BytesAfterTheEntries", [](const std::string& path) {
                         Bytes bytes = testing::generic_library(false);
                         bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
                         testing::write_bytes(path, bytes);
                     }});
    return cases;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, PackGivesTheSameBytesAndUnpackTheSameFolder) {
    ScratchFolder scratch;
    const std::string library = scratch.file("LIBRARY.DAT");
    GetParam().write(library);
    const Bytes original = testing::read_bytes(library);

    const std::filesystem::path dir = scratch.path() / "unpacked";
    const Result<UnpackOutcome> unpacked = unpack_library(library, dir);
    ASSERT_TRUE(unpacked) << unpacked.error();
    EXPECT_TRUE(unpacked->not_reproduced.empty()) << unpacked->not_reproduced.front();

    const Result<std::vector<std::uint8_t>> packed = pack_folder_bytes(dir);
    ASSERT_TRUE(packed) << packed.error();
    EXPECT_TRUE(*packed == original);

    // pack writes the same bytes over a copy of the library, and over no file at all.
    const std::string copy = scratch.file("COPY.DAT");
    ASSERT_TRUE(pack_folder(dir, copy));
    EXPECT_TRUE(testing::read_bytes(copy) == original);

    const std::filesystem::path again = scratch.path() / "again";
    ASSERT_TRUE(unpack_library(library, again));
    EXPECT_TRUE(testing::folder_files(dir) == testing::folder_files(again));
    // Unpacking over the earlier unpack leaves the same folder.
    ASSERT_TRUE(unpack_library(library, dir));
    EXPECT_TRUE(testing::folder_files(dir) == testing::folder_files(again));
}

INSTANTIATE_TEST_SUITE_P(Libraries, RoundTrip, ::testing::ValuesIn(round_trip_cases()),
                         [](const auto& info) { return info.param.name; });

// The every-format library keeps the bytes of exactly the entries no picture gives back.
TEST(UnpackedFolder, KeepsTheBytesOfBlockCompressedCompressedAndUnknownEntries) {
    if (!encode_indexed_png(IndexedImage{1, 1, {kBlack}, {}, {0}})) {
        GTEST_SKIP() << "no palette PNG files in this build: every palette entry keeps its bytes";
    }
    ScratchFolder scratch;
    const std::string library = scratch.file("HULL.DAT");
    testing::write_every_format_library(LibraryKind::Hull, library);
    const std::filesystem::path dir = scratch.path() / "hull";
    ASSERT_TRUE(unpack_library(library, dir));
    const Result<Manifest> manifest = read_manifest(std::string(
        reinterpret_cast<const char*>(testing::read_bytes((dir / "library.toml").string()).data()),
        testing::read_bytes((dir / "library.toml").string()).size()));
    ASSERT_TRUE(manifest) << manifest.error();
    std::map<std::string, bool> kept;  // label order of the library: 24 7 25 25C BC3 BC5 BC7 99
    ASSERT_EQ(manifest->entries.size(), 8u);
    const std::vector<bool> expected = {true, false, false, true, true, true, true, true};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(!manifest->entries[i].kept.empty(), expected[i]) << "entry " << i + 1;
    }
    // The fixture's 24 entry varies its shade within a palette index: an indexed PNG cannot
    // hold it, so its picture is an RGBA PNG with its bytes kept.
    EXPECT_NE(manifest->entries[0].reason.find("alpha"), std::string::npos)
        << manifest->entries[0].reason;
    EXPECT_EQ(manifest->entries[1].file, "hull_26000_4800.png");
    EXPECT_TRUE(manifest->entries[7].file.empty());  // format 99: bytes only
}

}  // namespace
}  // namespace morvex
