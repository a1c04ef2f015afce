#include <algorithm>

#include "cli/commands.h"

namespace morvex::cli {

namespace {

// One line a command: name, usage, function. Add new commands at the end.
// clang-format off
constexpr Command kCommands[] = {
    {"create", "KIND FILE", run_create},
    {"identify", "KIND FILE", run_identify},
    {"list", "FILE", run_list},
    {"renumber", "KIND FILE ORDINAL OLD NEW", run_renumber},
    {"demo-game", "DIR", run_demo_game},
    {"export", "[--png] KIND FILE OUTDIR [ORDINAL...]", run_export},
    {"import", "KIND FILE BMP NUMBER", run_import},
    {"check", "GAME_FOLDER", run_check},
};
// clang-format on

}  // namespace

std::span<const Command> all_commands() {
    return kCommands;
}

const Command* find_command(std::string_view name) {
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [name](const Command& c) { return c.name == name; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

}  // namespace morvex::cli
