// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli diff [--png OUTDIR] A B: what differs between two libraries, or between a library
// and a folder that unpack wrote (taken as the bytes pack would write of it). One line on out a
// difference (library/diff/library_diff.h); exit 0 when there is none, 1 when there is, 2 when
// A or B cannot be read as a library or the pictures cannot be written, as diff does. With
// --png, one PNG a changed picture in OUTDIR: old, new and the differing pixels side by side.
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/commands.h"
#include "library/container/container.h"
#include "library/diff/difference_pictures.h"
#include "library/diff/library_bytes.h"
#include "library/diff/library_diff.h"
#include "library/folder/folder_pack.h"
#include "library/io/file_io.h"

namespace morvex::cli {

namespace {

// A library file, or a folder packed in memory.
Result<LibraryContents> read_side(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(file_system_path(path), error)) {
        const Result<std::vector<std::uint8_t>> bytes = pack_folder_bytes(file_system_path(path));
        if (!bytes) {
            return Result<LibraryContents>::failure("the folder \"" + path +
                                                    "\" cannot be packed: " + bytes.error());
        }
        return parse_library_bytes(*bytes, path);
    }
    return read_entries(path);
}

}  // namespace

int run_diff(const Arguments& args, std::ostream& out, std::ostream& err) {
    const bool png = !args.empty() && args[0] == "--png";
    const std::size_t at = png ? 2 : 0;
    if (args.size() != at + 2) {
        return kExitUsage;
    }
    const std::string& old_path = args[at];
    const std::string& new_path = args[at + 1];
    Result<LibraryContents> old_library = read_side(old_path);
    if (!old_library) {
        err << "diff: " << old_library.error() << "\n";
        return kExitTrouble;
    }
    Result<LibraryContents> new_library = read_side(new_path);
    if (!new_library) {
        err << "diff: " << new_library.error() << "\n";
        return kExitTrouble;
    }
    for (const auto* side : {&old_library, &new_library}) {
        if (!(*side)->stopped_because.empty()) {
            err << "diff: \"" << (side == &old_library ? old_path : new_path)
                << "\": " << (*side)->stopped_because
                << "; the pictures after it are not compared\n";
        }
    }
    const LibraryDifferences differences = diff_libraries(*old_library, *new_library);
    for (const Difference& d : differences.lines) {
        out << d.line << "\n";
    }
    if (png) {
        const Result<std::vector<std::string>> written =
            write_difference_pictures(*old_library, *new_library, differences, args[1]);
        if (!written) {
            err << "diff: " << written.error() << "\n";
            return kExitTrouble;
        }
    }
    return differences.same() ? kExitOk : kExitFailure;
}

}  // namespace morvex::cli
