// SPDX-License-Identifier: GPL-3.0-or-later
// morvex-cli export [--png] KIND FILE OUTDIR [ORDINAL...]: what the kind's library window does
// on Export BMP (or, with --png, on Export PNG), for every image entry of FILE or for the
// entries of the given ordinals (1-based), written into OUTDIR under the window's file names
// ("hull_26000_4700.bmp", "hull_26000_4700.png"). OUTDIR is made when it does not exist, with
// the folders above it; when it cannot be, one line says so and nothing is exported.
//
// One line on out for each file written; one line on err for each selected entry that was
// skipped, with the reason. Exit 1 when any selected entry was skipped or FILE cannot be read
// as a library of KIND.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/progress_line.h"
#include "library/container/container.h"
#include "library/operations/picture_export.h"

namespace morvex::cli {

namespace {

constexpr std::uint32_t kMaxOrdinal = 65535;  // the image count is 16 bits

struct ExportJob {
    LibraryKind kind;
    std::string library;
    std::ostream& out;
    std::ostream& err;
    int skipped = 0;
};

void skip(ExportJob& job, int ordinal, const std::string& which, const std::string& reason) {
    job.err << "export: skipped entry " << ordinal << which << ": " << reason << "\n";
    ++job.skipped;
}

std::string describe(const ImageRecord& r) {
    return " (group id " + std::to_string(r.group_id) + ", image id " + std::to_string(r.image_id) +
           ")";
}

// One line for the entry: "wrote PATH" on out, or on err why it was skipped.
void tell_entry(ExportJob& job, const ExportedEntry& e) {
    const ImageRecord& r = e.record;
    switch (e.state) {
        case ExportState::Written:
            job.out << "wrote " << e.path << "\n";
            return;
        case ExportState::NoName:
            skip(job, e.ordinal, describe(r),
                 "its width " + std::to_string(r.block_width) +
                     " is none of 510, 260 and 100, so it is not saved");
            return;
        case ExportState::SharedName:
            skip(job, e.ordinal, describe(r),
                 "entries " + std::to_string(e.name_holder) + " and " + std::to_string(e.ordinal) +
                     " share the name " + e.file_name);
            return;
        case ExportState::Unreadable:
            skip(job, e.ordinal, describe(r), "could not be read: " + e.error);
            return;
        case ExportState::Undecoded:
            skip(job, e.ordinal, describe(r), "did not decode: " + e.error);
            return;
        case ExportState::Unwritten:
            skip(job, e.ordinal, describe(r),
                 "could not be written to \"" + e.path + "\": " + e.error);
            return;
    }
}

// The ordinals asked for, from the argument at first on; every entry of the library when
// none were given.
std::optional<std::set<int>> ordinals_argument(const Arguments& args, std::size_t first,
                                               std::ostream& err) {
    std::set<int> ordinals;
    for (std::size_t i = first; i < args.size(); ++i) {
        const auto ordinal = number_argument("export", "ORDINAL", args[i], 1, kMaxOrdinal, err);
        if (!ordinal) {
            return std::nullopt;
        }
        ordinals.insert(int(*ordinal));
    }
    return ordinals;
}

// "entry 4" or "entries 4 to 9".
std::string entries_text(int first, int last) {
    return first == last ? "entry " + std::to_string(first)
                         : "entries " + std::to_string(first) + " to " + std::to_string(last);
}

// The selected entries that the walk did not reach: past the last entry, or after a damaged
// one. A run of them is told in one line.
void skip_unreached(ExportJob& job, const ExportOutcome& outcome) {
    const std::vector<int>& unreached = outcome.unreached;
    const int image_count = outcome.image_count;
    const int stopped_at = outcome.walked + 1;
    const std::string& stopped_because = outcome.stopped_because;
    // One line for each run of consecutive ordinals on the same side of the image count.
    for (std::size_t i = 0; i < unreached.size();) {
        const bool counted = unreached[i] <= image_count;
        std::size_t j = i + 1;
        while (j < unreached.size() && unreached[j] == unreached[j - 1] + 1 &&
               (unreached[j] <= image_count) == counted) {
            ++j;
        }
        const int first = unreached[i];
        const int last = unreached[j - 1];
        job.skipped += int(j - i);
        const std::string which = entries_text(first, last);
        if (!counted) {
            job.err << "export: skipped " << which << ": no such entry: \"" << job.library
                    << "\" holds " << image_count << " image entries\n";
        } else if (stopped_because.find("lies past the end of the file") != std::string::npos &&
                   first >= stopped_at) {
            // Every entry from the first one that lies past the end lies past it too.
            const std::string these =
                first == last ? "entry " + std::to_string(first) + " lies" : which + " lie";
            job.err << "export: " << these << " past the end of the file\n";
        } else {
            job.err << "export: skipped " << which << ": not reached: "
                    << (stopped_because.empty() ? std::string("the library ends before it")
                                                : stopped_because)
                    << "\n";
        }
        i = j;
    }
}

}  // namespace

int run_export(const Arguments& args, std::ostream& out, std::ostream& err) {
    // "--png" comes first, before the kind.
    const bool png = !args.empty() && args[0] == "--png";
    const std::size_t at = png ? 1 : 0;
    if (args.size() < at + 3) {
        return kExitUsage;
    }
    const std::optional<LibraryKind> kind = kind_argument("export", args[at], err);
    const auto asked = kind ? ordinals_argument(args, at + 3, err) : std::nullopt;
    if (!asked) {
        return kExitUsage;
    }
    ExportJob job{*kind, args[at + 1], out, err, 0};
    if (!identify_kind(*kind, job.library)) {
        // A file without the signature is told as the readers tell it; a library of another
        // kind as such.
        const Result<EntryWalker> walker = EntryWalker::open(job.library);
        if (!walker && walker.error() == no_library_message(job.library)) {
            err << "export: " << walker.error() << "\n";
        } else {
            err << "export: \"" << job.library << "\" is not a " << kind_name(*kind)
                << " library\n";
        }
        return kExitFailure;
    }
    const std::filesystem::path folder(args[at + 2]);
    if (const Status made = make_export_folder(args[at + 2]); !made) {
        err << "export: " << made.error() << "\n";
        return kExitFailure;
    }
    ProgressLine progress(err, "export", "pictures");
    const Result<ExportOutcome> outcome = export_pictures(
        *kind, job.library,
        asked->empty() ? ExportSelection::everything() : ExportSelection::of(*asked),
        [&folder](const std::string& file_name) { return (folder / file_name).string(); },
        png ? ExportFileType::Png : ExportFileType::Bmp,
        [&progress](int done, int total) {
            progress.show(done, total);
            return true;
        });
    progress.clear();
    if (!outcome) {
        err << "export: " << outcome.error() << "\n";
        return kExitFailure;
    }
    for (const ExportedEntry& entry : outcome->entries) {
        tell_entry(job, entry);
    }
    skip_unreached(job, *outcome);
    return job.skipped == 0 ? kExitOk : kExitFailure;
}

}  // namespace morvex::cli
