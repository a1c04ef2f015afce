// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli check GAME_FOLDER: reads the folder as the game does and reports, one line each,
// "error: FILE: TEXT", "warning: FILE: TEXT" or "note: FILE: TEXT" (FILE relative to the
// folder, "FILE:LINE:" for a line of a text file), then "N errors, M warnings". Exit 0 without
// an error, 1 with one or more.
#include <filesystem>

#include "check/game_folder_check.h"
#include "cli/commands.h"
#include "cli/progress_line.h"

namespace morvex::cli {

int run_check(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        return kExitUsage;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(args[0], error)) {
        err << "check: \"" << args[0] << "\" is not a folder\n";
        return kExitUsage;
    }
    ProgressLine progress(err, "check", "libraries");
    const check::Findings findings =
        check::check_game_folder(args[0], [&progress](int done, int total) {
            progress.show(done, total);
            return true;
        });
    progress.clear();
    out << findings.report();
    return findings.errors() == 0 ? kExitOk : kExitFailure;
}

}  // namespace morvex::cli
