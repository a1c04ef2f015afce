// morvex-cli: the library operations from the command line, on native paths.
#include <iostream>
#include <string>

#include "cli/commands.h"

namespace {

void print_usage(std::ostream& err) {
    err << "usage:\n";
    for (const morvex::cli::Command& c : morvex::cli::all_commands()) {
        err << "  morvex-cli " << c.name << " " << c.usage << "\n";
    }
    err << "KIND is hull, map, ship or mission.\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace morvex::cli;
    if (argc < 2) {
        print_usage(std::cerr);
        return kExitUsage;
    }
    const Command* command = find_command(argv[1]);
    if (command == nullptr) {
        std::cerr << "morvex-cli: unknown command \"" << argv[1] << "\"\n";
        print_usage(std::cerr);
        return kExitUsage;
    }
    const Arguments args(argv + 2, argv + argc);
    const int code = command->run(args, std::cout, std::cerr);
    std::cout.flush();
    if (code == kExitUsage) {
        std::cerr << "usage: morvex-cli " << command->name << " " << command->usage << "\n";
    }
    return code;
}
