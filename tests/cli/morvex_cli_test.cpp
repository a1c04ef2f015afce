// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "library/base/byte_order.h"
#include "library/container/container.h"
#include "library/picture_files/bmp_file.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::CliRun;
using testing::ScratchFolder;

// Runs the command line program through create, identify, list, renumber and export, and checks
// its exit code, its two output streams and the files it leaves behind. Each test makes its own
// scratch folder, prepares a library or some other input there by calling the library code
// directly, passes the path to the program and compares the outcome. Exit code 0 means done or
// yes, 1 means that the command failed or answered no, and 2 means that the arguments were not
// understood. The parameterized suites keep their inputs in small case structs, so a new case is
// normally one more row.
CliRun cli(const ScratchFolder& folder, const std::vector<std::string>& args) {
    return testing::run_cli(args, folder.path());
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A kind name as typed on the command line, and the exact size in bytes of the empty library it
// must give.
struct CreateCase {
    std::string kind;
    std::size_t size;
};

class CliCreate : public ::testing::TestWithParam<CreateCase> {};

// Success is silent: a create that worked prints nothing on either stream, so the file itself is
// the only evidence.
TEST_P(CliCreate, WritesAnEmptyLibraryOfTheKind) {
    ScratchFolder folder;
    const std::string path = folder.file("NEW.DAT");
    const CliRun run = cli(folder, {"create", GetParam().kind, path});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(testing::read_bytes(path).size(), GetParam().size);
    // The kind is read back by the library code and not by the identify command, so a fault in
    // that command cannot hide one here.
    EXPECT_TRUE(identify_kind(*kind_from_name(GetParam().kind), path));
}

// An empty ship library is the 34-byte header alone. The other kinds start with one group record
// of 24 bytes as well, so 34 + 24 = 58.
INSTANTIATE_TEST_SUITE_P(Kinds, CliCreate,
                         ::testing::Values(CreateCase{"hull", 58}, CreateCase{"map", 58},
                                           CreateCase{"ship", 34}, CreateCase{"mission", 58}),
                         [](const auto& info) { return info.param.kind; });

// The parent folder is not made on demand; the message has to name the path that could not be
// written.
TEST(CliCreateFailure, AMissingFolderIsReportedWithExit1) {
    ScratchFolder folder;
    const std::string path = folder.file("missing/NEW.DAT");
    const CliRun run = cli(folder, {"create", "hull", path});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(contains(run.err, path)) << run.err;
    EXPECT_EQ(run.out, "");
}

#ifndef _WIN32
// "create hull /dev/null" and a create over a FIFO or a folder: refused, the target unchanged.
TEST(CliCreateFailure, ATargetThatIsNoRegularFileIsRefusedWithExit1) {
    ScratchFolder folder;
    const std::string fifo = folder.file("FIFO.DAT");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // Held open at both ends, so that nothing opening it waits for the other end.
    const int fifo_end = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    // Stops here on failure, because the read further down needs a valid descriptor.
    ASSERT_GE(fifo_end, 0);
    const std::string inside = folder.file("FOLDER.DAT");
    std::filesystem::create_directory(inside);
    // Both targets must give the same refusal, with the full path in quotes.
    for (const std::string& path : {fifo, inside}) {
        const CliRun run = cli(folder, {"create", "hull", path});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(contains(run.err, "\"" + path + "\" is not a regular file; it is unchanged"))
            << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    char byte = 0;
    // The descriptor stays open while the program runs, so bytes written to the FIFO would still
    // be waiting here. With none, the non-blocking read returns -1 at once instead of hanging.
    EXPECT_LT(::read(fifo_end, &byte, 1), 1) << "the library went into the FIFO";
    ::close(fifo_end);
    EXPECT_TRUE(std::filesystem::is_directory(inside));
}
#endif

// One library, or text, on disk and the kind it is asked about; the two kinds differ in the rows
// that expect no for a real library.
struct IdentifyCase {
    std::string name;
    std::string made;  // kind created, or "" for a file of text
    std::string asked;
    bool yes;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const IdentifyCase& c, std::ostream* os) {
    *os << c.name;
}

class CliIdentify : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(CliIdentify, PrintsYesOrNoAndExitsAccordingly) {
    const IdentifyCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("LIB.DAT");
    // An empty kind must be caught before kind_from_name, whose result is dereferenced in the
    // other branch.
    if (c.made.empty()) {
        testing::write_bytes(path, Bytes(100, 'x'));
    } else {
        ASSERT_TRUE(create_empty_library(*kind_from_name(c.made), path).ok());
    }
    const CliRun run = cli(folder, {"identify", c.asked, path});
    EXPECT_EQ(run.out, c.yes ? "yes\n" : "no\n");
    // "no" shares exit code 1 with real failures, so a caller needs the printed word to tell them
    // apart.
    EXPECT_EQ(run.exit_code, c.yes ? 0 : 1);
}

// The rows cover a match, a sound library of another kind, and a file that is no library at all.
INSTANTIATE_TEST_SUITE_P(Cases, CliIdentify,
                         ::testing::Values(IdentifyCase{"hull_as_hull", "hull", "hull", true},
                                           IdentifyCase{"map_as_hull", "map", "hull", false},
                                           IdentifyCase{"ship_as_ship", "ship", "ship", true},
                                           IdentifyCase{"mission_as_map", "mission", "map", false},
                                           IdentifyCase{"text_as_mission", "", "mission", false}),
                         [](const auto& info) { return info.param.name; });

// A path that cannot be opened gets the plain answer "no", unlike list, which reports the missing
// file as an error.
TEST(CliIdentifyMissing, AMissingFileIsNo) {
    ScratchFolder folder;
    const CliRun run = cli(folder, {"identify", "hull", folder.file("none.dat")});
    EXPECT_EQ(run.out, "no\n");
    EXPECT_EQ(run.exit_code, 1);
}

// Two images of one group with 3 and 16 colours. The unequal palettes give the entries different
// data lengths, so mixed-up offsets or sizes show in the results.
std::vector<testing::TestEntry> two_hull_entries() {
    return {testing::test_entry(26000, 4700, 3, 2048), testing::test_entry(26000, 4800, 16, 2048)};
}

TEST(CliList, PrintsTheCountsAndOneTabSeparatedLineForEachEntry) {
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    testing::write_bytes(path, testing::one_group_library(1, 26000, two_hull_entries()));
    const CliRun run = cli(folder, {"list", path});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The data length of an entry is 44 bytes, 3 bytes for each colour and the pixels: 44 + 3 * 3
    // + 2048 = 2101 here, and 44 + 16 * 3 + 2048 = 2140 for the second.
    const std::uint32_t first = 44 + 9 + 2048;
    const std::uint32_t second = 44 + 48 + 2048;
    // The data total counts the 18-byte record of each entry too: 2101 + 18 + 2140 + 18 = 4277.
    // Entry 1 starts at 58, after the header and one group record, and entry 2 at 58 + 18 + 2101 =
    // 2177. The colours are 3 + 16 = 19.
    const std::string expected =
        "kind=1 groups=1 images=2 data=" + std::to_string(first + 18 + second + 18) +
        " colours=19\n"
        "1\t58\t24\t32\t32\t26000\t4700\t3\t" +
        std::to_string(first) + "\n" + "2\t" + std::to_string(58 + 18 + first) +
        "\t24\t32\t32\t26000\t4800\t16\t" + std::to_string(second) + "\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
}

// A ship library starts without a group, so all counts are zero and no entry line follows.
TEST(CliList, AnEmptyShipLibraryHasOnlyItsCounts) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path).ok());
    const CliRun run = cli(folder, {"list", path});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, "kind=3 groups=0 images=0 data=0 colours=0\n");
}

TEST(CliList, ADamagedLibraryIsListedUpToTheFaultWithExit1) {
    ScratchFolder folder;
    const std::string path = folder.file("CUT.DAT");
    Bytes file = testing::one_group_library(1, 26000, two_hull_entries());
    // One byte less leaves the header and entry 1 whole, while the data of entry 2 now runs past
    // the end of the file.
    file.pop_back();
    testing::write_bytes(path, file);
    const CliRun run = cli(folder, {"list", path});
    EXPECT_EQ(run.exit_code, 1);
    // The leading newline ties the ordinal to the start of a line; without it, the digits could
    // match inside another column.
    EXPECT_TRUE(contains(run.out, "\n1\t58\t")) << run.out;
    EXPECT_FALSE(contains(run.out, "\n2\t")) << run.out;
    EXPECT_TRUE(contains(run.err, "damaged")) << run.err;
}

TEST(CliList, AFileWithoutAWholeHeaderFails) {
    ScratchFolder folder;
    const std::string path = folder.file("SHORT.DAT");
    // One byte short of the 34-byte header.
    testing::write_bytes(path, Bytes(33, 0));
    for (const std::string& p : {path, folder.file("none.dat")}) {
        const CliRun run = cli(folder, {"list", p});
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(contains(run.err, p)) << run.err;
    }
}

// A picture or zeros is no library: list and export say so and exit 1; identify says no.
TEST(CliList, AFileWithoutTheSignatureIsNoLibrary) {
    ScratchFolder folder;
    const std::string bmp = folder.file("picture.bmp");
    ASSERT_TRUE(write_bmp_file(bmp, Bitmap8(8, 8, {make_colour(1, 2, 3)})));
    const std::string zeros = folder.file("ZEROS.DAT");
    // 100 bytes are more than a whole header, so it is the signature check that must turn this
    // file down, not the length check.
    testing::write_bytes(zeros, Bytes(100, 0));
    for (const std::string& path : {bmp, zeros}) {
        const std::string reason =
            "\"" + path + "\" is no image library: it does not start with the library signature";
        const CliRun listed = cli(folder, {"list", path});
        EXPECT_EQ(listed.exit_code, 1);
        EXPECT_EQ(listed.out, "");
        // The whole text is compared: both commands give the same reason, and only the command
        // name in front differs.
        EXPECT_EQ(listed.err, "list: " + reason + "\n");

        const CliRun exported = cli(folder, {"export", "hull", path, folder.file("out")});
        EXPECT_EQ(exported.exit_code, 1);
        EXPECT_EQ(exported.err, "export: " + reason + "\n");

        const CliRun identified = cli(folder, {"identify", "hull", path});
        EXPECT_EQ(identified.exit_code, 1);
        EXPECT_EQ(identified.out, "no\n");
    }
}

// Offset of the second entry's record. The file must hold at least one complete entry, as nothing
// is checked here.
std::size_t second_record(const Bytes& file) {
    // The group count is the 16-bit value at offset 10 of the header, and the entries follow the
    // group records.
    const std::size_t first = kHeaderSize + read_u16(&file[10]) * kGroupRecordSize;
    // Skips the 18-byte record of entry 1 and its data, whose length is at offset 14 of that
    // record. With two_hull_entries this gives 58 + 18 + 2101 = 2177.
    return first + 18 + read_u32(&file[first + 14]);
}

TEST(CliRenumber, ChangesTheImageIdOfAHullImage) {
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    const Bytes before = testing::one_group_library(1, 26000, two_hull_entries());
    testing::write_bytes(path, before);
    // The arguments after the file are the ordinal, counted from 1, the old number and the new
    // one.
    const CliRun run = cli(folder, {"renumber", "hull", path, "2", "4800", "4900"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    Bytes expected = before;
    // The image id is at offset 12 of the record. Comparing the whole file with this copy proves
    // that no other byte changed.
    write_u16(&expected[second_record(before) + 12], 4900);
    EXPECT_EQ(testing::read_bytes(path), expected);
}

// For ships the number is the group id, which is stored in the group record and again in the entry
// record; both copies have to change together.
TEST(CliRenumber, ChangesTheGroupIdOfAShipPicture) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path).ok());
    ASSERT_TRUE(add_ship_group(path, folder.file("SHIP.tmp"), 20001, {1, 2}, {9, 9, 9}).ok());
    ASSERT_TRUE(add_ship_group(path, folder.file("SHIP.tmp"), 20002, {1, 2}, {9, 9, 9}).ok());
    const CliRun run = cli(folder, {"renumber", "ship", path, "2", "20002", "20100"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const Result<LibraryContents> contents = read_entries(path);
    ASSERT_TRUE(contents.ok());
    // Index 1 is ordinal 2 on the command line.
    EXPECT_EQ(contents->groups[1].group_id, 20100);
    EXPECT_EQ(contents->entries[1].record.group_id, 20100);
    EXPECT_EQ(contents->groups[0].group_id, 20001);
}

TEST(CliRenumber, RefusesAShipGroupIdAnotherGroupHolds) {
    ScratchFolder folder;
    const std::string path = folder.file("SHIP.DAT");
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, path).ok());
    for (std::uint16_t group : {20001, 20002, 20003}) {
        ASSERT_TRUE(add_ship_group(path, folder.file("SHIP.tmp"), group, {1, 2}, {9, 9, 9}).ok());
    }
    const Bytes before = testing::read_bytes(path);
    // The clash is with entry 3 and not with the next one, so the search has to go through all the
    // entries.
    const CliRun run = cli(folder, {"renumber", "ship", path, "1", "20001", "20003"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "renumber: 20003 is already used by entry 3; the file is unchanged\n");
    EXPECT_EQ(testing::read_bytes(path), before);
    // Its own number again is no conflict.
    EXPECT_EQ(cli(folder, {"renumber", "ship", path, "1", "20001", "20001"}).exit_code, 0);
}

struct UnchangedCase {
    std::string name;
    // Written into the library's header, which lets a row make a library that the command may not
    // write to.
    std::uint32_t kind_code;
    std::vector<std::string> args;  // after "renumber"; FILE stands for the library
    // Text that must be part of the error output, next to the word "unchanged", which every row
    // needs.
    std::string message;
};

void PrintTo(const UnchangedCase& c, std::ostream* os) {
    *os << c.name;
}

class CliRenumberUnchanged : public ::testing::TestWithParam<UnchangedCase> {};

TEST_P(CliRenumberUnchanged, ExitsWith1AndLeavesTheFile) {
    const UnchangedCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder.file("HULL.DAT");
    const Bytes before = testing::one_group_library(c.kind_code, 26000, two_hull_entries());
    testing::write_bytes(path, before);
    std::vector<std::string> args = {"renumber"};
    for (const std::string& a : c.args) {
        // The scratch path exists only while the test runs, so the rows carry a placeholder.
        args.push_back(a == "FILE" ? path : a);
    }
    const CliRun run = cli(folder, args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(contains(run.err, c.message)) << run.err;
    EXPECT_TRUE(contains(run.err, "unchanged")) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testing::read_bytes(path), before);
}

// Ordinal and old number must both fit: entry 1 holds 4700, so asking for 4800 there matches
// nothing. The two "not a writable" rows ask for 5, which is no multiple of 100, so the kind is
// checked before the new number.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRenumberUnchanged,
    ::testing::Values(
        UnchangedCase{"other_old_id", 1, {"hull", "FILE", "1", "4800", "500"}, "nothing matched"},
        UnchangedCase{
            "ordinal_past_end", 1, {"hull", "FILE", "3", "4700", "500"}, "nothing matched"},
        // Viewable as HULL by its group id, but not writable: kind code 0.
        UnchangedCase{"not_writable", 0, {"hull", "FILE", "1", "4700", "5"}, "not a writable"},
        UnchangedCase{"other_kind", 1, {"map", "FILE", "1", "4700", "5"}, "not a writable"},
        // The game would show only one of two pictures of one number.
        UnchangedCase{"number_used",
                      1,
                      {"hull", "FILE", "2", "4800", "4700"},
                      "renumber: 4700 is already used by entry 1; the file is unchanged\n"}),
    [](const auto& info) { return info.param.name; });

// Arguments that must be rejected before the program touches a file.
struct UsageCase {
    std::string name;
    std::vector<std::string> args;  // FILE stands for a path in the scratch folder
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsWith2AndPrintsUsageOnStderr) {
    ScratchFolder folder;
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args) {
        // This file is never created, so a command that got past its argument check would fail
        // with 1 or leave a file behind.
        args.push_back(a == "FILE" ? folder.file("LIB.DAT") : a);
    }
    const CliRun run = cli(folder, args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(contains(run.err, "usage")) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(folder.names().empty()) << "nothing may be written";
}

// Kind names are case-sensitive, ordinals start at 1, and numbers must fit 16 bits, so 65536 is
// the first one too large. A number must be digits from end to end: "1x" and an empty string are
// usage errors.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsage,
    ::testing::Values(
        UsageCase{"no_command", {}}, UsageCase{"unknown_command", {"frobnicate"}},
        UsageCase{"create_without_file", {"create", "hull"}},
        UsageCase{"create_unknown_kind", {"create", "boat", "FILE"}},
        UsageCase{"create_upper_case_kind", {"create", "HULL", "FILE"}},
        UsageCase{"create_extra_word", {"create", "hull", "FILE", "more"}},
        UsageCase{"identify_without_file", {"identify", "hull"}},
        UsageCase{"identify_unknown_kind", {"identify", "battle", "FILE"}},
        UsageCase{"list_without_file", {"list"}},
        UsageCase{"list_two_files", {"list", "FILE", "FILE"}},
        UsageCase{"renumber_too_few", {"renumber", "hull", "FILE", "1", "2"}},
        UsageCase{"renumber_ordinal_0", {"renumber", "hull", "FILE", "0", "1", "2"}},
        UsageCase{"renumber_old_too_big", {"renumber", "hull", "FILE", "1", "65536", "2"}},
        UsageCase{"renumber_new_negative", {"renumber", "hull", "FILE", "1", "2", "-3"}},
        UsageCase{"renumber_ordinal_not_a_number", {"renumber", "hull", "FILE", "1x", "2", "3"}},
        UsageCase{"renumber_empty_number", {"renumber", "hull", "FILE", "1", "", "3"}},
        UsageCase{"renumber_unknown_kind", {"renumber", "boat", "FILE", "1", "2", "3"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
