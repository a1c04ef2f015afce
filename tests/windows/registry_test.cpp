// SPDX-License-Identifier: GPL-3.0-or-later
// The registry read on the real registry: values written with Windows' own reg.exe into the
// 32-bit view (as the game's 32-bit installer does) and the 64-bit view (as a 64-bit tool
// does), read back by read_local_machine_string, which looks in the 32-bit view first.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "reg_exe.h"

namespace {

using platform::RegistryOutcome;

// Exercises the registry reader against real keys that reg.exe has written. Each test first makes
// a CleanRegistryKey, which clears leftovers from an earlier run and deletes the key again at the
// end, then writes its values and compares the outcome and text read back. Most cases share this
// test key, so they must not run at the same time in several processes. The game's own key is used
// only when it does not exist beforehand.
constexpr char kTestKey[] = "SOFTWARE\\Morvex Tests\\Registry";

using windows_test::CleanRegistryKey;
using windows_test::kGameKey;
using windows_test::RegValue;
using View = windows_test::RegistryView;

// A failed write is reported but does not end the test, so the read that follows may fail as well;
// the first message names the cause. Writing under HKEY_LOCAL_MACHINE normally needs an elevated
// process.
void write_value(const std::string& key, const std::string& name, const RegValue& value) {
    EXPECT_TRUE(windows_test::reg_add(key, name, value))
        << "reg add " << key << " " << value.type << " " << value.data;
}

// The text is empty for missing values and read errors as well as for an empty string, so only the
// outcome tells these three apart.
struct ReadCase {
    const char* name;
    std::vector<RegValue> values;  // written under kTestKey as "Executable"
    RegistryOutcome outcome;
    std::string text;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class RegistryRead : public testing::TestWithParam<ReadCase> {};

// Values are written in the order the row lists them, all under one name, and a second value
// replaces the first only if both go to the same view. An empty list writes nothing, so the key
// stays absent after the clean-up.
TEST_P(RegistryRead, FindsWhatRegExeWrote) {
    const ReadCase& c = GetParam();
    CleanRegistryKey clean(kTestKey);
    for (const RegValue& value : c.values) {
        write_value(kTestKey, "Executable", value);
    }
    const platform::RegistryText read = platform::read_local_machine_string(kTestKey, "Executable");
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.text, c.text);
}

const std::string kGamePath = "C:\\Games\\XWA\\XWingAlliance.exe";
// The path has 3 + 1500 + 18 = 1521 characters, well beyond MAX_PATH (260), so a reader with a
// fixed buffer of that size would cut it short or fail.
const std::string kLongPath = "D:\\" + std::string(1500, 'x') + "\\XWingAlliance.exe";

// In The32BitViewComesFirst the 64-bit value is written first, which shows that the view decides
// and not the order of writing. Expandable strings must come back with their percent signs, as the
// text was stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryRead,
    testing::Values(
        ReadCase{"NoKey", {}, RegistryOutcome::Missing, ""},
        ReadCase{"StringIn32BitView",
                 {{View::Bits32, "REG_SZ", kGamePath}},
                 RegistryOutcome::Value,
                 kGamePath},
        ReadCase{"StringIn64BitView",
                 {{View::Bits64, "REG_SZ", kGamePath}},
                 RegistryOutcome::Value,
                 kGamePath},
        ReadCase{"The32BitViewComesFirst",
                 {{View::Bits64, "REG_SZ", "E:\\Tool\\XWingAlliance.exe"},
                  {View::Bits32, "REG_SZ", kGamePath}},
                 RegistryOutcome::Value,
                 kGamePath},
        ReadCase{"ExpandableStringIsNotExpanded",
                 {{View::Bits32, "REG_EXPAND_SZ", "%ProgramFiles%\\XWA\\XWingAlliance.exe"}},
                 RegistryOutcome::Value,
                 "%ProgramFiles%\\XWA\\XWingAlliance.exe"},
        ReadCase{"ExpandableStringIn64BitView",
                 {{View::Bits64, "REG_EXPAND_SZ", "%SystemDrive%\\XWA\\XWingAlliance.exe"}},
                 RegistryOutcome::Value,
                 "%SystemDrive%\\XWA\\XWingAlliance.exe"},
        ReadCase{"EmptyString", {{View::Bits32, "REG_SZ", ""}}, RegistryOutcome::Value, ""},
        ReadCase{"LongerThanAFirstGuess",
                 {{View::Bits32, "REG_SZ", kLongPath}},
                 RegistryOutcome::Value,
                 kLongPath},
        ReadCase{"DwordIsAReadError",
                 {{View::Bits32, "REG_DWORD", "1"}},
                 RegistryOutcome::ReadError,
                 ""},
        ReadCase{"DwordIn64BitViewIsAReadError",
                 {{View::Bits64, "REG_DWORD", "1"}},
                 RegistryOutcome::ReadError,
                 ""},
        // A value of the wrong type in the 32-bit view is not passed over for the 64-bit one.
        ReadCase{"DwordIn32BitViewHidesA64BitString",
                 {{View::Bits32, "REG_DWORD", "1"}, {View::Bits64, "REG_SZ", kGamePath}},
                 RegistryOutcome::ReadError,
                 ""},
        ReadCase{"BinaryIsAReadError",
                 {{View::Bits32, "REG_BINARY", "433a5c"}},
                 RegistryOutcome::ReadError,
                 ""},
        ReadCase{"MultiStringIsAReadError",
                 {{View::Bits32, "REG_MULTI_SZ", "C:\\XWA\\XWingAlliance.exe"}},
                 RegistryOutcome::ReadError,
                 ""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The key exists in both views here but holds only "Other". That must give the same outcome as no
// key at all, and not a read error.
TEST(RegistryValue, KeyWithoutTheValueIsMissing) {
    CleanRegistryKey clean(kTestKey);
    write_value(kTestKey, "Other", {View::Bits32, "REG_SZ", kGamePath});
    write_value(kTestKey, "Other", {View::Bits64, "REG_SZ", kGamePath});
    const platform::RegistryText read = platform::read_local_machine_string(kTestKey, "Executable");
    EXPECT_EQ(read.outcome, RegistryOutcome::Missing);
    EXPECT_EQ(read.text, "");
}

// Both the key path and the value name are asked for in a different case from the one written,
// while the data must come back exactly as stored.
TEST(RegistryValue, KeyAndValueNamesMatchWithoutRegardToCase) {
    CleanRegistryKey clean(kTestKey);
    write_value(kTestKey, "Executable", {View::Bits32, "REG_SZ", kGamePath});
    const platform::RegistryText read =
        platform::read_local_machine_string("software\\MORVEX TESTS\\registry", "EXECUTABLE");
    EXPECT_EQ(read.outcome, RegistryOutcome::Value);
    EXPECT_EQ(read.text, kGamePath);
}

// The game's own entry, as its 32-bit installer writes it and as a 64-bit tool would.
class GameEntry : public testing::TestWithParam<View> {};

TEST_P(GameEntry, IsReadFromEitherView) {
    // This check must stay ahead of CleanRegistryKey, whose constructor deletes the key from both
    // views and would destroy a real installation's entry. GTEST_SKIP returns from the test body,
    // so nothing below it runs.
    if (windows_test::key_exists_in_either_view(kGameKey)) {
        GTEST_SKIP() << "the game's own registry entry is there: it is left alone";
    }
    CleanRegistryKey clean(kGameKey);
    write_value(kGameKey, "Executable", {GetParam(), "REG_SZ", kGamePath});
    const platform::RegistryText read = platform::read_game_executable_entry();
    EXPECT_EQ(read.outcome, RegistryOutcome::Value);
    EXPECT_EQ(read.text, kGamePath);
}

INSTANTIATE_TEST_SUITE_P(Views, GameEntry, testing::Values(View::Bits32, View::Bits64),
                         [](const testing::TestParamInfo<View>& info) {
                             // The parameter is a bare enum value without a name field, so the
                             // test name is derived from the view.
                             return info.param == View::Bits32 ? "Bits32" : "Bits64";
                         });

}  // namespace
