// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/help_text.h"

#include <cstddef>
#include <string>

#include "library/kinds/library_kinds.h"
#include "platform/version.h"

namespace morvex::cli {

namespace {

// "hull, map, ship or mission": the kinds table's names.
std::string kind_names() {
    // The separator goes before each name but the first, so the text neither starts nor ends with
    // one. With four kinds, i = 1 and 2 put ", " in front and i = 3, the last, puts " or ". A
    // table of one kind gives its bare name.
    std::string names;
    for (std::size_t i = 0; i < morvex::kLibraryKinds.size(); ++i) {
        if (i > 0) {
            names += i + 1 == morvex::kLibraryKinds.size() ? " or " : ", ";
        }
        names += morvex::kLibraryKinds[i].cli_name;
    }
    return names;
}

// "510x260: 0 to 99": a BATTLE/MISSION picture's size and its numbers.
std::string size_and_range(const morvex::MissionPictureDescription& picture) {
    // The lowest number is the literal 0 in the text; just the size and the highest number follow
    // the description, so a kind that started elsewhere would need a change here.
    return std::to_string(picture.width) + "x" + std::to_string(picture.height) + ": 0 to " +
           std::to_string(picture.highest_number());
}

// These lines spell out kExitOk, kExitFailure and kExitUsage by value and must change with them.
// print_command_help leaves them out for diff, whose exit 1 has another meaning.
void print_exit_codes(std::ostream& out) {
    out << "Exit codes: 0 done (for identify: yes), 1 failed or no (the reason is on standard\n"
           "  error), 2 wrong arguments (the usage follows).\n";
}

// What diff prints and how it ends, which is not how the other commands end.
void print_diff_text(std::ostream& out) {
    // Shared by print_usage and print_command_help, so both tell the same of diff. The "2 on
    // trouble" is what the caller of the program sees: run_diff returns kExitTrouble (0x102), and
    // main turns it into 2 without adding the usage line.
    out << "diff compares library A with library B (either may be a folder that unpack wrote,\n"
           "  taken as pack would write it) and prints one line a difference:\n"
           "    header FIELD: OLD -> NEW          group added GROUP, group removed GROUP\n"
           "    removed NAME                      added NAME\n"
           "    renumbered OLD_NAME -> NEW_NAME   (the same pixels under another number)\n"
           "    changed NAME: N pixels differ     (or: W x H -> W x H pixels, N pixels differ)\n"
           "    format NAME: OLD -> NEW           (24, 23, 7, 25, 25C, BC3, BC5, BC7)\n"
           "    changed NAME: the same pixels, stored otherwise\n"
           "    changed NAME: its pixel data differs and does not decode\n"
           "    group GROUP reserved dword N: OLD -> NEW\n"
           "    order: the same pictures in another order\n"
           "  NAME is Export's name without its ending (hull_26000_4700, ship_20001,\n"
           "  sMISSION_3), GROUP/ID in other libraries. --png writes OUTDIR/NAME.png for each\n"
           "  changed picture: old, new and the differing pixels in magenta, side by side.\n"
           "  diff exits 0 when A and B are the same, 1 when they differ, 2 on trouble (a file\n"
           "  that is no library, wrong arguments).\n";
}

}  // namespace

// The stream is the caller's choice: main passes standard output when help was asked for, and
// standard error when the command is missing or unknown.
void print_usage(std::ostream& err) {
    err << "usage:\n";
    // The lines come from the command table in its own order, so a command listed there appears
    // here without a change; what its arguments mean has to be added to the text below by hand.
    for (const Command& c : all_commands()) {
        err << "  morvex-cli " << c.name << " " << c.usage << "\n";
    }
    // The text gives this one range for hull and map alike, so it holds as long as both kinds
    // share step, first and last. Ship has its own range, and mission has one for each picture
    // size.
    const morvex::NumberRange& hull = morvex::describe(morvex::LibraryKind::Hull).numbers;
    const morvex::NumberRange& ship = morvex::describe(morvex::LibraryKind::Ship).numbers;
    // The binding needs exactly three entries in the table, in the order battle, mission, small
    // mission. Another count does not compile, but a changed order would go unnoticed and print
    // sizes in the wrong places of the sentence.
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
           "  library is copied to SHIP.tmp in the folder of morvex-cli.\n"
           "unpack writes any library FILE into DIR: one PNG a picture (indexed PNGs keep the\n"
           "  palette and indices of 24, 23 and 7 entries), library.toml listing the header,\n"
           "  groups and entries, and in DIR/.kept the bytes no picture gives back (BC3, BC5,\n"
           "  BC7, 25C, unknown formats). pack builds FILE from DIR again: unchanged pictures\n"
           "  give the same bytes, changed ones are encoded in their entry's format (BC3, BC5\n"
           "  and BC7 only with --format 25 or 25C), PNGs with no line in library.toml are\n"
           "  added under the number of their name, and lines whose PNG is gone are removed.\n";
    // Diff's own text comes before the general exit codes because it ends with the codes that hold
    // for diff alone.
    print_diff_text(err);
    err << "morvex-cli help COMMAND tells more of one command; --version names the release.\n";
    print_exit_codes(err);
}

void print_command_help(const Command& command, std::ostream& out) {
    out << "usage: morvex-cli " << command.name << " " << command.usage << "\n"
        << "  " << command.summary << "\n"
        << "example:\n  " << command.example << "\n";
    // Matched by the name in the command table. The early return keeps the general codes away,
    // since "1 failed or no" would contradict diff's "1 when they differ".
    if (command.name == "diff") {
        print_diff_text(out);
        return;
    }
    print_exit_codes(out);
}

// Main sends this to standard output and still checks that it arrived, so a failed write makes
// --version exit 1.
void print_version(std::ostream& out) {
    out << "morvex-cli " << platform::kVersion << "\n"
        << "Licence: " << platform::kLicenceId << " (" << platform::kLicenceLine << ")\n";
}

}  // namespace morvex::cli
