#include "library/picture_export.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <variant>

#include "library/bmp_file.h"
#include "library/container.h"
#include "library/decoded_image.h"
#include "library/entry_picture.h"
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
    std::uint64_t budget = 0;          // export_decode_budget of the library
    std::uint64_t decoded = 0;         // bytes decoded so far
};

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
    if (const Status written = write_picture(out.path, *picture); !written) {
        out.state = ExportState::Unwritten;
        out.error = written.error();
        return out;
    }
    out.state = ExportState::Written;
    return out;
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

Result<ExportOutcome> export_pictures(LibraryKind kind, const std::string& library_path,
                                      const ExportSelection& selection, const ExportPath& path_for,
                                      ExportFileType type) {
    Result<EntryWalker> walker = EntryWalker::open(library_path);
    if (!walker) {
        return Result<ExportOutcome>::failure(walker.error());
    }
    ExportOutcome outcome;
    outcome.image_count = walker->header().image_count;
    ExportRun run{kind, type, path_for, {}, export_decode_budget(walker->file_size()), 0};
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
