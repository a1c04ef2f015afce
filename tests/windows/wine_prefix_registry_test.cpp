// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux reader of the registry (read_local_machine_string on a Wine prefix's system.reg)
// against what Wine itself writes: values are added with `wine reg add` into either view of a
// throwaway prefix, Wine is let to save its registry, and the Linux reader must find them as
// Windows does. Run by scripts/windows-tests.sh with MORVEX_TEST_WINEPREFIX naming that prefix;
// without it every case skips, so that no one's own Wine prefix is ever changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace {

using platform::RegistryOutcome;

constexpr char kKeyRoot[] = "SOFTWARE\\Morvex Tests\\Wine prefix";

struct Added {
    const char* view;  // "32" or "64"
    const char* type;
    std::string data;
};

struct PrefixCase {
    const char* name;
    std::vector<Added> added;  // under kKeyRoot\<name>, value "Executable"
    RegistryOutcome outcome;
    std::string text;
};

void PrintTo(const PrefixCase& c, std::ostream* out) {
    *out << c.name;
}

std::string single_quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

const char* test_prefix() {
    const char* prefix = std::getenv("MORVEX_TEST_WINEPREFIX");
    return prefix != nullptr && *prefix != '\0' ? prefix : nullptr;
}

// Runs a command with WINEPREFIX set to the test prefix; true on exit code 0.
bool in_prefix(const std::string& command) {
    const std::string line = "WINEPREFIX=" + single_quoted(test_prefix()) + " WINEDEBUG=-all " +
                             command + " </dev/null >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

std::vector<PrefixCase> prefix_cases();

class WinePrefixRegistry : public testing::TestWithParam<PrefixCase> {
  protected:
    // Every case's values are added at once, then Wine saves its registry when its server ends.
    static void SetUpTestSuite() {
        if (test_prefix() == nullptr) {
            return;
        }
        for (const PrefixCase& c : prefix_cases()) {
            for (const Added& a : c.added) {
                const std::string key = std::string("HKLM\\") + kKeyRoot + "\\" + c.name;
                written_ &=
                    in_prefix("wine reg add " + single_quoted(key) + " /v Executable /t " + a.type +
                              " /d " + single_quoted(a.data) + " /f /reg:" + a.view);
            }
        }
        written_ &= in_prefix("wineserver -w");
    }

    static inline bool written_ = true;
};

const std::string kGamePath = "C:\\Games\\XWA\\XWingAlliance.exe";

std::vector<PrefixCase> prefix_cases() {
    return {
        {"Missing", {}, RegistryOutcome::Missing, ""},
        {"StringIn32BitView", {{"32", "REG_SZ", kGamePath}}, RegistryOutcome::Value, kGamePath},
        {"StringIn64BitView", {{"64", "REG_SZ", kGamePath}}, RegistryOutcome::Value, kGamePath},
        {"The32BitViewComesFirst",
         {{"64", "REG_SZ", "E:\\64\\XWingAlliance.exe"}, {"32", "REG_SZ", kGamePath}},
         RegistryOutcome::Value,
         kGamePath},
        {"ExpandableString",
         {{"32", "REG_EXPAND_SZ", "%ProgramFiles%\\XWA\\XWingAlliance.exe"}},
         RegistryOutcome::Value,
         "%ProgramFiles%\\XWA\\XWingAlliance.exe"},
        {"QuotesAndBrackets",
         {{"32", "REG_SZ", "C:\\X-Wing \"Alliance\" [2.02]\\XWingAlliance.exe"}},
         RegistryOutcome::Value,
         "C:\\X-Wing \"Alliance\" [2.02]\\XWingAlliance.exe"},
        {"LettersBeyondAscii",
         {{"32", "REG_SZ",
           "D:\\Spiele\\Gr\xC3\xB6\xC3\x9F"
           "e\\XWingAlliance.exe"}},
         RegistryOutcome::Value,
         "D:\\Spiele\\Gr\xC3\xB6\xC3\x9F"
         "e\\XWingAlliance.exe"},
        {"Dword", {{"32", "REG_DWORD", "1"}}, RegistryOutcome::ReadError, ""},
        {"Binary", {{"64", "REG_BINARY", "433a5c"}}, RegistryOutcome::ReadError, ""},
    };
}

TEST_P(WinePrefixRegistry, LinuxReaderFindsWhatWineWrote) {
    if (test_prefix() == nullptr) {
        GTEST_SKIP() << "MORVEX_TEST_WINEPREFIX names no throwaway Wine prefix";
    }
    ASSERT_TRUE(written_) << "wine reg add failed in " << test_prefix();
    const PrefixCase& c = GetParam();
    setenv("WINEPREFIX", test_prefix(), 1);
    const platform::RegistryText read =
        platform::read_local_machine_string(std::string(kKeyRoot) + "\\" + c.name, "Executable");
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinePrefixRegistry, testing::ValuesIn(prefix_cases()),
                         [](const testing::TestParamInfo<PrefixCase>& info) {
                             return info.param.name;
                         });

}  // namespace
