// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance identity on the real window manager: a hidden top-level window of class
// "TAPPLICATION" titled "Morvex 0.72b" in this process, looked for by a second process
// (identity_probe.exe) as a second start of Morvex does.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/identity_window.h"
#include "windows_process.h"

namespace {

using windows_test::quoted;

// Checks the identity window from both sides: this process creates it, and a probe process,
// started with a command line built here, tells by its exit code whether it found it. Where the
// probe should also bring the window forward, the test then waits for the effect while dispatching
// this process's own messages. Each window lives as long as its local object, so scope decides
// what a probe can find.
constexpr unsigned long kFound = 0;
// Both values are exit codes of identity_probe. Its code for wrong arguments, 2, equals neither,
// so a badly built command line fails a test instead of passing for "none found".
constexpr unsigned long kNotFound = 1;

// The quotes keep a title with a blank in one argument: a bare Morvex 0.72b would reach the probe
// as two, and be taken for a title and a class.
std::string probe_command(const std::string& title) {
    return quoted(windows_test::executable_folder() + "identity_probe.exe") + " " + quoted(title);
}

// The added class switches the probe to a plain FindWindowA, which leaves the window as it is.
std::string probe_command(const std::string& title, const std::string& window_class) {
    return probe_command(title) + " " + quoted(window_class);
}

// Waits up to a few seconds, dispatching messages, until `done` holds.
template <typename Condition>
bool wait_for(Condition done) {
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (!done() && GetTickCount64() < deadline) {
        windows_test::dispatch_pending_messages();
        Sleep(10);
    }
    // Asked once more, so that a condition met during the last sleep still counts.
    return done();
}

TEST(IdentityWindow, IsAHiddenTopLevelWindowOfTheApplicationClassAndTitle) {
    platform::IdentityWindow identity(platform::kIdentityWindowTitle, {});
    ASSERT_TRUE(identity.created());
    HWND window = static_cast<HWND>(identity.handle());
    // Class and title are spelled out here rather than taken from the constant, so changing the
    // constant makes this test fail.
    EXPECT_EQ(FindWindowA("TAPPLICATION", "Morvex 0.72b"), window);
    EXPECT_FALSE(IsWindowVisible(window));
    // The desktop window is the parent of a top-level window; a child window would give another
    // handle.
    EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
    char class_name[64] = {};
    GetClassNameA(window, class_name, sizeof(class_name));
    EXPECT_STREQ(class_name, "TAPPLICATION");
    char title[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_STREQ(title, "Morvex 0.72b");
}

TEST(IdentityWindow, ASecondProcessFindsNoneWhenNoInstanceRuns) {
    EXPECT_EQ(windows_test::run_and_wait(probe_command(platform::kIdentityWindowTitle)), kNotFound);
}

TEST(IdentityWindow, ASecondProcessBringsTheRunningInstanceForward) {
    int raise_requests = 0;
    platform::IdentityWindow identity(platform::kIdentityWindowTitle, [&] { ++raise_requests; });
    ASSERT_TRUE(identity.created());

    EXPECT_EQ(windows_test::run_and_wait(probe_command(platform::kIdentityWindowTitle)), kFound);
    EXPECT_TRUE(wait_for([&] { return raise_requests > 0; }));
    // Restored by the other process, the window hides again: it is never shown to the user.
    EXPECT_TRUE(wait_for([&] { return !IsWindowVisible(static_cast<HWND>(identity.handle())); }));

    // A second round shows that the window can still be found and raised after it has hidden
    // again; the count must now pass 1, as the first request is already in it.
    EXPECT_EQ(windows_test::run_and_wait(probe_command(platform::kIdentityWindowTitle)), kFound);
    EXPECT_TRUE(wait_for([&] { return raise_requests > 1; }));
}

TEST(IdentityWindow, IsGoneForASecondProcessOnceDestroyed) {
    {
        // The inner block destroys the window before the probe starts.
        platform::IdentityWindow identity(platform::kIdentityWindowTitle, {});
        ASSERT_TRUE(identity.created());
    }
    EXPECT_EQ(windows_test::run_and_wait(probe_command(platform::kIdentityWindowTitle)), kNotFound);
}

// The second window has to be created although its class is already in use by the first.
TEST(IdentityWindow, TwoInstancesInOneProcessShareTheWindowClass) {
    platform::IdentityWindow first("Morvex identity one", {});
    platform::IdentityWindow second("Morvex identity two", {});
    EXPECT_TRUE(first.created());
    EXPECT_TRUE(second.created());
    EXPECT_NE(first.handle(), second.handle());
}

struct LookupCase {
    const char* name;
    const char* window_class;
    const char* title;
    unsigned long expected;
};

// Lets GoogleTest print a failing case by its name rather than as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class IdentityLookup : public testing::TestWithParam<LookupCase> {};

// FindWindowA matches the class without regard to case and the title exactly.
TEST_P(IdentityLookup, FromASecondProcess) {
    const LookupCase& c = GetParam();
    platform::IdentityWindow identity(platform::kIdentityWindowTitle, {});
    ASSERT_TRUE(identity.created());
    EXPECT_EQ(windows_test::run_and_wait(probe_command(c.title, c.window_class)), c.expected);
}

// The probe runs against one window throughout, and only the class and title asked for change:
// "tapplication" is found, while "Morvex 0.72", a mere prefix of the title, is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityLookup,
    testing::Values(LookupCase{"ExactClass", "TAPPLICATION", "Morvex 0.72b", kFound},
                    LookupCase{"LowerCaseClass", "tapplication", "Morvex 0.72b", kFound},
                    LookupCase{"MixedCaseClass", "TApplication", "Morvex 0.72b", kFound},
                    LookupCase{"OtherClass", "TAPPLICATIONS", "Morvex 0.72b", kNotFound},
                    LookupCase{"ShorterTitle", "TAPPLICATION", "Morvex 0.72", kNotFound},
                    LookupCase{"TitleWithBlank", "TAPPLICATION", " Morvex 0.72b ", kNotFound},
                    LookupCase{"OtherVersion", "TAPPLICATION", "Morvex 0.73b", kNotFound}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

}  // namespace
