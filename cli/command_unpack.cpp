// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli unpack FILE DIR: the library written as a folder of PNG files, kept bytes and its
// manifest library.toml (library/folder/folder_unpack.h). Where pack would not give the
// library's bytes back, each place is named on err; the folder is written all the same.
#include "cli/commands.h"
#include "library/folder/folder_unpack.h"
#include "library/io/file_io.h"

namespace morvex::cli {

int run_unpack(const Arguments& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        return kExitUsage;
    }
    const Result<UnpackOutcome> outcome = unpack_library(args[0], file_system_path(args[1]));
    if (!outcome) {
        err << "unpack: " << outcome.error() << "\n";
        return kExitFailure;
    }
    for (const std::string& place : outcome->not_reproduced) {
        err << "unpack: pack will not give the same bytes back: " << place << "\n";
    }
    out << "Unpacked " << outcome->pictures << (outcome->pictures == 1 ? " picture" : " pictures")
        << " of \"" << args[0] << "\" into \"" << args[1] << "\"";
    if (outcome->kept > 0) {
        out << "; " << outcome->kept << (outcome->kept == 1 ? " entry keeps" : " entries keep")
            << " its bytes in .kept";
    }
    out << "\n";
    return kExitOk;
}

}  // namespace morvex::cli
