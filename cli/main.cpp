// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli: the library operations from the command line, on native paths.
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/program_folder.h"
#include "library/io/rollback_journal.h"

namespace {

// Flushes standard output; why it failed, if it did, now or at an earlier write.
std::optional<std::string> output_failure() {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && std::cout.good() && std::ferror(stdout) == 0) {
        return std::nullopt;
    }
    return error != 0 ? std::generic_category().message(error)
                      : std::string("the output stream reports an error");
}

// --version, --help and help [COMMAND]: what morvex-cli says of itself, on standard output.
// Returns the exit code, or nothing when the arguments ask for a command.
std::optional<int> answer_about_itself(int argc, char** argv) {
    using namespace morvex::cli;
    const std::string first = argv[1];
    if (first == "--version") {
        print_version(std::cout);
        return kExitOk;
    }
    if (first == "--help" || first == "-h" || (first == "help" && argc == 2)) {
        print_usage(std::cout);
        return kExitOk;
    }
    if (first != "help") {
        return std::nullopt;
    }
    const Command* command = find_command(argv[2]);
    if (command == nullptr || argc > 3) {
        std::cerr << "morvex-cli: no command \"" << argv[2] << "\" to tell of\n";
        print_usage(std::cerr);
        return kExitUsage;
    }
    print_command_help(*command, std::cout);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace morvex::cli;
    if (argc < 2) {
        print_usage(std::cerr);
        return kExitUsage;
    }
    int code = kExitOk;
    if (const std::optional<int> answered = answer_about_itself(argc, argv)) {
        code = *answered;
    } else if (const Command* command = find_command(argv[1]); command == nullptr) {
        std::cerr << "morvex-cli: unknown command \"" << argv[1] << "\"\n";
        print_usage(std::cerr);
        return kExitUsage;
    } else {
        const Arguments args(argv + 2, argv + argc);
        // Journals of libraries that cannot lie beside them go where SHIP.tmp goes.
        const std::string ship_copy = ship_copy_path();
        morvex::set_journal_folder(ship_copy.substr(0, ship_copy.find_last_of("\\/") + 1));
        code = command->run(args, std::cout, std::cerr);
        if (code == kExitTrouble) {
            code = kExitUsage;
        } else if (code == kExitUsage) {
            std::cerr << "usage: morvex-cli " << command->name << " " << command->usage << "\n";
        }
    }
    // What was said on standard output counts only when it arrived (a full disk, a closed pipe).
    if (const std::optional<std::string> failed = output_failure(); failed) {
        std::cerr << "Cannot write the output: " << *failed << "\n";
        return kExitFailure;
    }
    return code;
}
