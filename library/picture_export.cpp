// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/picture_export.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "library/atomic_file.h"
#include "library/bmp_file.h"
#include "library/container.h"
#include "library/decoded_image.h"
#include "library/entry_picture.h"
#include "library/file_io.h"
#include "library/picture_rules.h"
#include "library/pixel_format.h"
#include "library/png_file.h"
#include "library/record_side.h"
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

// The bytes of the file; a failure is worded as a failed write of the file named.
Result<std::vector<std::uint8_t>> encode(const std::string& name, const DecodedPicture& picture) {
    using Out = Result<std::vector<std::uint8_t>>;
    if (const Bitmap8* bitmap = std::get_if<Bitmap8>(&picture)) {
        return encode_bmp(*bitmap);
    }
    Out bytes = encode_png(std::get<RgbaImage>(picture));
    if (!bytes && bytes.error().rfind("The picture of ", 0) != 0) {
        return Out::failure("\"" + name + "\" could not be written: " + bytes.error() + ".");
    }
    return bytes;
}

struct ExportRun {
    LibraryKind kind;
    ExportFileType type;
    const ExportPath& path_for;
    BulkFileWriter files;
    std::map<std::string, int> names;  // folded file name -> the entry that took it
    // The entries written into files, each with its number there.
    std::vector<std::pair<std::size_t, std::size_t>> pending;  // entry index, file number
    std::uint64_t budget = 0;   // export_decode_budget of the library
    std::uint64_t decoded = 0;  // bytes decoded so far
};

std::string unwritten(const std::string& name, const std::string& why) {
    return "\"" + name + "\" could not be written. " + why;
}

// The bytes decoding the entry makes, four a pixel whatever the format; 0 when the decoders
// refuse it before decoding anything (no size a picture can have, an unknown format, data
// shorter than its blocks or pixels take).
std::uint64_t decoding_cost(const ImageEntry& entry) {
    const ImageRecord& record = entry.record;
    const int width = record_side(record.block_width);
    const int height = record_side(record.block_height);
    const PixelFormat format = pixel_format(record, entry.pixels.size());
    if (!image_size_allowed(width, height) || format == PixelFormat::Unknown ||
        entry.pixels.size() < least_pixel_data(format, record)) {
        return 0;
    }
    return std::uint64_t(width) * std::uint64_t(height) * kRgbaPixelBytes;
}

std::string over_budget_reason(const ExportRun& run, const ImageRecord& record,
                               std::uint64_t cost) {
    return "its " + std::to_string(record.block_width) + " x " +
           std::to_string(record.block_height) + " picture (" + std::to_string(cost) +
           " bytes decoded) would pass the " + std::to_string(run.budget) +
           " bytes that one export may decode from this library, of which " +
           std::to_string(run.budget - run.decoded) + " are left";
}

ExportedEntry export_entry(ExportRun& run, EntryWalker& walker, const WalkedEntry& walked,
                           std::size_t entry_index) {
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
    // A few kilobytes of a library must not make gigabytes of pictures.
    const std::uint64_t cost = decoding_cost(*entry);
    if (cost > run.budget - run.decoded) {
        out.state = ExportState::Undecoded;
        out.error = over_budget_reason(run, walked.record, cost);
        return out;
    }
    run.decoded += cost;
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
    const Result<std::vector<std::uint8_t>> bytes = encode(*name, *picture);
    if (!bytes) {
        out.state = ExportState::Unwritten;
        out.error = bytes.error();
        return out;
    }
    const Result<std::size_t> written = run.files.write(out.path, *bytes);
    if (!written) {
        out.state = ExportState::Unwritten;
        out.error = unwritten(*name, written.error());
        return out;
    }
    // Written once the files are put in place at the end.
    out.state = ExportState::Written;
    run.pending.emplace_back(entry_index, *written);
    return out;
}

// Puts the files written in place; those that fail there are told as unwritten.
void finish_files(ExportRun& run, std::vector<ExportedEntry>& entries) {
    const std::vector<Status> placed = run.files.finish();
    for (const auto& [entry_index, file] : run.pending) {
        ExportedEntry& entry = entries[entry_index];
        if (file < placed.size() && !placed[file]) {
            entry.state = ExportState::Unwritten;
            entry.error = unwritten(entry.file_name, placed[file].error());
        }
    }
    run.pending.clear();
}

}  // namespace

std::uint64_t export_decode_budget(std::uint64_t library_size) {
    // The largest picture the game uses, 2048 x 2048.
    constexpr std::int64_t kGamePicturePixels = kMaxImagePixels / 4;
    constexpr std::uint64_t kFloor = std::uint64_t(kGamePicturePixels) * kRgbaPixelBytes;
    constexpr std::uint64_t kPerLibraryByte = 1024;
    constexpr std::uint64_t kMostLibraryBytes =
        std::numeric_limits<std::uint64_t>::max() / kPerLibraryByte;
    return std::max(kFloor, std::min(library_size, kMostLibraryBytes) * kPerLibraryByte);
}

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
                                      ExportFileType type, const ExportProgress& progress) {
    Result<EntryWalker> walker = EntryWalker::open(library_path);
    if (!walker) {
        return Result<ExportOutcome>::failure(walker.error());
    }
    ExportOutcome outcome;
    outcome.image_count = walker->header().image_count;
    ExportRun run{kind, type, path_for, {}, {}, {}, export_decode_budget(walker->file_size()), 0};
    const int total = selection.all ? outcome.image_count : int(selection.ordinals.size());
    std::set<int> reached;
    while (const std::optional<WalkedEntry> walked = walker->next()) {
        ++outcome.walked;
        if (selection.takes(walked->ordinal)) {
            reached.insert(walked->ordinal);
            outcome.entries.push_back(export_entry(run, *walker, *walked, outcome.entries.size()));
            if (progress && !progress(int(outcome.entries.size()), total)) {
                outcome.stopped = true;
                break;
            }
        }
    }
    finish_files(run, outcome.entries);
    if (outcome.stopped) {
        return outcome;  // the entries after the last one handled are not told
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
