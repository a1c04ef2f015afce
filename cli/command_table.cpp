// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "cli/commands.h"

namespace morvex::cli {

namespace {

// One entry a command: name, usage, function, summary, example. Add new commands at the end.
// clang-format off
constexpr Command kCommands[] = {
    {"create", "KIND FILE", run_create,
     "writes a new, empty library of the kind",
     "morvex-cli create hull demo-game/Resdata/HULLNEW.DAT"},
    {"identify", "KIND FILE", run_identify,
     "answers whether FILE is a library of the kind (exit 0: yes, 1: no)",
     "morvex-cli identify ship demo-game/Resdata/SHIPDEMO.DAT"},
    {"list", "FILE", run_list,
     "lists the header, the groups and every picture of a library",
     "morvex-cli list demo-game/Resdata/HULLDEMO.DAT"},
    {"renumber", "KIND FILE ORDINAL OLD NEW", run_renumber,
     "gives the ORDINALth picture (1-based) the number NEW in place of OLD",
     "morvex-cli renumber hull demo-game/Resdata/HULLDEMO.DAT 1 100 9800"},
    {"demo-game", "DIR", run_demo_game,
     "writes a synthetic game folder to try the tools on",
     "morvex-cli demo-game demo-game"},
    {"export", "[--png] KIND FILE OUTDIR [ORDINAL...]", run_export,
     "writes the pictures of a library as BMP or PNG files",
     "morvex-cli export --png hull demo-game/Resdata/HULLDEMO.DAT pictures"},
    {"import", "[--dither] KIND FILE PICTURE NUMBER [PICTURE NUMBER ...]", run_import,
     "adds PNG or BMP pictures to a library, all in one write or none",
     "morvex-cli import hull demo-game/Resdata/HULLDEMO.DAT craft.png 9900"},
    {"check", "GAME_FOLDER", run_check,
     "checks a game folder as the game reads it: resdata.txt, libraries, crafts, ship list",
     "morvex-cli check demo-game"},
    {"unpack", "FILE DIR", run_unpack,
     "writes a library as a folder of PNG files with its manifest library.toml",
     "morvex-cli unpack demo-game/Resdata/SHIPDEMO.DAT ship-folder"},
    {"pack", "[--format 25|25C] DIR FILE", run_pack,
     "builds a library from a folder that unpack wrote, in one write",
     "morvex-cli pack ship-folder demo-game/Resdata/SHIPDEMO.DAT"},
    {"diff", "[--png OUTDIR] A B", run_diff,
     "prints what differs between two libraries, or a library and an unpacked folder",
     "morvex-cli diff demo-game/Resdata/SHIPDEMO.DAT ship-folder"},
};
// clang-format on

}  // namespace

// The span views the table itself, in table order, and copies nothing. The table has static
// storage, so the span and the pointers find_command returns stay valid until the program ends.
std::span<const Command> all_commands() {
    // The span takes its length from the array type, so a command added to the table is covered
    // here without a count to update.
    return kCommands;
}

// Looks a command up by its whole name, case included: "pack" passes over "unpack" and stops at
// the tenth entry, while "Pack" or "pac" finds nothing. An unknown or empty name gives null, so
// test the result before using it.
const Command* find_command(std::string_view name) {
    // The search runs from the top and stops at the first match, so a second entry with the same
    // name would never be returned; names in the table must be unique.
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [name](const Command& c) { return c.name == name; });
    // The end position is one past the last entry and must not be dereferenced, so it becomes null
    // first.
    return it == std::end(kCommands) ? nullptr : &*it;
}

}  // namespace morvex::cli
