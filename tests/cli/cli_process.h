// SPDX-License-Identifier: GPL-3.0-or-later
// Running the built morvex-cli and collecting what it printed and how it ended.
#pragma once

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace morvex::testing {

struct CliRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

#ifdef _WIN32
// cmd.exe: the arguments of these tests hold no double quotes.
inline std::string shell_quoted(const std::string& word) {
    return "\"" + word + "\"";
}
#else
inline std::string shell_quoted(const std::string& word) {
    std::string q = "'";
    for (char c : word) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}
#endif

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs morvex-cli (or a copy of it at `program`) with the arguments; its output is caught in
// files of the folder.
inline CliRun run_cli(const std::vector<std::string>& args, const std::filesystem::path& folder,
                      const std::string& program = MORVEX_CLI_PATH) {
    const std::filesystem::path out = folder / ".cli-out";
    const std::filesystem::path err = folder / ".cli-err";
    std::string command = shell_quoted(program);
    for (const std::string& a : args) {
        command += " " + shell_quoted(a);
    }
#ifdef _WIN32
    // cmd.exe /c drops the first and the last quote of the whole line: one more pair keeps them.
    command = "\"" + command + " >" + shell_quoted(out.string()) + " 2>" +
              shell_quoted(err.string()) + " <NUL\"";
    // Under Wine, cmd.exe now and then fails to start a program that is there: it exits with
    // 9009 ("Can't recognize ... as an internal or external command"), a code morvex-cli never
    // returns. The program is then started again, at most twice more.
    constexpr int kCommandNotStarted = 9009;
    int status = std::system(command.c_str());
    for (int again = 0; again < 2 && status == kCommandNotStarted; ++again) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        status = std::system(command.c_str());
    }
    CliRun run;
    run.exit_code = status;
#else
    command +=
        " >" + shell_quoted(out.string()) + " 2>" + shell_quoted(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    CliRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = slurp(out);
    run.err = slurp(err);
#ifdef _WIN32
    // A Windows console program ends its printed lines with CR LF.
    for (std::string* text : {&run.out, &run.err}) {
        for (std::size_t at = text->find("\r\n"); at != std::string::npos;
             at = text->find("\r\n", at)) {
            text->erase(at, 1);
        }
    }
#endif
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

}  // namespace morvex::testing
