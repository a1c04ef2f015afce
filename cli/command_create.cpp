// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli create KIND FILE: a new, empty library of the kind, replacing any file there.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "library/container/container.h"

namespace morvex::cli {

int run_create(const Arguments& args, std::ostream&, std::ostream& err) {
    if (args.size() != 2) {
        return kExitUsage;
    }
    const std::optional<LibraryKind> kind = kind_argument("create", args[0], err);
    if (!kind) {
        return kExitUsage;
    }
    if (const Status created = create_empty_library(*kind, args[1]); !created) {
        err << "create: " << created.error() << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace morvex::cli
