// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli identify KIND FILE: prints yes or no; exit 0 for yes, 1 for no.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "library/container/container.h"

namespace morvex::cli {

int run_identify(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        return kExitUsage;
    }
    const std::optional<LibraryKind> kind = kind_argument("identify", args[0], err);
    if (!kind) {
        return kExitUsage;
    }
    const bool yes = identify_kind(*kind, args[1]);
    out << (yes ? "yes" : "no") << "\n";
    return yes ? kExitOk : kExitFailure;
}

}  // namespace morvex::cli
