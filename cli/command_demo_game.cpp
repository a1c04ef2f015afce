// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli demo-game DIR: writes a synthetic game folder into DIR (created when missing).
#include "cli/commands.h"
#include "demo/demo_game.h"

namespace morvex::cli {

int run_demo_game(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        return kExitUsage;
    }
    const Status written = demo::write_demo_game(args[0]);
    if (!written) {
        err << "demo-game: " << written.error() << "\n";
        return kExitFailure;
    }
    out << "Demo game written to " << args[0] << "\n";
    return kExitOk;
}

}  // namespace morvex::cli
