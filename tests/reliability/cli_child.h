// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli as a child process that a test may kill at any moment: started with fork and
// execv (no shell between, so the pid is the program's), waited for with its exit code.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace morvex::testing {

// Starts morvex-cli with the arguments, its output going to the files (or thrown away).
inline pid_t start_cli(const std::vector<std::string>& args, const std::string& out = "/dev/null",
                       const std::string& err = "/dev/null") {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) {
            _exit(126);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(MORVEX_CLI_PATH));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(MORVEX_CLI_PATH, argv.data());
        _exit(127);
    }
    return pid;
}

// The exit code, or -1 when the process was killed.
inline int wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace morvex::testing
