// SPDX-License-Identifier: GPL-3.0-or-later
// Replays, through the fuzz targets' own entry functions, every input that once made a target
// fail (fuzz/crashers/<target>/) and the initial corpus (fuzz/corpus/<target>/). An entry
// function stops the process when a promise is broken, so a failing input fails this test;
// the input's name is printed before it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "fuzz/fuzz_entries.h"
#include "scratch.h"

namespace reliability {
namespace {

const std::filesystem::path kFuzzFolder = std::filesystem::path(MORVEX_SOURCE_DIR) / "fuzz";

class FuzzReplay : public ::testing::TestWithParam<morvex::fuzz::Target> {
  protected:
    // Runs every file of fuzz/<kind>/<target>/; returns how many there were.
    int replay(const std::string& kind) const {
        const std::filesystem::path folder = kFuzzFolder / kind / std::string(GetParam().name);
        int count = 0;
        if (!std::filesystem::is_directory(folder)) {
            return count;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::cerr << "replaying " << entry.path().string() << "\n";
            const Bytes input = read_bytes(entry.path().string());
            GetParam().entry(morvex::fuzz::Input(input.data(), input.size()));
            ++count;
        }
        return count;
    }
};

TEST_P(FuzzReplay, CrashersAndInitialCorpusPass) {
    replay("crashers");
    EXPECT_GT(replay("corpus"), 0) << "no initial corpus for " << GetParam().name;
}

TEST_P(FuzzReplay, EmptyAndOneByteInputsPass) {
    GetParam().entry({});
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t byte = std::uint8_t(b);
        GetParam().entry(morvex::fuzz::Input(&byte, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzReplay, ::testing::ValuesIn(morvex::fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reliability
