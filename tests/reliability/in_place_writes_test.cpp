// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli writes that change a library in place, killed at random moments: a SHIP import
// into a library of two names or in a folder that takes no new file, a SHIP renumbering, and
// a HULL import of several pictures. After every kill the next `list` shows exactly the old or
// the new library, and the next write succeeds and keeps everything. Then writers run two at
// once: SHIP imports into two libraries from the one program folder, and two writers of the
// same number, of which exactly one succeeds.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/container/container.h"
#include "tests/cli/picture_files.h"
#include "tests/reliability/cli_child.h"
#include "tests/support/immutable_attribute.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::start_cli;
using testing::wait_for;
using Ids = std::vector<std::pair<int, int>>;  // (group id, image id) of each entry

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Ran {
    int code = 0;
    std::string out;
    std::string err;
};

// Where the commands' output goes: never the folder of a library, which may take no new file.
const ScratchFolder& outputs() {
    static const ScratchFolder folder;
    return folder;
}

Ran run_cli(const std::vector<std::string>& args) {
    static int counter = 0;
    const std::string out = outputs().file("out" + std::to_string(++counter));
    const std::string err = outputs().file("err" + std::to_string(counter));
    Ran ran;
    ran.code = wait_for(start_cli(args, out, err));
    ran.out = slurp(out);
    ran.err = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return ran;
}

// What `list` shows of the library: every entry's group and image id. The listing must
// succeed: a library that does not walk, or whose ship groups are torn, fails the test.
Ids listed(const std::string& library, int* rolled_back = nullptr) {
    const Ran ran = run_cli({"list", library});
    EXPECT_EQ(ran.code, 0) << ran.err;
    if (rolled_back != nullptr && ran.err.find("was rolled back") != std::string::npos) {
        ++*rolled_back;
    }
    Ids ids;
    std::istringstream lines(ran.out);
    std::string line;
    std::getline(lines, line);  // the header's counts
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; std::getline(fields, field, '\t');) {
            f.push_back(field);
        }
        if (f.size() >= 7) {
            ids.emplace_back(std::stoi(f[5]), std::stoi(f[6]));
        }
    }
    return ids;
}

// The same read in this process, for the rounds of writers at once (the writers have finished:
// no journal is left to put back).
Ids read_ids(const std::string& library) {
    const Result<LockedLibrary> records = read_records(library);
    EXPECT_TRUE(records) << records.error();
    Ids ids;
    if (records) {
        EXPECT_EQ(records->stopped_because, "");
        for (const WalkedEntry& e : records->entries) {
            ids.emplace_back(e.record.group_id, e.record.image_id);
        }
    }
    return ids;
}

// The pictures the writes import, made once in a folder of their own.
struct Pictures {
    ScratchFolder folder;
    std::string ship = folder.file("ship.bmp");
    std::string hull[3] = {folder.file("a.bmp"), folder.file("b.bmp"), folder.file("c.bmp")};
    Pictures() {
        testing::write_picture(ship, testing::test_picture(180, 180));
        for (int i = 0; i < 3; ++i) {
            Bitmap8 p = testing::test_picture(32, 32, true);
            p.at(i, 0) = 3;
            testing::write_picture(hull[i], p);
        }
    }
};

// A library in a folder of its own; `guard` undoes what makes the folder special.
struct Scene {
    ScratchFolder folder;
    std::string library = folder.file("LIB.DAT");
    std::function<void()> guard;
    ~Scene() {
        if (guard) {
            guard();
        }
    }
};

// A SHIP library of two pictures, 20001 and 20002.
void two_ship_pictures(Scene& s, const Pictures& p) {
    ASSERT_TRUE(create_empty_library(LibraryKind::Ship, s.library));
    for (const char* number : {"20001", "20002"}) {
        ASSERT_EQ(run_cli({"import", "ship", s.library, p.ship, number}).code, 0);
    }
}

// One kind of write killed over and over: how its library is made (a reason to skip, or
// empty), the arguments of the n-th write, and what the library lists once it is done.
struct KilledWrite {
    std::string name;
    std::string (*prepare)(Scene& s, const Pictures& p);
    std::vector<std::string> (*args)(const Scene& s, const Pictures& p, const Ids& before, int n);
    Ids (*after)(const Ids& before, int n);
};

std::vector<std::string> ship_import(const Scene& s, const Pictures& p, const Ids&, int n) {
    return {"import", "ship", s.library, p.ship, std::to_string(20010 + n)};
}

Ids one_more_ship(const Ids& before, int n) {
    Ids after = before;
    after.emplace_back(20010 + n, 1);
    return after;
}

const KilledWrite kKilledWrites[] = {
    {"ShipImportHardLinked",
     [](Scene& s, const Pictures& p) {
         two_ship_pictures(s, p);
         std::error_code ec;
         fs::create_hard_link(s.library, s.folder.file("OTHER.DAT"), ec);
         return ec ? "no hard links here: " + ec.message() : std::string();
     },
     ship_import, one_more_ship},
    {"ShipImportFolderTakingNoNewFile",
     [](Scene& s, const Pictures& p) {
         two_ship_pictures(s, p);
         if (::geteuid() != 0) {
             return std::string(
                 "only root can make a folder take no new file and keep its file "
                 "writable here (the immutable attribute)");
         }
         const std::string folder = s.folder.path().string();
         if (!::testing::set_immutable(folder, true)) {
             return std::string("this file system has no immutable attribute");
         }
         s.guard = [folder] { ::testing::set_immutable(folder, false); };
         return std::string();
     },
     ship_import, one_more_ship},
    {"ShipRenumber",
     [](Scene& s, const Pictures& p) {
         two_ship_pictures(s, p);
         return std::string();
     },
     [](const Scene& s, const Pictures&, const Ids& before, int n) {
         return std::vector<std::string>{"renumber",
                                         "ship",
                                         s.library,
                                         "2",
                                         std::to_string(before.at(1).first),
                                         std::to_string(20100 + n)};
     },
     [](const Ids& before, int n) {
         Ids after = before;
         after.at(1).first = 20100 + n;
         return after;
     }},
    {"HullImportOfThreePictures",
     [](Scene& s, const Pictures&) {
         EXPECT_TRUE(create_empty_library(LibraryKind::Hull, s.library));
         return std::string();
     },
     [](const Scene& s, const Pictures& p, const Ids&, int n) {
         std::vector<std::string> args{"import", "hull", s.library};
         for (int i = 0; i < 3; ++i) {
             args.push_back(p.hull[i]);
             args.push_back(std::to_string(100 * (3 * n + i + 1)));
         }
         return args;
     },
     [](const Ids& before, int n) {
         Ids after = before;
         for (int i = 0; i < 3; ++i) {
             after.emplace_back(26000, 100 * (3 * n + i + 1));
         }
         return after;
     }},
};

void PrintTo(const KilledWrite& k, std::ostream* os) {
    *os << k.name;
}

class KilledInPlaceWrites : public ::testing::TestWithParam<KilledWrite> {};

TEST_P(KilledInPlaceWrites, ListShowTheOldOrTheNewLibraryAndTheNextWriteKeepsEverything) {
    const KilledWrite& k = GetParam();
    Pictures pictures;
    Scene scene;
    if (const std::string skip = k.prepare(scene, pictures); !skip.empty()) {
        GTEST_SKIP() << skip;
    }
    constexpr int kWarmUp = 3;
    constexpr int kRounds = 40;
    // The aim of the kill follows what the kills find, as in the kills of appending imports:
    // earlier after a write that finished, later after one that was cut off.
    const auto started = std::chrono::steady_clock::now();
    for (int n = 0; n < kWarmUp; ++n) {
        const Ids before = listed(scene.library);
        ASSERT_EQ(wait_for(start_cli(k.args(scene, pictures, before, n))), 0);
    }
    double aim_us = double(std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - started)
                               .count()) /
                    kWarmUp;
    std::mt19937 random(4321);
    std::uniform_real_distribution<double> spread(0.3, 1.2);
    int cut_off = 0;
    int rolled_back = 0;
    Ids before = listed(scene.library);
    for (int n = kWarmUp; n < kWarmUp + kRounds; ++n) {
        const Ids after = k.after(before, n);
        const std::vector<std::string> args = k.args(scene, pictures, before, n);
        const pid_t pid = start_cli(args);
        usleep(useconds_t(aim_us * spread(random)));
        kill(pid, SIGKILL);
        const int code = wait_for(pid);
        aim_us *= code == 0 ? 0.8 : 1.1;

        const Ids now = listed(scene.library, &rolled_back);
        ASSERT_TRUE(now == before || now == after) << "write " << n << " left a mix";
        if (code == 0) {
            ASSERT_EQ(now, after) << "write " << n << " reported success";
        }
        if (now == before) {
            ++cut_off;
            const Ran again = run_cli(args);
            ASSERT_EQ(again.code, 0) << "the write after " << n << ": " << again.err;
            ASSERT_EQ(listed(scene.library), after);
        }
        before = after;
    }
    EXPECT_GT(cut_off, 0);
    std::cout << cut_off << " of " << kRounds << " writes cut off, " << rolled_back
              << " libraries rolled back by list\n";
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledInPlaceWrites, ::testing::ValuesIn(kKilledWrites),
                         [](const auto& info) { return info.param.name; });

// Two SHIP imports at once from the one program folder (one SHIP.tmp), one into a library of
// two names that is rewritten in place, one into a plain library: each picture lands in its
// own library and in no other.
TEST(ConcurrentShipImports, AHundredRoundsIntoTwoLibrariesKeepEachPictureInItsOwn) {
    Pictures pictures;
    Scene a;
    Scene b;
    two_ship_pictures(a, pictures);
    two_ship_pictures(b, pictures);
    std::error_code ec;
    fs::create_hard_link(a.library, a.folder.file("OTHER.DAT"), ec);
    Ids in_a = listed(a.library);
    Ids in_b = listed(b.library);
    for (int round = 0; round < 100; ++round) {
        const std::string number_a = std::to_string(20003 + round);
        const std::string number_b = std::to_string(20140 + round);
        const pid_t into_a = start_cli({"import", "ship", a.library, pictures.ship, number_a});
        const pid_t into_b = start_cli({"import", "ship", b.library, pictures.ship, number_b});
        ASSERT_EQ(wait_for(into_a), 0) << "round " << round;
        ASSERT_EQ(wait_for(into_b), 0) << "round " << round;
        in_a.emplace_back(20003 + round, 1);
        in_b.emplace_back(20140 + round, 1);
        ASSERT_EQ(read_ids(a.library), in_a) << "round " << round;
        ASSERT_EQ(read_ids(b.library), in_b) << "round " << round;
    }
}

// Two writers of one number at once: the two commands of round r (the library as it lists
// now), and the number as the refusal names it.
struct SameNumber {
    std::string name;
    LibraryKind kind;
    std::vector<std::string> (*first)(const Scene& s, const Pictures& p, const Ids& now, int r);
    std::vector<std::string> (*second)(const Scene& s, const Pictures& p, const Ids& now, int r);
    int (*stored)(int r);  // the number as the library holds it
};

int hull_number(int r) {
    return 1000 + 100 * r;
}

std::vector<std::string> hull_import(const Scene& s, const Pictures& p, int picture, int r) {
    return {"import", "hull", s.library, p.hull[picture], std::to_string(hull_number(r))};
}

std::vector<std::string> hull_renumber(const Scene& s, const Ids& now, int ordinal, int r) {
    return {"renumber",
            "hull",
            s.library,
            std::to_string(ordinal),
            std::to_string(now.at(std::size_t(ordinal - 1)).second),
            std::to_string(hull_number(r))};
}

std::vector<std::string> ship_import_of(const Scene& s, const Pictures& p, int r) {
    return {"import", "ship", s.library, p.ship, std::to_string(20010 + r)};
}

const SameNumber kSameNumbers[] = {
    {"ImportAndImport", LibraryKind::Hull,
     [](const Scene& s, const Pictures& p, const Ids&, int r) { return hull_import(s, p, 0, r); },
     [](const Scene& s, const Pictures& p, const Ids&, int r) { return hull_import(s, p, 1, r); },
     hull_number},
    {"RenumberAndRenumber", LibraryKind::Hull,
     [](const Scene& s, const Pictures&, const Ids& now, int r) {
         return hull_renumber(s, now, 1, r);
     },
     [](const Scene& s, const Pictures&, const Ids& now, int r) {
         return hull_renumber(s, now, 2, r);
     },
     hull_number},
    {"RenumberAndImport", LibraryKind::Hull,
     [](const Scene& s, const Pictures&, const Ids& now, int r) {
         return hull_renumber(s, now, 1, r);
     },
     [](const Scene& s, const Pictures& p, const Ids&, int r) { return hull_import(s, p, 2, r); },
     hull_number},
    {"ShipImportAndShipImport", LibraryKind::Ship,
     [](const Scene& s, const Pictures& p, const Ids&, int r) { return ship_import_of(s, p, r); },
     [](const Scene& s, const Pictures& p, const Ids&, int r) { return ship_import_of(s, p, r); },
     [](int r) { return 20010 + r; }},
};

void PrintTo(const SameNumber& k, std::ostream* os) {
    *os << k.name;
}

class TwoWritersOfOneNumber : public ::testing::TestWithParam<SameNumber> {};

TEST_P(TwoWritersOfOneNumber, AHundredRoundsEachGiveTheNumberToExactlyOne) {
    const SameNumber& k = GetParam();
    Pictures pictures;
    Scene scene;
    if (k.kind == LibraryKind::Ship) {
        two_ship_pictures(scene, pictures);
    } else {
        // Two pictures to renumber, under numbers no round gives.
        ASSERT_TRUE(create_empty_library(LibraryKind::Hull, scene.library));
        ASSERT_EQ(run_cli({"import", "hull", scene.library, pictures.hull[0], "100",
                           pictures.hull[1], "200"})
                      .code,
                  0);
    }
    Ids now = listed(scene.library);
    for (int r = 0; r < 100; ++r) {
        const std::string out1 = outputs().file("1.out"), err1 = outputs().file("1.err");
        const std::string out2 = outputs().file("2.out"), err2 = outputs().file("2.err");
        const pid_t first = start_cli(k.first(scene, pictures, now, r), out1, err1);
        const pid_t second = start_cli(k.second(scene, pictures, now, r), out2, err2);
        const int code1 = wait_for(first);
        const int code2 = wait_for(second);
        ASSERT_TRUE((code1 == 0) != (code2 == 0))
            << "round " << r << ": exit codes " << code1 << " and " << code2 << "; " << slurp(err1)
            << slurp(err2);
        const std::string refusal = code1 == 0 ? slurp(err2) : slurp(err1);
        const std::string number = std::to_string(k.stored(r));
        EXPECT_NE(refusal.find(number + " is already used"), std::string::npos)
            << "round " << r << ": " << refusal;
        now = read_ids(scene.library);
        int holders = 0;
        for (const auto& [group, image] : now) {
            holders += (k.kind == LibraryKind::Ship ? group : image) == k.stored(r);
        }
        ASSERT_EQ(holders, 1) << "round " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, TwoWritersOfOneNumber, ::testing::ValuesIn(kSameNumbers),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace morvex
