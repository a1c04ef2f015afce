// SPDX-License-Identifier: GPL-3.0-or-later
// What an import does with a library that an earlier write left behind: bytes after the last
// counted entry (an append killed before it booked its entry), counts that disagree, a damaged
// entry; and with a library that another program is changing. Run through morvex-cli.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli_process.h"
#include "library/base/byte_order.h"
#include "library/container/container.h"
#include "library/io/file_lock.h"
#include "picture_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace morvex {
namespace {

using testing::Bytes;
using testing::CliRun;
using testing::ScratchFolder;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What an import needs for each kind: two pictures already there, and a third to import.
struct KindCase {
    std::string name;
    LibraryKind kind;
    int width;
    int height;
    std::vector<testing::PictureEntry> entries;
    std::string number;
    std::pair<std::uint16_t, std::uint16_t> added;  // group id, image id of the import
};

const KindCase kKinds[] = {
    {"Hull",
     LibraryKind::Hull,
     32,
     32,
     {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}},
     "5000",
     {26000, 5000}},
    {"Mission",
     LibraryKind::Mission,
     260,
     260,
     {{260, 260, 15210, 1}, {260, 260, 15210, 2}},
     "7",
     {15210, 8}},
    {"Ship",
     LibraryKind::Ship,
     180,
     180,
     {{180, 180, 20001, 1}, {180, 180, 20002, 1}},
     "20003",
     {20003, 1}},
};

using Ids = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

struct Walked {
    Ids ids;
    std::string stopped_because;
    std::uint64_t end = 0;  // where the last counted entry ends
};

Walked walk(const std::string& path) {
    Walked w;
    Result<EntryWalker> walker = EntryWalker::open(path);
    if (!walker) {
        w.stopped_because = walker.error();
        return w;
    }
    while (const auto e = walker->next()) {
        w.ids.emplace_back(e->record.group_id, e->record.image_id);
    }
    w.stopped_because = walker->stopped_because();
    w.end = walker->next_position();
    return w;
}

// The damage an interrupted or faulty write leaves, done to the bytes of a library of two
// entries; `tail` is the whole last entry.
struct DamageCase {
    std::string name;
    void (*damage)(Bytes& bytes, std::size_t last_entry, LibraryKind kind);
    bool refused;  // false: the import lands, and the leftover bytes are gone
};

// The last entry again, under another number: a mixed-up list would show it.
void complete_orphan(Bytes& bytes, std::size_t last, LibraryKind kind) {
    Bytes orphan(bytes.begin() + std::ptrdiff_t(last), bytes.end());
    if (kind == LibraryKind::Ship) {
        write_u16(&orphan[10], 20099);
    } else {
        write_u16(&orphan[12], 9900);
    }
    bytes.insert(bytes.end(), orphan.begin(), orphan.end());
}

void partial_orphan(Bytes& bytes, std::size_t last, LibraryKind kind) {
    const std::size_t whole = bytes.size();
    complete_orphan(bytes, last, kind);
    bytes.resize(whole + 100);
}

void one_trailing_byte(Bytes& bytes, std::size_t, LibraryKind) {
    bytes.push_back(0x17);
}

// The group record counts none of the two images (a SHIP header counts one of two groups').
void disagreeing_counts(Bytes& bytes, std::size_t, LibraryKind kind) {
    if (kind == LibraryKind::Ship) {
        write_u16(&bytes[12], 1);
    } else {
        write_u16(&bytes[kHeaderSize + 2], 0);
    }
}

// The last entry's block length runs past the end of the file.
void damaged_entry(Bytes& bytes, std::size_t last, LibraryKind) {
    write_u32(&bytes[last + 14], 0x7FFFFFF0u);
}

const DamageCase kDamages[] = {
    {"CompleteOrphan", complete_orphan, false},    {"PartialOrphan", partial_orphan, false},
    {"OneTrailingByte", one_trailing_byte, false}, {"DisagreeingCounts", disagreeing_counts, true},
    {"DamagedEntry", damaged_entry, true},
};

class LeftoversThenImport : public ::testing::TestWithParam<std::tuple<KindCase, DamageCase>> {};

TEST_P(LeftoversThenImport, IsRefusedUnchangedOrLandsAfterTheLastCountedEntry) {
    const auto& [k, d] = GetParam();
    ScratchFolder folder;
    const std::string library = folder.file("LIB.DAT");
    testing::write_library(k.kind, library, k.entries);
    const Walked before = walk(library);
    ASSERT_EQ(before.ids.size(), 2u);
    const std::string bmp = folder.file("new.bmp");
    testing::write_picture(bmp,
                           testing::test_picture(k.width, k.height, k.kind == LibraryKind::Hull));

    Bytes bytes = testing::read_bytes(library);
    std::uint64_t last = 0;
    {
        // Closed again before the import: Windows replaces no file that is held open.
        Result<EntryWalker> walker = EntryWalker::open(library);
        ASSERT_TRUE(walker);
        walker->next();
        last = walker->next()->position;
    }
    d.damage(bytes, std::size_t(last), k.kind);
    testing::write_bytes(library, bytes);

    const CliRun run = testing::run_cli(
        {"import", std::string(kind_name(k.kind)), library, bmp, k.number}, folder.path());
    if (d.refused) {
        EXPECT_EQ(run.exit_code, 1) << run.out;
        EXPECT_TRUE(contains(run.err, "\"" + library + "\" is damaged: ")) << run.err;
        EXPECT_EQ(testing::read_bytes(library), bytes);
        return;
    }
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const Walked after = walk(library);
    Ids expected = before.ids;
    expected.push_back(k.added);
    EXPECT_EQ(after.ids, expected);
    EXPECT_EQ(after.stopped_because, "");
    // Nothing is left after the new entry.
    EXPECT_EQ(std::filesystem::file_size(library), after.end);
    // The next import lands as well.
    const CliRun next = testing::run_cli({"import", std::string(kind_name(k.kind)), library, bmp,
                                          k.kind == LibraryKind::Hull   ? "5100"
                                          : k.kind == LibraryKind::Ship ? "20004"
                                                                        : "8"},
                                         folder.path());
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(walk(library).ids.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeftoversThenImport,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + std::get<1>(info.param).name;
                         });

// A second writer waits for the first; after 5 seconds it gives up and changes nothing.
TEST(CliLibraryLock, AnImportIntoALibraryBeingChangedWaitsThenGivesUpUnchanged) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library, {{32, 32, 26000, 4700}});
    const std::string bmp = folder.file("new.bmp");
    testing::write_picture(bmp, testing::test_picture(32, 32, true));
    const Bytes bytes = testing::read_bytes(library);

    Result<FileLock> held = FileLock::acquire(library);
    ASSERT_TRUE(held && held->held());
    const auto started = std::chrono::steady_clock::now();
    const CliRun run = testing::run_cli({"import", "hull", library, bmp, "4800"}, folder.path());
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "import: \"" + library + "\" is being changed by another program\n");
    EXPECT_EQ(testing::read_bytes(library), bytes);
    EXPECT_GE(waited, std::chrono::seconds(4));

    held->release();
    const CliRun again = testing::run_cli({"import", "hull", library, bmp, "4800"}, folder.path());
    EXPECT_EQ(again.exit_code, 0) << again.err;
}

#ifndef _WIN32
// Standard output on a full disk: the listing did not arrive, so the command failed.
TEST(CliOutput, AListingThatCannotBeWrittenExits1) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library, {{32, 32, 26000, 4700}});
    const std::string err = folder.file("err.txt");
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    for (const std::string command :
         {"list " + testing::shell_quoted(library),
          "identify hull " + testing::shell_quoted(library),
          "export hull " + testing::shell_quoted(library) + " " + testing::shell_quoted(out)}) {
        const int status = std::system((testing::shell_quoted(MORVEX_CLI_PATH) + " " + command +
                                        " >/dev/full 2>" + testing::shell_quoted(err))
                                           .c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << command;
        EXPECT_TRUE(contains(testing::slurp(err), "Cannot write the output: No space left"))
            << testing::slurp(err);
    }
}

// A 510 x 260 battle picture whose block length claims 4 GB, in a sparse file of that length
// that holds a few KB: export reports it damaged at once, within 200 MB of address space.
// The picture's own bytes come first; the rest of the 4 GB block is a hole that is never read.
TEST(CliSparseClaim, AnEntryClaimingGigabytesIsExportedFromWhatItsPictureCanUse) {
    ScratchFolder folder;
    const std::string library = folder.file("MISSION.DAT");
    testing::write_library(LibraryKind::Mission, library, {{510, 260, 15210, 2003}});
    Bytes bytes = testing::read_bytes(library);
    const std::size_t entry = kHeaderSize + kGroupRecordSize;
    const std::uint32_t claim = 0xFFFFFF00u;
    for (const std::size_t field : {14, 18, 30}) {
        write_u32(&bytes[entry + field], claim);
    }
    testing::write_bytes(library, bytes);
    ASSERT_EQ(::truncate(library.c_str(), off_t(entry + 18 + std::uint64_t(claim))), 0);
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    const std::string err = folder.file("err.txt");

    // The address-space bound holds the export to 200 MB; AddressSanitizer reserves terabytes of
    // shadow address space at start, so the sanitizer build checks the report alone.
#if defined(__SANITIZE_ADDRESS__)
    const std::string bound;
#else
    const std::string bound = "ulimit -v 204800; ";
#endif
    const int status =
        std::system((bound + testing::shell_quoted(MORVEX_CLI_PATH) + " export mission " +
                     testing::shell_quoted(library) + " " + testing::shell_quoted(out) +
                     " >/dev/null 2>" + testing::shell_quoted(err))
                        .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testing::slurp(err), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(out) / "BATTLE_3.bmp"));
}

// Every write changes the file the user named. A symbolic link stays a link to the changed
// file; a file of several names is changed in place where the write works in place, and
// otherwise refused unchanged.
struct LinkCase {
    std::string name;
    bool hard;  // a hard link; else a symbolic one
    std::vector<std::string> (*command)(const std::string& link, const std::string& folder);
    bool refused;
};

std::vector<std::string> import_hull(const std::string& link, const std::string& folder) {
    return {"import", "hull", link, folder + "/hull.bmp", "5000"};
}
std::vector<std::string> import_ship(const std::string& link, const std::string& folder) {
    return {"import", "ship", link, folder + "/ship.bmp", "20003"};
}
std::vector<std::string> renumber_hull(const std::string& link, const std::string&) {
    return {"renumber", "hull", link, "1", "4700", "6000"};
}
std::vector<std::string> create_hull(const std::string& link, const std::string&) {
    return {"create", "hull", link};
}

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkedLibrary : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedLibrary, TheWriteChangesTheFileTheLinkNames) {
    const LinkCase& c = GetParam();
    ScratchFolder folder;
    const bool ship = c.command == import_ship;
    const std::filesystem::path real = folder.path() / "real" / "LIB.DAT";
    std::filesystem::create_directories(real.parent_path());
    if (ship) {
        testing::write_library(LibraryKind::Ship, real.string(),
                               {{180, 180, 20001, 1}, {180, 180, 20002, 1}});
    } else {
        testing::write_library(LibraryKind::Hull, real.string(),
                               {{32, 32, 26000, 4700}, {32, 32, 26000, 4800}});
    }
    std::filesystem::remove(real.string() + ".tmp");  // the fixture's own copy
    std::filesystem::permissions(real, std::filesystem::perms(0640));
    testing::write_picture(folder.file("hull.bmp"), testing::test_picture(32, 32, true));
    testing::write_picture(folder.file("ship.bmp"), testing::test_picture(180, 180));
    const std::filesystem::path link = folder.path() / "LINK.DAT";
    if (c.hard) {
        std::filesystem::create_hard_link(real, link);
    } else {
        std::filesystem::create_symlink("real/LIB.DAT", link);
    }
    const Bytes before = testing::read_bytes(real.string());

    const CliRun run =
        testing::run_cli(c.command(link.string(), folder.path().string()), folder.path());
    EXPECT_EQ(std::filesystem::is_symlink(link), !c.hard);
    EXPECT_EQ(std::filesystem::hard_link_count(real), c.hard ? 2u : 1u);
    EXPECT_EQ(std::filesystem::status(real).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    if (c.refused) {
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_TRUE(contains(run.err, "hard links")) << run.err;
        EXPECT_EQ(testing::read_bytes(real.string()), before);
    } else {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(testing::read_bytes(real.string()), before);
        EXPECT_EQ(testing::read_bytes(link.string()), testing::read_bytes(real.string()));
    }
    // No new file was left beside either name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedLibrary,
    ::testing::Values(LinkCase{"SymbolicImportInPlace", false, import_hull, false},
                      LinkCase{"SymbolicImportRewrite", false, import_ship, false},
                      LinkCase{"SymbolicRenumber", false, renumber_hull, false},
                      LinkCase{"SymbolicCreate", false, create_hull, false},
                      LinkCase{"HardImportInPlace", true, import_hull, false},
                      LinkCase{"HardImportRewrite", true, import_ship, false},
                      LinkCase{"HardRenumber", true, renumber_hull, false},
                      LinkCase{"HardCreate", true, create_hull, true}),
    [](const auto& info) { return info.param.name; });

// Export over an older export that is a symbolic link: the file it names gets the picture.
TEST(CliLinks, ExportOverALinkedPictureWritesTheFileItNames) {
    ScratchFolder folder;
    const std::string library = folder.file("HULL.DAT");
    testing::write_library(LibraryKind::Hull, library, {{32, 32, 26000, 4700}});
    const std::filesystem::path out = folder.path() / "out";
    std::filesystem::create_directory(out);
    testing::write_bytes(folder.file("kept.bmp"), Bytes{1, 2, 3});
    std::filesystem::create_symlink(folder.path() / "kept.bmp", out / "hull_26000_4700.bmp");

    const CliRun run = testing::run_cli({"export", "hull", library, out.string()}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(out / "hull_26000_4700.bmp"));
    EXPECT_GT(std::filesystem::file_size(folder.file("kept.bmp")), 1000u);
}

// A replaced file keeps its owner and group (only root can give a file to another owner).
TEST(CliLinks, ARewrittenLibraryKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the library another owner";
    }
    ScratchFolder folder;
    const std::string library = folder.file("SHIP.DAT");
    testing::write_library(LibraryKind::Ship, library, {{180, 180, 20001, 1}});
    ASSERT_EQ(::chown(library.c_str(), 65534, 65534), 0);
    testing::write_picture(folder.file("ship.bmp"), testing::test_picture(180, 180));

    const CliRun run = testing::run_cli(
        {"import", "ship", library, folder.file("ship.bmp"), "20002"}, folder.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    struct stat after {};
    ASSERT_EQ(::stat(library.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
}
#endif

}  // namespace
}  // namespace morvex
