// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli imports killed at random moments, and imports run two at a time: the library
// always lists exactly the pictures whose import finished (and perhaps the one that was cut
// off, whole), walks cleanly, and takes the next import.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "library/container/container.h"
#include "tests/cli/picture_files.h"
#include "tests/reliability/cli_child.h"

namespace morvex {
namespace {

using testing::ScratchFolder;
using testing::wait_for;
using Ids = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

// The pictures a library lists; the walk must get through every counted entry.
Ids listed(const std::string& path) {
    Result<EntryWalker> walker = EntryWalker::open(path);
    EXPECT_TRUE(walker) << walker.error();
    Ids ids;
    if (!walker) {
        return ids;
    }
    while (const auto e = walker->next()) {
        ids.emplace_back(e->record.group_id, e->record.image_id);
    }
    EXPECT_EQ(walker->stopped_because(), "");
    EXPECT_EQ(ids.size(), walker->header().image_count);
    return ids;
}

// Starts morvex-cli import with its output thrown away.
pid_t start_import(std::vector<std::string> args) {
    args.insert(args.begin(), "import");
    return testing::start_cli(args);
}

// One kind's import: the arguments for the n-th picture and the ids it is stored under.
struct ImportKind {
    std::string name;
    LibraryKind kind;
    int width;
    int height;
    std::string (*number)(int n);
    std::pair<std::uint16_t, std::uint16_t> (*stored)(int n);
};

const ImportKind kImportKinds[] = {
    {"Hull", LibraryKind::Hull, 32, 32, [](int n) { return std::to_string(100 * (n + 1)); },
     [](int n) { return std::make_pair(std::uint16_t(26000), std::uint16_t(100 * (n + 1))); }},
    {"SmallMission", LibraryKind::Mission, 100, 75, [](int n) { return std::to_string(n); },
     [](int n) { return std::make_pair(std::uint16_t(15210), std::uint16_t(1000 + n)); }},
    {"Ship", LibraryKind::Ship, 180, 180, [](int n) { return std::to_string(20001 + n); },
     [](int n) { return std::make_pair(std::uint16_t(20001 + n), std::uint16_t(1)); }},
};

void PrintTo(const ImportKind& k, std::ostream* os) {
    *os << k.name;
}

struct Fixture {
    ScratchFolder folder;
    std::string library = folder.file("LIB.DAT");
    std::string bmp = folder.file("new.bmp");

    explicit Fixture(const ImportKind& k) {
        EXPECT_TRUE(create_empty_library(k.kind, library));
        testing::write_picture(
            bmp, testing::test_picture(k.width, k.height, k.kind == LibraryKind::Hull));
    }

    std::vector<std::string> args(const ImportKind& k, int n) const {
        return {std::string(kind_name(k.kind)), library, bmp, k.number(n)};
    }

    // Temporary files that a killed rewrite left beside the library.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind("LIB.DAT.", 0) == 0) {
                found.push_back(name);
            }
        }
        return found;
    }
};

class KilledImports : public ::testing::TestWithParam<ImportKind> {};

TEST_P(KilledImports, AHundredKilledAtRandomLeaveTheOldOrTheNewListAndTheNextImportLands) {
    const ImportKind& k = GetParam();
    Fixture f(k);
    // The write comes last, so kills aim at the end of an import's run time. How long a run
    // takes depends on the load of the machine, so the aim follows what the kills find: a kill
    // that came too late (the import finished) moves the next one earlier, a kill that cut an
    // import off moves the next one later. The aim settles where imports are writing.
    Fixture calibration(k);
    ASSERT_EQ(wait_for(start_import(calibration.args(k, 0))), 0);  // warms the caches
    const auto started = std::chrono::steady_clock::now();
    for (int n = 1; n < 4; ++n) {
        ASSERT_EQ(wait_for(start_import(calibration.args(k, n))), 0);
    }
    double aim_us = double(std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - started)
                               .count()) /
                    3;
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> spread(0.5, 1.25);
    Ids expected;
    int cut_off = 0;
    int left_bytes = 0;  // kills that left part of an entry after the last counted one
    for (int n = 0; n < 100; ++n) {
        const pid_t pid = start_import(f.args(k, 2 * n));
        usleep(useconds_t(aim_us * spread(random)));
        kill(pid, SIGKILL);
        const int code = wait_for(pid);
        aim_us *= code == 0 ? 0.8 : 1.1;

        Ids with = expected;
        with.push_back(k.stored(2 * n));
        const Ids now = listed(f.library);
        ASSERT_TRUE(now == expected || now == with) << "import " << n << " left a wrong list";
        if (code == 0) {
            ASSERT_EQ(now, with) << "import " << n << " reported success";
        }
        if (now == expected) {
            // Another picture next: what the killed import left must not stand in for it.
            ++cut_off;
            Result<EntryWalker> walker = EntryWalker::open(f.library);
            while (walker && walker->next()) {
            }
            left_bytes += walker && std::filesystem::file_size(f.library) > walker->next_position();
            with = expected;
            with.push_back(k.stored(2 * n + 1));
            ASSERT_EQ(wait_for(start_import(f.args(k, 2 * n + 1))), 0) << "the import after " << n;
            ASSERT_EQ(listed(f.library), with);
            // That write removed what the killed one left.
            ASSERT_EQ(f.temporaries(), std::vector<std::string>());
        }
        expected = with;
    }
    // Some imports were cut off: the test did kill them at work.
    EXPECT_GT(cut_off, 0);
    std::cout << cut_off << " of 100 imports cut off, " << left_bytes
              << " leaving bytes after the last counted entry\n";
}

INSTANTIATE_TEST_SUITE_P(Kinds, KilledImports, ::testing::ValuesIn(kImportKinds),
                         [](const auto& info) { return info.param.name; });

class ConcurrentImports : public ::testing::TestWithParam<ImportKind> {};

TEST_P(ConcurrentImports, FiftyRoundsOfTwoAtOnceKeepEveryReportedPicture) {
    const ImportKind& k = GetParam();
    Fixture f(k);
    Ids expected;
    for (int round = 0; round < 50; ++round) {
        const pid_t first = start_import(f.args(k, 2 * round));
        const pid_t second = start_import(f.args(k, 2 * round + 1));
        const int first_code = wait_for(first);
        const int second_code = wait_for(second);
        // The second writer waits for the first: both succeed, in either order.
        EXPECT_EQ(first_code, 0) << "round " << round;
        EXPECT_EQ(second_code, 0) << "round " << round;
        const Ids now = listed(f.library);
        ASSERT_EQ(now.size(), expected.size() + 2) << "round " << round;
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), now.begin()));
        Ids added(now.end() - 2, now.end());
        std::sort(added.begin(), added.end());
        ASSERT_EQ(added, (Ids{k.stored(2 * round), k.stored(2 * round + 1)})) << "round " << round;
        expected = now;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConcurrentImports, ::testing::ValuesIn(kImportKinds),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
