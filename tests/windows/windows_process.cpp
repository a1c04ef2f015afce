// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows_process.h"

#include <windows.h>

#include <vector>

namespace windows_test {

// Finds the test program's own folder and runs child programs under a time limit. While a child
// runs, run_and_wait sleeps until the child ends or a message arrives, and empties the queue
// through dispatch_pending_messages before it sleeps again. Callers put arguments through quoted
// themselves, since the command line is passed on as given.
std::string executable_folder() {
    std::vector<char> path(MAX_PATH * 4, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    const std::string text(path.data(), length);
    const std::size_t last = text.find_last_of("\\/");
    // For C:\t\a.exe the last separator is at 4, so five characters are kept: C:\t\.
    return last == std::string::npos ? std::string(".\\") : text.substr(0, last + 1);
}

void dispatch_pending_messages() {
    MSG message;
    // Messages sent by other threads are delivered inside PeekMessageA itself; only posted ones
    // reach the loop body.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::optional<unsigned long> run_and_wait(const std::string& command_line,
                                          std::chrono::milliseconds limit) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessA takes a non-const, null-terminated buffer, hence the copy.
    std::vector<char> writable(command_line.begin(), command_line.end());
    writable.push_back('\0');
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        return std::nullopt;
    }
    CloseHandle(process.hThread);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    bool ended = false;
    while (!ended) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            break;
        }
        // Only the time left is waited, so a stream of messages cannot extend the limit.
        const DWORD woken = MsgWaitForMultipleObjects(
            1, &process.hProcess, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            ended = true;
        } else if (woken == WAIT_OBJECT_0 + 1) {
            dispatch_pending_messages();
        } else {
            break;
        }
    }
    std::optional<unsigned long> result;
    DWORD exit_code = 0;
    if (ended && GetExitCodeProcess(process.hProcess, &exit_code)) {
        result = exit_code;
    } else if (!ended) {
        // The 1 is never returned: result stays empty here.
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    CloseHandle(process.hProcess);
    return result;
}

std::string quoted(const std::string& argument) {
    return "\"" + argument + "\"";
}

}  // namespace windows_test
