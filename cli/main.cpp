// morvex-cli: the library operations from the command line, on native paths.
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "cli/commands.h"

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

void print_usage(std::ostream& err) {
    err << "usage:\n";
    for (const morvex::cli::Command& c : morvex::cli::all_commands()) {
        err << "  morvex-cli " << c.name << " " << c.usage << "\n";
    }
    err << "KIND is hull, map, ship or mission.\n"
           "export writes the pictures of FILE (all, or the entries of the ORDINALs, 1-based)\n"
           "  into OUTDIR as Morvex's Export BMP names them: hull_GROUP_ID.bmp, map_GROUP_ID.bmp,\n"
           "  ship_GROUP.bmp, BATTLE_N.bmp, MISSION_N.bmp, sMISSION_N.bmp.\n"
           "import adds an 8-bit BMP of the kind's size to FILE under NUMBER: for hull and map\n"
           "  the image id (a multiple of 100, 0 to 65500), for ship the group id (20001 to\n"
           "  20254), for mission the picture number (battle 510x260: 0 to 99, mission\n"
           "  260x260: 0 to 998, small mission 100x75: 0 to 999). Before a ship import the\n"
           "  library is copied to SHIP.tmp in the folder of morvex-cli.\n";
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
    if (code == kExitUsage) {
        std::cerr << "usage: morvex-cli " << command->name << " " << command->usage << "\n";
    }
    // What was said on standard output counts only when it arrived (a full disk, a closed pipe).
    if (const std::optional<std::string> failed = output_failure(); failed) {
        std::cerr << "Cannot write the output: " << *failed << "\n";
        return kExitFailure;
    }
    return code;
}
