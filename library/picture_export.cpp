#include "library/picture_export.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "library/bmp_file.h"
#include "library/container.h"
#include "library/file_io.h"
#include "library/picture_rules.h"
#include "library/png_file.h"
#include "library/rgba_image.h"

namespace morvex {

namespace {

std::string folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The kind's export name without the window's output folder: the BMP name, or for PNG the
// same name ending in ".png".
std::optional<std::string> export_file_name(LibraryKind kind, const ImageRecord& record,
                                            ExportFileType type) {
    std::optional<std::string> name = picture_rules::exportName(kind, record);
    if (!name) {
        return name;
    }
    if (name->rfind(picture_rules::kOutputFolder, 0) == 0) {
        name->erase(0, picture_rules::kOutputFolder.size());
    }
    if (type == ExportFileType::Png) {
        constexpr std::string_view kBmp = ".bmp";
        if (name->size() >= kBmp.size() &&
            name->compare(name->size() - kBmp.size(), kBmp.size(), kBmp) == 0) {
            name->erase(name->size() - kBmp.size());
        }
        *name += ".png";
    }
    return name;
}

// A picture ready to be written: the 8-bit bitmap of a BMP or the RGBA picture of a PNG.
using DecodedPicture = std::variant<Bitmap8, RgbaImage>;

Result<DecodedPicture> decode(LibraryKind kind, ImageEntry& entry, ExportFileType type) {
    if (type == ExportFileType::Png) {
        Result<RgbaImage> picture = picture_rules::decodeRgbaForExport(entry);
        if (!picture) {
            return Result<DecodedPicture>::failure(picture.error());
        }
        return DecodedPicture(std::move(*picture));
    }
    Result<Bitmap8> picture = picture_rules::decodeForExport(kind, entry);
    if (!picture) {
        return Result<DecodedPicture>::failure(picture.error());
    }
    return DecodedPicture(std::move(*picture));
}

Status write_picture(const std::string& path, const DecodedPicture& picture) {
    if (const Bitmap8* bitmap = std::get_if<Bitmap8>(&picture)) {
        return write_bmp_file(path, *bitmap);
    }
    return write_png_file(path, std::get<RgbaImage>(picture));
}

struct ExportRun {
    LibraryKind kind;
    ExportFileType type;
    const ExportPath& path_for;
    std::map<std::string, int> names;  // folded file name -> the entry that took it
};

ExportedEntry export_entry(ExportRun& run, EntryWalker& walker, const WalkedEntry& walked) {
    ExportedEntry out;
    out.ordinal = walked.ordinal;
    out.record = walked.record;
    const std::optional<std::string> name = export_file_name(run.kind, walked.record, run.type);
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
    const Result<DecodedPicture> picture = decode(run.kind, *entry, run.type);
    if (!picture) {
        out.state = ExportState::Undecoded;
        out.error = picture.error();
        return out;
    }
    if (const auto [taken, fresh] = run.names.emplace(folded(*name), walked.ordinal); !fresh) {
        out.state = ExportState::SharedName;
        out.name_holder = taken->second;
        return out;
    }
    out.path = run.path_for(*name);
    if (const Status written = write_picture(out.path, *picture); !written) {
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

Status make_export_folder(const std::string& folder) {
    const std::filesystem::path path = file_system_path(folder);
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (!error && !std::filesystem::is_directory(path, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        // Some systems end their texts in a line break.
        std::string reason = error.message();
        reason.erase(reason.find_last_not_of(" \r\n") + 1);
        return Status::failure("Cannot create the folder " + folder + ": " + reason);
    }
    return Status::success();
}

Result<ExportOutcome> export_pictures(LibraryKind kind, const std::string& library_path,
                                      const ExportSelection& selection, const ExportPath& path_for,
                                      ExportFileType type) {
    Result<EntryWalker> walker = EntryWalker::open(library_path);
    if (!walker) {
        return Result<ExportOutcome>::failure(walker.error());
    }
    ExportOutcome outcome;
    outcome.image_count = walker->header().image_count;
    ExportRun run{kind, type, path_for, {}};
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
