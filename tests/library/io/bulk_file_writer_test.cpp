// SPDX-License-Identifier: GPL-3.0-or-later
// Many files written as one operation: each target keeps its old contents until finish(), then
// holds exactly its new ones; no temporary file stays; the single writer's refusals hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "library/io/atomic_file.h"
#include "tests/library/container_fixture.h"

namespace morvex {
namespace {

using testing::Bytes;
using testing::ScratchFolder;
namespace fs = std::filesystem;

TEST(BulkFileWriter, TargetsChangeOnlyAtFinish) {
    ScratchFolder folder;
    testing::write_bytes(folder.file("old.bmp"), Bytes{1, 2, 3});
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"old.bmp", Bytes(5000, 9)}, {"new.bmp", Bytes{4, 5}}, {"empty.bmp", Bytes{}}};
    BulkFileWriter writer;
    for (const auto& [name, bytes] : files) {
        const Result<std::size_t> written = writer.write(folder.file(name), bytes);
        ASSERT_TRUE(written.ok()) << written.error();
    }
    EXPECT_EQ(writer.pending(), files.size());
    // Until finish() the targets are as they were.
    EXPECT_EQ(testing::read_bytes(folder.file("old.bmp")), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists(folder.file("new.bmp")));

    const std::vector<Status> placed = writer.finish();
    ASSERT_EQ(placed.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(placed[i].ok()) << placed[i].error();
        EXPECT_EQ(testing::read_bytes(folder.file(files[i].first)), files[i].second);
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"empty.bmp", "new.bmp", "old.bmp"}));
    EXPECT_EQ(writer.pending(), 0u);
}

TEST(BulkFileWriter, AWriterLeftUnfinishedChangesNothing) {
    ScratchFolder folder;
    testing::write_bytes(folder.file("old.bmp"), Bytes{1});
    {
        BulkFileWriter writer;
        ASSERT_TRUE(writer.write(folder.file("old.bmp"), Bytes{2}).ok());
        ASSERT_TRUE(writer.write(folder.file("new.bmp"), Bytes{3}).ok());
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"old.bmp"});
    EXPECT_EQ(testing::read_bytes(folder.file("old.bmp")), Bytes{1});
}

TEST(BulkFileWriter, KeepsTheModeOfAReadOnlyFile) {
    ScratchFolder folder;
    const std::string path = folder.file("ro.bmp");
    testing::write_bytes(path, Bytes{1});
    fs::permissions(path, fs::perms::owner_read);
    BulkFileWriter writer;
    ASSERT_TRUE(writer.write(path, Bytes{2, 2}).ok());
    const std::vector<Status> placed = writer.finish();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(placed[0].ok()) << placed[0].error();
    EXPECT_EQ(testing::read_bytes(path), (Bytes{2, 2}));
#ifdef _WIN32
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
#else
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read);
#endif
}

// What the writer refuses at write(), as the single writer does, leaving the target as it was.
struct Refusal {
    std::string name;
    std::string target;  // in the scratch folder
    std::string message_part;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class BulkFileWriterRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(BulkFileWriterRefuses, TheTargetStaysAsItWas) {
    const Refusal& r = GetParam();
    ScratchFolder folder;
    fs::create_directory(folder.path() / "folder");
    testing::write_bytes(folder.file("linked.bmp"), Bytes{7});
    std::error_code ec;
    fs::create_hard_link(folder.file("linked.bmp"), folder.file("other name.bmp"), ec);
    // Where the file system (or Wine's) does not count a file's names, no writer can tell.
    if (r.name == "HardLink" && (ec || fs::hard_link_count(folder.file("linked.bmp"), ec) < 2)) {
        GTEST_SKIP() << "no hard links counted here";
    }
    const std::vector<std::string> before = folder.names();
    BulkFileWriter writer;
    const Result<std::size_t> written = writer.write(folder.file(r.target), Bytes{1, 2});
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(r.message_part), std::string::npos) << written.error();
    EXPECT_TRUE(writer.finish().empty());
    EXPECT_EQ(folder.names(), before);
    EXPECT_EQ(testing::read_bytes(folder.file("linked.bmp")), Bytes{7});
}

INSTANTIATE_TEST_SUITE_P(Cases, BulkFileWriterRefuses,
                         ::testing::Values(Refusal{"HardLink", "linked.bmp", "names (hard links)"},
                                           Refusal{"Folder", "folder", "it is a folder"},
                                           Refusal{"MissingFolder", "missing/x.bmp",
                                                   "Cannot create a new file beside"}),
                         [](const auto& info) { return info.param.name; });

// A process id that no process has: above every system's highest.
constexpr const char* kDeadProcess = "999999999";

std::string live_process() {
#ifdef _WIN32
    return std::to_string(GetCurrentProcessId());
#else
    return std::to_string(::getppid());  // the test runner, which runs while we do
#endif
}

// Of the temporary files beside the names written, those of a process that no longer runs are
// removed; those of a running one, those beside other names and the other files stay as they
// were.
TEST(BulkFileWriter, RemovesOnlyTheStaleTemporariesOfTheNamesWritten) {
    ScratchFolder folder;
    for (int i = 0; i < 20; ++i) {
        testing::write_bytes(folder.file("other_" + std::to_string(i) + ".bmp"),
                             Bytes{std::uint8_t(i), std::uint8_t(i >> 8)});
    }
    const std::string dead_beside_written = "pic_1.bmp." + std::string(kDeadProcess) + "-3.tmp";
    const std::string live_beside_written = "pic_2.bmp." + live_process() + "-1.tmp";
    const std::string dead_beside_other = "other_5.bmp." + std::string(kDeadProcess) + "-1.tmp";
    const std::string not_a_temporary = "pic_1.bmp.123.tmp";
    for (const std::string& name :
         {dead_beside_written, live_beside_written, dead_beside_other, not_a_temporary}) {
        testing::write_bytes(folder.file(name), Bytes{0});
    }
    BulkFileWriter writer;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(writer
                        .write(folder.file("pic_" + std::to_string(i) + ".bmp"),
                               Bytes{std::uint8_t(100 + i)})
                        .ok());
    }
    for (const Status& placed : writer.finish()) {
        EXPECT_TRUE(placed.ok()) << placed.error();
    }
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(testing::read_bytes(folder.file("other_" + std::to_string(i) + ".bmp")),
                  (Bytes{std::uint8_t(i), std::uint8_t(i >> 8)}))
            << i;
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(testing::read_bytes(folder.file("pic_" + std::to_string(i) + ".bmp")),
                  Bytes{std::uint8_t(100 + i)});
    }
    EXPECT_FALSE(fs::exists(folder.file(dead_beside_written)));
    EXPECT_TRUE(fs::exists(folder.file(live_beside_written)));
    EXPECT_TRUE(fs::exists(folder.file(dead_beside_other)));
    EXPECT_TRUE(fs::exists(folder.file(not_a_temporary)));
    EXPECT_EQ(folder.names().size(), 20u + 10u + 3u);
}

}  // namespace
}  // namespace morvex
