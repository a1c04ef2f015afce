// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wine_registry_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"
#ifndef _WIN32
#include "scratch_folder.h"
#endif

namespace {

using platform::parse_wine_registry_value;
using platform::RegistryOutcome;
#ifndef _WIN32
using platform_tests::EnvironmentGuard;
using platform_tests::ScratchFolder;
#endif

// Feeds text in Wine's registry file format to parse_wine_registry_value and unescape_wine_text,
// then puts such text in a scratch prefix and reads it back through the platform's registry
// functions. The parser and unescaping tests need no files and build everywhere, while the prefix
// tests are left out on Windows. kSystemReg serves both the table of value cases and the first
// prefix test, so changing an entry there can alter results in two places. Throughout, Missing
// means no such key or value, and ReadError means something was there but could not be read as a
// string.
constexpr const char* kGameKey =
    "SOFTWARE\\LucasArts Entertainment Company LLC\\X-Wing Alliance\\v1.0";

// A system.reg as Wine writes it for a 64-bit prefix: the game's 32-bit entry under
// Wow6432Node, a plain entry beside it, and values of every kind around them.
const std::string kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\LucasArts Entertainment Company LLC\\\\X-Wing Alliance\\\\v1.0] 1700000000\n"
    "#time=1da1b2c3d4e5f60\n"
    "\"Executable\"=\"C:\\\\Plain\\\\XWingAlliance.exe\"\n"
    "\"OnlyPlain\"=\"plain\"\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\LucasArts Entertainment Company LLC\\\\X-Wing Alliance\\\\v1.0] "
    "1700000001\n"
    "#time=1da1b2c3d4e5f61\n"
    "@=\"default value\"\n"
    "\"Binary\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
    "  17,18,19,1a,1b,1c,1d,1e,1f,20\n"
    "\"CD Path\"=str(2):\"%SystemDrive%\\\\XWA\\\\\"\n"
    "\"Escapes\"=\"tab\\there \\\"quoted\\\" back\\\\slash \\x00e9t\\xe9\\x4e2d\\n\"\n"
    "\"Executable\"=\"D:\\\\Games\\\\XWA\\\\XWingAlliance.exe\"\n"
    "\"Installed\"=dword:00000001\n"
    "\"Multi\"=str(7):\"one\\0two\\0\"\n"
    "\"OddString\"=hex(1):41,00,42\n"
    "\"WithNul\"=\"before\\0after\"\n"
    "\"Quote\\\"In\\\\Name\"=\"found\"\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\LucasArts Entertainment Company LLC\\\\X-Wing Alliance\\\\v1.0\\\\"
    "Sub] 1700000002\n"
    "\"Sub\"=\"in a sub key\"\n"
    "\n"
    "[Software\\\\Other\\\\\\[Bracketed\\]] 1700000003\n"
    "\"Name\"=\"bracket key\"\n";

// Callers pass single backslashes, while the file's section header doubles them, so a match
// depends on the header being unescaped first.
const std::string kWowKey =
    "Software\\Wow6432Node\\LucasArts Entertainment Company LLC\\X-Wing Alliance\\v1.0";

// One lookup in kSystemReg and its full result. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct ValueCase {
    const char* name;
    std::string key;
    std::string value_name;
    RegistryOutcome outcome;
    std::string text;
};

class WineRegistryValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(WineRegistryValue, ReadsStringsAndRefusesOtherTypes) {
    const ValueCase& c = GetParam();
    const platform::RegistryText read = parse_wine_registry_value(kSystemReg, c.key, c.value_name);
    // Outcome and text are both compared, so a refused or missing value must also leave the text
    // empty.
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.text, c.text);
}

// A value that exists with another type gives ReadError, even hex(1), whose number is that of a
// plain string. An expandable str(2) is accepted, with %SystemDrive% left as written. In Escapes,
// \x00e9t stops after four digits and yields é followed by t, \xe9 stops at the next backslash,
// and \x4e2d becomes the three UTF-8 bytes E4 B8 AD. The Sub cases check that a sub key's values
// belong to it alone and not to its parent.
INSTANTIATE_TEST_SUITE_P(
    Cases, WineRegistryValue,
    ::testing::Values(
        ValueCase{"Executable", kWowKey, "Executable", RegistryOutcome::Value,
                  "D:\\Games\\XWA\\XWingAlliance.exe"},
        ValueCase{"KeyAndNameInAnyCase",
                  "SOFTWARE\\WOW6432NODE\\lucasarts entertainment company llc\\X-WING "
                  "ALLIANCE\\V1.0",
                  "executable", RegistryOutcome::Value, "D:\\Games\\XWA\\XWingAlliance.exe"},
        ValueCase{"PlainKey", kGameKey, "Executable", RegistryOutcome::Value,
                  "C:\\Plain\\XWingAlliance.exe"},
        ValueCase{"ValueAfterContinuationLines", kWowKey, "CD Path", RegistryOutcome::Value,
                  "%SystemDrive%\\XWA\\"},
        ValueCase{"DefaultValue", kWowKey, "", RegistryOutcome::Value, "default value"},
        ValueCase{"Escapes", kWowKey, "Escapes", RegistryOutcome::Value,
                  "tab\there \"quoted\" back\\slash \xC3\xA9t\xC3\xA9\xE4\xB8\xAD\n"},
        ValueCase{"EndsAtNul", kWowKey, "WithNul", RegistryOutcome::Value, "before"},
        ValueCase{"EscapedValueName", kWowKey, "Quote\"In\\Name", RegistryOutcome::Value, "found"},
        ValueCase{"EscapedKeyName", "Software\\Other\\[Bracketed]", "Name", RegistryOutcome::Value,
                  "bracket key"},
        ValueCase{"SubKeyIsItsOwnKey", kWowKey + "\\Sub", "Sub", RegistryOutcome::Value,
                  "in a sub key"},
        ValueCase{"Dword", kWowKey, "Installed", RegistryOutcome::ReadError, ""},
        ValueCase{"Hex", kWowKey, "Binary", RegistryOutcome::ReadError, ""},
        ValueCase{"MultiString", kWowKey, "Multi", RegistryOutcome::ReadError, ""},
        ValueCase{"TypedHex", kWowKey, "OddString", RegistryOutcome::ReadError, ""},
        ValueCase{"ValueOfASubKeyNotInParent", kWowKey, "Sub", RegistryOutcome::Missing, ""},
        ValueCase{"ValueOfAnotherKey", kWowKey, "OnlyPlain", RegistryOutcome::Missing, ""},
        ValueCase{"MissingValue", kWowKey, "Nothing", RegistryOutcome::Missing, ""},
        ValueCase{"MissingKey", "Software\\Nowhere", "Executable", RegistryOutcome::Missing, ""},
        ValueCase{"PrefixOfAKeyIsNotTheKey", "Software\\Wow6432Node", "Executable",
                  RegistryOutcome::Missing, ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST(WineRegistryText, CarriageReturnsAndTruncatedFilesAreHandled) {
    // The value stands in the file as x and two backslashes before the closing quote. Backslashes
    // must be taken in pairs, or the second would seem to escape that quote and the string would
    // never end.
    const std::string crlf = "WINE REGISTRY Version 2\r\n[Software\\\\A] 1\r\n\"V\"=\"x\\\\\"\r\n";
    EXPECT_EQ(parse_wine_registry_value(crlf, "Software\\A", "V").text, "x\\");
    // The key and the value name are found before the text runs out, so this is ReadError and not
    // Missing.
    const std::string cut = "[Software\\\\A] 1\n\"V\"=\"never closed";
    EXPECT_EQ(parse_wine_registry_value(cut, "Software\\A", "V").outcome,
              RegistryOutcome::ReadError);
    // The trailing backslash promises another line that never comes; the parser has to stop at the
    // end of the text.
    const std::string cut_hex = "[Software\\\\A] 1\n\"V\"=hex:01,\\";
    EXPECT_EQ(parse_wine_registry_value(cut_hex, "Software\\A", "V").outcome,
              RegistryOutcome::ReadError);
    EXPECT_EQ(parse_wine_registry_value("", "Software\\A", "V").outcome, RegistryOutcome::Missing);
}

// Two continued lines in a row check that skipping goes on until a line without a trailing
// backslash, and that the value right after it is still seen.
TEST(WineRegistryText, AContinuationLineNeverStartsAKeyOrValue) {
    const std::string text =
        "[Software\\\\A] 1\n"
        "\"Data\"=hex:01,\\\n"
        "  02,\\\n"
        "  03\n"
        "\"V\"=\"after\"\n";
    EXPECT_EQ(parse_wine_registry_value(text, "Software\\A", "V").text, "after");
}

struct UnescapeCase {
    std::string escaped;
    std::string plain;
};

class WineUnescape : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(WineUnescape, UndoesWinesEscapes) {
    EXPECT_EQ(platform::unescape_wine_text(GetParam().escaped), GetParam().plain);
}

// \x0041BC takes 0041 as A and leaves BC as plain text, while \x with no digit after it loses just
// its backslash. \101 is octal for A. The \0 beside it yields a real NUL, so the expected string
// needs an explicit length of 2. Unescaping keeps that NUL; the cut seen in the EndsAtNul case
// belongs to reading a value. A lone backslash at the end stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, WineUnescape,
    ::testing::Values(UnescapeCase{"C:\\\\XWA\\\\", "C:\\XWA\\"}, UnescapeCase{"\\\"", "\""},
                      UnescapeCase{"\\n\\r\\t", "\n\r\t"}, UnescapeCase{"\\x41", "A"},
                      UnescapeCase{"\\x0041BC", "ABC"},  // at most four hex digits
                      UnescapeCase{"\\xe9", "\xC3\xA9"}, UnescapeCase{"\\x20ac", "\xE2\x82\xAC"},
                      UnescapeCase{"\\x", "x"}, UnescapeCase{"\\101\\0", std::string("A\0", 2)},
                      UnescapeCase{"\\[\\]", "[]"}, UnescapeCase{"end\\", "end\\"},
                      UnescapeCase{"", ""}));

#ifndef _WIN32
// The registry reader against a fake Wine prefix.
class WinePrefixRegistry : public ::testing::Test {
  protected:
    // Must be declared before the guard: members are built in order, and the guard's initialiser
    // already asks for this folder's path.
    ScratchFolder prefix;
    EnvironmentGuard wine{"WINEPREFIX", prefix.path()};
};

// Both keys hold an Executable, and the D: path shows that the Wow6432Node one wins over C:\Plain.
// OnlyPlain exists just under the plain key, so finding it proves the fallback. Installed is a
// dword, and its ReadError must not be turned into Missing by that fallback.
TEST_F(WinePrefixRegistry, TheThirtyTwoBitViewComesFirst) {
    prefix.write("system.reg", kSystemReg);
    const platform::RegistryText read = platform::read_game_executable_entry();
    EXPECT_EQ(read.outcome, RegistryOutcome::Value);
    EXPECT_EQ(read.text, "D:\\Games\\XWA\\XWingAlliance.exe");
    EXPECT_EQ(platform::read_local_machine_string(kGameKey, "OnlyPlain").text, "plain");
    EXPECT_EQ(platform::read_local_machine_string(kGameKey, "Installed").outcome,
              RegistryOutcome::ReadError);
}

TEST_F(WinePrefixRegistry, AThirtyTwoBitPrefixHasOnlyThePlainKey) {
    prefix.write("system.reg",
                 "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n"
                 "[Software\\\\LucasArts Entertainment Company LLC\\\\X-Wing Alliance\\\\v1.0] "
                 "1700000000\n\"Executable\"=\"C:\\\\XWA\\\\XWingAlliance.exe\"\n");
    EXPECT_EQ(platform::read_game_executable_entry().text, "C:\\XWA\\XWingAlliance.exe");
}

TEST_F(WinePrefixRegistry, NoPrefixOrNoEntryIsMissing) {
    // This read has to come before the write below, while the prefix still has no system.reg.
    EXPECT_EQ(platform::read_game_executable_entry().outcome, RegistryOutcome::Missing);
    prefix.write("system.reg", "WINE REGISTRY Version 2\n\n[Software\\\\Other] 1\n\"A\"=\"b\"\n");
    EXPECT_EQ(platform::read_game_executable_entry().outcome, RegistryOutcome::Missing);
}

TEST_F(WinePrefixRegistry, AnUnreadableRegistryFileIsAReadError) {
    // A folder stands where the file is expected, so the name exists but cannot be read as a file.
    // That must stay distinct from a prefix without a registry.
    prefix.make_folders("system.reg");
    EXPECT_EQ(platform::read_game_executable_entry().outcome, RegistryOutcome::ReadError);
}

#endif

}  // namespace
