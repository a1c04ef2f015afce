// SPDX-License-Identifier: GPL-3.0-or-later
// What morvex-cli says of itself: the usage of every command, the help of one command with an
// example, the exit codes, and the version with the licence.
#pragma once

#include <ostream>

#include "cli/commands.h"

namespace morvex::cli {

// "usage:" and one line a command, then what KIND, NUMBER and the options mean.
void print_usage(std::ostream& out);

// The usage of one command, what it does, an example and the exit codes.
void print_command_help(const Command& command, std::ostream& out);

// "morvex-cli 0.72b" and the licence.
void print_version(std::ostream& out);

}  // namespace morvex::cli
