// morvex-cli export KIND FILE OUTDIR [ORDINAL...]: what the kind's library window does on
// Export BMP, for every image entry of FILE or for the entries of the given ordinals
// (1-based), written into OUTDIR under the window's file names ("hull_26000_4700.bmp").
//
// One line on out for each file written; one line on err for each selected entry that was
// skipped, with the reason. Exit 1 when any selected entry was skipped or FILE cannot be read
// as a library of KIND.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "library/bmp_file.h"
#include "library/container.h"
#include "library/decoded_image.h"
#include "library/picture_rules.h"

namespace morvex::cli {

namespace {

constexpr std::uint32_t kMaxOrdinal = 65535;  // the image count is 16 bits

struct ExportJob {
    LibraryKind kind;
    std::string library;
    std::filesystem::path folder;
    std::ostream& out;
    std::ostream& err;
    int skipped = 0;
    std::map<std::string, int> names;  // file name -> the entry written under it
};

void skip(ExportJob& job, int ordinal, const std::string& which, const std::string& reason) {
    job.err << "export: skipped entry " << ordinal << which << ": " << reason << "\n";
    ++job.skipped;
}

std::string describe(const ImageRecord& r) {
    return " (group id " + std::to_string(r.group_id) + ", image id " + std::to_string(r.image_id) +
           ")";
}

std::string undecoded_reason(const ImageRecord& r) {
    const auto side = [](std::uint32_t v) { return int(std::min<std::uint32_t>(v, INT_MAX)); };
    if (!image_size_allowed(side(r.block_width), side(r.block_height))) {
        return "did not decode: " + std::to_string(r.block_width) + " x " +
               std::to_string(r.block_height) + " is no size a picture can have";
    }
    return "did not decode: its row-run data does not end after exactly " +
           std::to_string(r.block_height) + " rows";
}

void export_entry(ExportJob& job, EntryWalker& walker, const WalkedEntry& walked) {
    const ImageRecord& r = walked.record;
    // The window's name below its output folder; BATTLE/MISSION pictures of other widths have
    // none.
    const std::optional<std::string> name = picture_rules::exportName(job.kind, r);
    if (!name) {
        skip(job, walked.ordinal, describe(r),
             "its width " + std::to_string(r.block_width) +
                 " is none of 510, 260 and 100, so it is not saved");
        return;
    }
    // A library holding a number twice: the first entry keeps the name, the others are
    // reported rather than written over it.
    const std::string file_name = name->substr(picture_rules::kOutputFolder.size());
    if (const auto [taken, fresh] = job.names.emplace(file_name, walked.ordinal); !fresh) {
        skip(job, walked.ordinal, describe(r),
             "entries " + std::to_string(taken->second) + " and " + std::to_string(walked.ordinal) +
                 " share the name " + file_name);
        return;
    }
    Result<ImageEntry> entry = walker.read_palette_and_pixels();
    if (!entry) {
        skip(job, walked.ordinal, describe(r), "could not be read: " + entry.error());
        return;
    }
    const std::optional<Bitmap8> picture = picture_rules::decodeForExport(job.kind, *entry);
    if (!picture) {
        skip(job, walked.ordinal, describe(r), undecoded_reason(r));
        return;
    }
    const std::string path = (job.folder / file_name).string();
    if (const Status written = write_bmp_file(path, *picture); !written) {
        skip(job, walked.ordinal, describe(r),
             "could not be written to \"" + path + "\": " + written.error());
        return;
    }
    job.out << "wrote " << path << "\n";
}

// The ordinals asked for; every entry of the library when none were given.
std::optional<std::set<int>> ordinals_argument(const Arguments& args, std::ostream& err) {
    std::set<int> ordinals;
    for (std::size_t i = 3; i < args.size(); ++i) {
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
void skip_unreached(ExportJob& job, const std::set<int>& selected, const std::set<int>& reached,
                    int image_count, int stopped_at, const std::string& stopped_because) {
    std::vector<int> unreached;
    for (int ordinal : selected) {
        if (reached.count(ordinal) == 0) {
            unreached.push_back(ordinal);
        }
    }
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
    if (args.size() < 3) {
        return kExitUsage;
    }
    const std::optional<LibraryKind> kind = kind_argument("export", args[0], err);
    const auto asked = kind ? ordinals_argument(args, err) : std::nullopt;
    if (!asked) {
        return kExitUsage;
    }
    ExportJob job{*kind, args[1], std::filesystem::path(args[2]), out, err, 0, {}};
    if (!identify_kind(*kind, job.library)) {
        err << "export: \"" << job.library << "\" is not a " << kind_name(*kind) << " library\n";
        return kExitFailure;
    }
    Result<EntryWalker> walker = EntryWalker::open(job.library);
    if (!walker) {
        err << "export: " << walker.error() << "\n";
        return kExitFailure;
    }
    const int image_count = walker->header().image_count;
    std::set<int> selected = *asked;
    for (int ordinal = 1; asked->empty() && ordinal <= image_count; ++ordinal) {
        selected.insert(ordinal);
    }
    std::set<int> reached;
    int walked_count = 0;
    while (const std::optional<WalkedEntry> walked = walker->next()) {
        ++walked_count;
        if (selected.count(walked->ordinal) != 0) {
            reached.insert(walked->ordinal);
            export_entry(job, *walker, *walked);
        }
    }
    skip_unreached(job, selected, reached, image_count, walked_count + 1,
                   walker->stopped_because());
    return job.skipped == 0 ? kExitOk : kExitFailure;
}

}  // namespace morvex::cli
