#include "library/picture_export.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <optional>

#include "library/bmp_file.h"
#include "library/container.h"
#include "library/picture_rules.h"

namespace morvex {

namespace {

std::string folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The kind's export name without the window's output folder.
std::optional<std::string> export_file_name(LibraryKind kind, const ImageRecord& record) {
    std::optional<std::string> name = picture_rules::exportName(kind, record);
    if (name && name->rfind(picture_rules::kOutputFolder, 0) == 0) {
        name->erase(0, picture_rules::kOutputFolder.size());
    }
    return name;
}

struct ExportRun {
    LibraryKind kind;
    const ExportPath& path_for;
    std::map<std::string, int> names;  // folded file name -> the entry that took it
};

ExportedEntry export_entry(ExportRun& run, EntryWalker& walker, const WalkedEntry& walked) {
    ExportedEntry out;
    out.ordinal = walked.ordinal;
    out.record = walked.record;
    const std::optional<std::string> name = export_file_name(run.kind, walked.record);
    if (!name) {
        out.state = ExportState::NoName;
        return out;
    }
    out.file_name = *name;
    Result<ImageEntry> entry = walker.read_palette_and_pixels();
    if (!entry) {
        out.state = ExportState::Unreadable;
        out.error = entry.error();
        return out;
    }
    const std::optional<Bitmap8> picture = picture_rules::decodeForExport(run.kind, *entry);
    if (!picture) {
        out.state = ExportState::Undecoded;
        return out;
    }
    if (const auto [taken, fresh] = run.names.emplace(folded(*name), walked.ordinal); !fresh) {
        out.state = ExportState::SharedName;
        out.name_holder = taken->second;
        return out;
    }
    out.path = run.path_for(*name);
    if (const Status written = write_bmp_file(out.path, *picture); !written) {
        out.state = ExportState::Unwritten;
        out.error = written.error();
        return out;
    }
    out.state = ExportState::Written;
    return out;
}

}  // namespace

int ExportOutcome::written() const {
    return int(std::count_if(entries.begin(), entries.end(), [](const ExportedEntry& e) {
        return e.state == ExportState::Written;
    }));
}

bool ExportOutcome::complete() const {
    return unreached.empty() && written() == int(entries.size());
}

Result<ExportOutcome> export_pictures(LibraryKind kind, const std::string& library_path,
                                      const ExportSelection& selection, const ExportPath& path_for,
                                      ExportFileType /*type*/) {
    Result<EntryWalker> walker = EntryWalker::open(library_path);
    if (!walker) {
        return Result<ExportOutcome>::failure(walker.error());
    }
    ExportOutcome outcome;
    outcome.image_count = walker->header().image_count;
    ExportRun run{kind, path_for, {}};
    std::set<int> reached;
    while (const std::optional<WalkedEntry> walked = walker->next()) {
        ++outcome.walked;
        if (selection.takes(walked->ordinal)) {
            reached.insert(walked->ordinal);
            outcome.entries.push_back(export_entry(run, *walker, *walked));
        }
    }
    outcome.stopped_because = walker->stopped_because();
    if (selection.all) {
        for (int ordinal = outcome.walked + 1; ordinal <= outcome.image_count; ++ordinal) {
            outcome.unreached.push_back(ordinal);
        }
    } else {
        std::set_difference(selection.ordinals.begin(), selection.ordinals.end(), reached.begin(),
                            reached.end(), std::back_inserter(outcome.unreached));
    }
    return outcome;
}

}  // namespace morvex
