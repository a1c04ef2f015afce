// SPDX-License-Identifier: GPL-3.0-or-later
// The manifest reader against hostile manifests, SHA-256 against the FIPS 180 examples, and
// unpack against a folder that would lead it outside.
#include <gtest/gtest.h>

#include "library/container/container.h"
#include "library/folder/folder_manifest.h"
#include "library/folder/folder_unpack.h"
#include "library/folder/sha256.h"
#include "tests/library/container_fixture.h"
#include "tests/library/folder/folder_fixture.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// Wraps the entry lines in the same hull manifest each time, so that cases differ in their entries
// alone. The [header] table has to come last: in TOML every key after a table header belongs to
// that table, and entries would otherwise become a key of it.
std::string manifest_with_entries(const std::string& entries) {
    return "folder_format = 1\nkind = 'hull'\ngroups = [ { id = 26000, images = 1, reserved1 = "
           "0, reserved2 = 0 } ]\nentries = [\n" +
           entries +
           "\n]\n[header]\nsignature = '5723065756230256'\nreserved_word = 1\nkind_code = "
           "1\nreserved_dword = 0\ngroup_block_length = 24\n";
}

// Builds one line of the entries array. Text in more lands before the closing brace, so it must
// begin with its own comma, as in ", reserved0 = -1". The line ends in a comma, which lets two
// entries be joined by a newline alone.
std::string entry(const std::string& file, const std::string& more = "") {
    return "{ file = '" + file +
           "', group = 26000, id = 100, format = 24, width = 32, height = 32, colours = 2, "
           "sha256 = '" +
           std::string(64, 'a') + "'" + more + " },";
}

TEST(Manifest, ReadsWhatItWrites) {
    Manifest m;
    m.kind = LibraryKind::Ship;
    m.header.kind_code = 3;
    m.header.reserved_word = 9;
    // The fifth value is reserved_dword1, which is looked for again as 4 after the round trip.
    m.groups.push_back(GroupRecord{20001, 1, 0, 0, 4, 5, 0});
    ManifestEntry e;
    e.file = "ship_20001.png";
    e.group = 20001;
    e.id = 1;
    e.format = 23;
    e.width = 180;
    e.height = 180;
    e.colours = 12;
    e.sha256 = std::string(64, 'b');
    // Kept bytes have to lie below .kept, or the reader refuses the entry, as the
    // KeptOutsideItsFolder case shows.
    e.kept = ".kept/ship_20001.bin";
    e.reason = "because";
    e.record = {{"reserved0", 7}, {"block_constant", 0}};
    m.entries.push_back(e);
    m.trailing = ".kept/trailing.bin";
    // The manifest goes through its text form and back, so a field that either the writer or the
    // reader drops shows up below.
    const Result<Manifest> back = read_manifest(write_manifest(m));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->kind, LibraryKind::Ship);
    // The counts are the entries' to give; the other fields are the manifest's.
    EXPECT_EQ(back->header.signature, m.header.signature);
    EXPECT_EQ(back->header.reserved_word, 9);
    EXPECT_EQ(back->header.kind_code, 3u);
    // The test never sets group_count in m.header; the 1 expected here agrees with the single
    // group.
    EXPECT_EQ(back->header.group_count, 1);
    ASSERT_EQ(back->groups.size(), 1u);
    EXPECT_EQ(back->groups[0].reserved_dword1, 4u);
    ASSERT_EQ(back->entries.size(), 1u);
    const ManifestEntry& r = back->entries[0];
    EXPECT_EQ(r.file, e.file);
    EXPECT_EQ(r.kept, e.kept);
    EXPECT_EQ(r.reason, e.reason);
    EXPECT_EQ(r.colours, 12u);
    EXPECT_EQ(back->trailing, m.trailing);
    // The record's fields come back, whatever order the file lists them in.
    EXPECT_EQ(r.record.size(), 2u);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. The text goes to read_manifest as it stands, and says is a piece of the error
// expected back.
struct Hostile {
    std::string name;
    std::string text;
    std::string says;
};

// The size cases meet two separate limits: 70000 does not fit the range 1 to 65535, while 65535 x
// 65535 fits it on both sides and is refused for the size of the whole picture. Entries are
// numbered from 1 in the errors, so the second of two clashing lines is reported as entry 2.
std::vector<Hostile> hostile_manifests() {
    // In the Backslash case the C++ literal leaves two backslashes in the text, and TOML keeps
    // both, because single-quoted strings have no escapes. TwoCommas relies on the comma that
    // entry() already puts at the end of its line.
    return {
        {"NotToml", "entries = [ {", "library.toml, line"},
        {"HugePicture",
         manifest_with_entries(
             "{ file = 'a.png', group = 1, id = 1, format = 25, width = 65535, height = 65535, "
             "colours = 0, sha256 = '" +
             std::string(64, 'a') + "' },"),
         "larger than"},
        {"SizeOutOfItsField",
         manifest_with_entries(
             "{ file = 'a.png', group = 1, id = 1, format = 25, width = 70000, height = 1, "
             "colours = 0, sha256 = '" +
             std::string(64, 'a') + "' },"),
         "width must be a whole number from 1 to 65535"},
        {"NegativeNumber", manifest_with_entries(entry("a.png", ", reserved0 = -1")),
         "reserved0 must be"},
        {"ParentFolder", manifest_with_entries(entry("../a.png")), "\"..\""},
        {"ParentInside", manifest_with_entries(entry("x/../../a.png")), "\"..\""},
        {"AbsolutePath", manifest_with_entries(entry("/etc/a.png")), "is absolute"},
        {"WindowsDrive", manifest_with_entries(entry("C:/a.png")), "colon"},
        {"Backslash", manifest_with_entries(entry("..\\\\a.png")), "backslash"},
        {"SameFileTwice", manifest_with_entries(entry("a.png") + "\n" + entry("a.png")),
         "entry 2: a.png is named by another line"},
        {"NamesDifferingInCase",
         manifest_with_entries(entry("Hull_1.png") + "\n" + entry("hull_1.PNG")),
         "entry 2: hull_1.PNG is named by another line"},
        {"KeptOutsideItsFolder", manifest_with_entries(entry("a.png", ", kept = 'b.bin'")),
         "kept bytes lie in .kept"},
        {"NoPicture", manifest_with_entries(entry("a.txt")), "a.txt is no .png file"},
        {"BadHash",
         manifest_with_entries("{ file = 'a.png', group = 1, id = 1, format = 25, width = 1, "
                               "height = 1, colours = 0, sha256 = 'xyz' },"),
         "sha256 must be"},
        {"UnknownKind", "folder_format = 1\nkind = 'tie'\n", "kind must be"},
        // What the TOML parser must not meet: characters past ASCII, an array item that
        // begins with a closing brace.
        {"NotAscii", "folder_format = 1\nkind =\xc8\x9e'hull'\n", "line 2: a manifest holds ASCII"},
        {"ItemOfAClosingBrace", manifest_with_entries(entry("a.png") + "\n}"),
         "\"}\" where a value should be"},
        {"TwoCommas", manifest_with_entries(entry("a.png") + ","), "\",\" where a value should be"},
        {"LaterFolderFormat", "folder_format = 2\nkind = 'hull'\n", "folder_format"},
        {"NoHeader", "folder_format = 1\nkind = 'hull'\n", "[header]"},
    };
}

class HostileManifest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileManifest, IsRefusedWithItsReason) {
    const Result<Manifest> read = read_manifest(GetParam().text);
    // Must be fatal: the error text read next exists only when reading failed.
    ASSERT_FALSE(read);
    // Looks for a piece of the message rather than the whole, so the wording around it may change
    // without breaking the case.
    EXPECT_NE(read.error().find(GetParam().says), std::string::npos) << read.error();
}

// Uses the case's own name instead of an index, so a failing test reads
// Manifests/HostileManifest.IsRefusedWithItsReason/TwoCommas.
INSTANTIATE_TEST_SUITE_P(Manifests, HostileManifest, ::testing::ValuesIn(hostile_manifests()),
                         [](const auto& info) { return info.param.name; });

TEST(Sha256, GivesTheFipsExamples) {
    // The span only views the string's bytes. That is enough, because a temporary string passed as
    // the argument lives until the call returns.
    const auto hex = [](const std::string& text) {
        return sha256_hex(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These are 56 bytes, so the padded message takes two blocks of 64.
    EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000000 is 15625 x 64, so the data ends exactly on a block boundary after many blocks, and
    // the padding needs a block of its own.
    EXPECT_EQ(hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // 55, 56 and 64 bytes: the length fits the last block, just does not, and a whole block.
    EXPECT_EQ(hex(std::string(55, 'a')),
              "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    // SHA-256 appends at least one padding byte and an eight-byte length: 55 + 1 + 8 = 64 fills
    // one block, while 56 + 1 + 8 = 65 runs into a second.
    EXPECT_EQ(hex(std::string(56, 'a')),
              "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
    EXPECT_EQ(hex(std::string(64, 'a')),
              "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

#ifndef _WIN32
// A link in the folder where unpack would write a picture is not followed.
TEST(Unpack, WritesNothingThroughALinkOutOfItsFolder) {
    ScratchFolder scratch;
    const std::string library = scratch.file("LIB.DAT");
    testing::write_bytes(library, testing::generic_library(false));
    const fs::path dir = scratch.path() / "unpacked";
    // The first unpack gives the folder its library.toml. Without it the second would be refused
    // as a folder of other files, and the link would never be reached.
    ASSERT_TRUE(unpack_library(library, dir));
    const fs::path outside = scratch.path() / "outside";
    fs::create_directories(outside);
    // The real folder of group 100 has to go first, since a link cannot be created under a name
    // that exists.
    fs::remove_all(dir / "100");
    fs::create_directory_symlink(outside, dir / "100");
    const Result<UnpackOutcome> again = unpack_library(library, dir);
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().find("symbolic link"), std::string::npos) << again.error();
    // An error alone would not show that nothing was written before the refusal; the empty target
    // does.
    EXPECT_TRUE(fs::is_empty(outside));
}
#endif

TEST(Unpack, RefusesAFolderOfOtherFiles) {
    ScratchFolder scratch;
    const std::string library = scratch.file("LIB.DAT");
    testing::write_bytes(library, testing::generic_library(false));
    const fs::path dir = scratch.path() / "mine";
    fs::create_directories(dir);
    // One file that is not library.toml is enough to make the folder count as someone else's. The
    // library itself is the same one that unpacks in the test above, so the refusal comes from the
    // folder.
    testing::write_bytes((dir / "notes.txt").string(), {1});
    const Result<UnpackOutcome> unpacked = unpack_library(library, dir);
    ASSERT_FALSE(unpacked);
    EXPECT_NE(unpacked.error().find("holds files but no library.toml"), std::string::npos);
}

}  // namespace
}  // namespace morvex
