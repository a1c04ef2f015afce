// morvex-cli: the library operations from the command line, on native paths.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "cli/program_folder.h"
#include "library/library_kinds.h"
#include "library/rollback_journal.h"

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

// "hull, map, ship or mission": the kinds table's names.
std::string kind_names() {
    std::string names;
    for (std::size_t i = 0; i < morvex::kLibraryKinds.size(); ++i) {
        if (i > 0) {
            names += i + 1 == morvex::kLibraryKinds.size() ? " or " : ", ";
        }
        names += morvex::kLibraryKinds[i].cliName;
    }
    return names;
}

// "510x260: 0 to 99": a BATTLE/MISSION picture's size and its numbers.
std::string size_and_range(const morvex::MissionPictureDescription& picture) {
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + ": 0 to " +
           std::to_string(picture.highestNumber());
}

void print_usage(std::ostream& err) {
    err << "usage:\n";
    for (const morvex::cli::Command& c : morvex::cli::all_commands()) {
        err << "  morvex-cli " << c.name << " " << c.usage << "\n";
    }
    const morvex::NumberRange& hull = morvex::describe(morvex::LibraryKind::Hull).numbers;
    const morvex::NumberRange& ship = morvex::describe(morvex::LibraryKind::Ship).numbers;
    const auto& [battle, mission, smallMission] = morvex::kMissionPictureKinds;
    err << "KIND is " << kind_names() << ".\n"
        << "export writes the pictures of FILE (all, or the entries of the ORDINALs, 1-based)\n"
           "  into OUTDIR as Morvex's Export BMP names them: hull_GROUP_ID.bmp, map_GROUP_ID.bmp,\n"
           "  ship_GROUP.bmp, BATTLE_N.bmp, MISSION_N.bmp, sMISSION_N.bmp; with --png, RGBA PNG\n"
           "  files with the game's transparency under the same names ending in .png. OUTDIR\n"
           "  is made when it does not exist.\n"
           "import adds each PICTURE (PNG or BMP of the kind's size) to FILE under its NUMBER,\n"
           "  all in one write or none; pictures of more colours are reduced to 256 (--dither\n"
           "  dithers them), transparent pixels of ship and mission pictures are left undrawn.\n"
           "  NUMBER: for hull and map the image id (a multiple of "
        << hull.step << ", " << hull.first << " to " << hull.last << "), for ship the\n  group id ("
        << ship.first << " to " << ship.last << "), for mission the picture number (" << battle.name
        << " " << size_and_range(battle) << ",\n  " << mission.name << " "
        << size_and_range(mission) << ", " << smallMission.name << " "
        << size_and_range(smallMission)
        << "). Before a ship import the\n"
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
    // Journals of libraries that cannot lie beside them go where SHIP.tmp goes.
    const std::string ship_copy = ship_copy_path();
    morvex::set_journal_folder(ship_copy.substr(0, ship_copy.find_last_of("\\/") + 1));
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
