// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of morvex-cli: a table of name, usage line and function.
//
// A command gets the arguments that follow its name and writes to out and err. It returns
// kExitOk, kExitFailure (the operation failed or the answer is no; err says why) or kExitUsage
// (the arguments are wrong; main then prints the command's usage line); diff, whose exit 1 means
// "they differ", returns kExitTrouble when it fails. A new command lives
// in its own command_<name>.cpp and is listed in command_table.cpp.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvex::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// diff's "trouble" (a file that is no library, a picture that cannot be written): main exits 2
// as on wrong arguments, but without the usage line, since the arguments were right.
inline constexpr int kExitTrouble = 0x102;

using Arguments = std::vector<std::string>;
using CommandFunction = int (*)(const Arguments& args, std::ostream& out, std::ostream& err);

struct Command {
    std::string_view name;
    std::string_view usage;  // the arguments after the name, e.g. "KIND FILE"
    CommandFunction run;
    std::string_view summary;  // one line: what the command does
    std::string_view example;  // one command line that works on the demo game folder
};

// Every command, in the order the usage text lists them.
std::span<const Command> all_commands();

// The command of that name, or nullptr.
const Command* find_command(std::string_view name);

// The commands' functions, one for each command_<name>.cpp.
int run_create(const Arguments& args, std::ostream& out, std::ostream& err);
int run_identify(const Arguments& args, std::ostream& out, std::ostream& err);
int run_list(const Arguments& args, std::ostream& out, std::ostream& err);
int run_renumber(const Arguments& args, std::ostream& out, std::ostream& err);
int run_demo_game(const Arguments& args, std::ostream& out, std::ostream& err);
int run_export(const Arguments& args, std::ostream& out, std::ostream& err);
int run_import(const Arguments& args, std::ostream& out, std::ostream& err);
int run_check(const Arguments& args, std::ostream& out, std::ostream& err);
int run_unpack(const Arguments& args, std::ostream& out, std::ostream& err);
int run_pack(const Arguments& args, std::ostream& out, std::ostream& err);
int run_diff(const Arguments& args, std::ostream& out, std::ostream& err);

}  // namespace morvex::cli
