// SPDX-License-Identifier: GPL-3.0-or-later
// Running other programs from the Windows tests: reg.exe to write registry values, and a second
// process of our own that looks for the first one's identity window.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace windows_test {

// The folder of the running test executable, ending in a backslash.
std::string executable_folder();

// Starts `command_line` (CreateProcessA, no console window of its own) and waits for it to end,
// dispatching this thread's window messages meanwhile, so that a window of this thread can
// answer the other process. The exit code, or nothing when the program could not be started
// or did not end within the time limit (it is then ended).
std::optional<unsigned long> run_and_wait(
    const std::string& command_line, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Dispatches this thread's pending window messages.
void dispatch_pending_messages();

// Puts a command-line argument in double quotes (the arguments used here hold no quotes).
std::string quoted(const std::string& argument);

}  // namespace windows_test
