// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli pack [--format 25|25C] DIR FILE: the library built from an unpacked folder and
// written over FILE in one atomic write under its lock (library/folder/folder_pack.h). Every
// refusal names the file and leaves FILE as it was.
#include "cli/commands.h"
#include "library/folder/folder_pack.h"
#include "library/io/file_io.h"

namespace morvex::cli {

int run_pack(const Arguments& args, std::ostream& out, std::ostream& err) {
    PackOptions options;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            if (i + 1 == args.size()) {
                return kExitUsage;
            }
            const std::string& format = args[++i];
            if (format == "25") {
                options.convert = PackConversion::Raw32;
            } else if (format == "25C") {
                options.convert = PackConversion::Lzma32;
            } else {
                err << "pack: --format takes 25 or 25C, not \"" << format << "\"\n";
                return kExitUsage;
            }
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.size() != 2) {
        return kExitUsage;
    }
    const Status packed = pack_folder(file_system_path(rest[0]), rest[1], options);
    if (!packed) {
        err << "pack: " << packed.error() << "; \"" << rest[1] << "\" is unchanged\n";
        return kExitFailure;
    }
    out << "Packed \"" << rest[0] << "\" into \"" << rest[1] << "\"\n";
    return kExitOk;
}

}  // namespace morvex::cli
