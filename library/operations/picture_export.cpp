// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/operations/picture_export.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "library/base/record_side.h"
#include "library/codecs/row_run7_codec.h"
#include "library/codecs/row_run_codec.h"
#include "library/codecs/two_byte_codec.h"
#include "library/container/container.h"
#include "library/container/entry_picture.h"
#include "library/container/pixel_format.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/kinds/mission_picture_kinds.h"
#include "library/picture_files/bmp_file.h"
#include "library/picture_files/png_file.h"
#include "library/pixels/decoded_image.h"
#include "library/pixels/quantize.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

namespace {

using mission_pictures::PictureKind;

std::string decimal(int value) {
    return std::to_string(value);
}

std::string no_size_reason(const ImageRecord& r) {
    return std::to_string(r.block_width) + " x " + std::to_string(r.block_height) +
           " is no size a picture can have";
}

std::string unknown_format_reason(const ImageRecord& r) {
    std::string format = "its image format " + std::to_string(r.image_format);
    if (r.image_format == kFormat32Bit) {
        format += " with colour count " + std::to_string(r.colour_count);
    }
    return format + " is none the program decodes";
}

std::string incomplete_reason(PixelFormat format, const ImageRecord& r) {
    switch (format) {
        case PixelFormat::RowRun:
            return "its row-run data does not end after exactly " + std::to_string(r.block_height) +
                   " rows";
        case PixelFormat::RowRun7:
            return "its format 7 data does not end after exactly " +
                   std::to_string(r.block_height) + " rows";
        default:
            return "its format " + format_label(format, r) +
                   " data does not describe the whole picture";
    }
}

// Data that cannot hold the whole picture, told before anything is decoded.
std::string too_short_reason(PixelFormat format, const ImageRecord& r, std::uint64_t bytes) {
    const std::string what = format == PixelFormat::Bgra32 ? "its pixels" : "its blocks";
    return "its " + std::to_string(bytes) + " bytes of format " + format_label(format, r) +
           " data are fewer than the " + std::to_string(least_pixel_data(format, r)) + " bytes " +
           what + " of " + std::to_string(r.block_width) + " x " + std::to_string(r.block_height) +
           " take";
}

// False for a format whose library this build was made without: it then decodes nothing.
bool decoder_built_in(PixelFormat format) {
    switch (format) {
        case PixelFormat::Lzma32:
#ifdef MORVEX_HAVE_LZMA
            return true;
#else
            return false;
#endif
        default:
            return true;
    }
}

// The palette extended with black to the 256 entries an exported BMP holds.
Bitmap8 with_full_palette(Bitmap8 bitmap) {
    bitmap.palette.resize(256, kBlack);
    return bitmap;
}

RgbaImage opaque_over_black(const RgbaImage& picture) {
    const ScreenImage screen = screen_over(picture, 0xFF000000u);
    RgbaImage opaque(screen.width, screen.height);
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) {
        const ScreenPixel p = screen.pixels[i];
        std::uint8_t* out = opaque.pixels.data() + i * kRgbaPixelBytes;
        out[0] = std::uint8_t(p >> 16);
        out[1] = std::uint8_t(p >> 8);
        out[2] = std::uint8_t(p);
        out[3] = 0xFF;
    }
    return opaque;
}

// The kind's own export decoder, as the kind has always exported its pictures.
Result<Bitmap8> decode_own_format(LibraryKind kind, ImageEntry& entry, int width, int height) {
    using R = Result<Bitmap8>;
    if (export_decoder(kind) == ExportDecoder::TwoByteGreyLevel) {
        Decoded8 decoded = decode_two_byte_export(width, height, ColourFunction::GreyLevel,
                                                  entry.pixels, entry.palette);
        if (decoded.image.width == 0) {
            return R::failure(no_size_reason(entry.record));
        }
        return std::move(decoded.image);
    }
    Decoded8 decoded = decode_row_run_export(width, height, entry.pixels, entry.palette);
    if (!decoded.complete) {
        return R::failure(incomplete_reason(PixelFormat::RowRun, entry.record));
    }
    return std::move(decoded.image);
}

// The pattern with {group}, {image} and {number} replaced by the numbers in decimal.
std::string expand_pattern(std::string_view pattern, int group, int image, int number) {
    const std::pair<std::string_view, int> fields[] = {
        {"{group}", group}, {"{image}", image}, {"{number}", number}};
    std::string name;
    while (!pattern.empty()) {
        bool replaced = false;
        for (const auto& [field, value] : fields) {
            if (pattern.starts_with(field)) {
                name += decimal(value);
                pattern.remove_prefix(field.size());
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            name += pattern.front();
            pattern.remove_prefix(1);
        }
    }
    return name;
}

// The export file name without its extension, from the kinds table's pattern: images by group
// and image id, ship groups by their group id, and BATTLE/MISSION pictures by their sub-kind's
// pattern, which the record's width picks, and picture number.
std::optional<std::string> export_stem(LibraryKind kind, const ImageRecord& record) {
    const int group_id = record.group_id;
    const int image_id = record.image_id;
    if (kind != LibraryKind::Mission) {
        return expand_pattern(describe(kind).export_pattern, group_id, image_id, image_id);
    }
    const std::optional<PictureKind> picture =
        mission_pictures::kind_by_width(record_side(record.block_width));
    if (!picture) {
        return std::nullopt;
    }
    const mission_pictures::PictureKindInfo& k = mission_pictures::info(*picture);
    return expand_pattern(k.export_pattern, group_id, image_id, image_id - k.id_base);
}

std::string folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The file name of the entry: the kind's pattern with ".bmp", or ".png" for PNG.
std::optional<std::string> export_file_name(LibraryKind kind, const ImageRecord& record,
                                            ExportFileType type) {
    std::optional<std::string> stem = export_stem(kind, record);
    if (stem) {
        *stem += type == ExportFileType::Png ? ".png" : ".bmp";
    }
    return stem;
}

// A picture ready to be written: the 8-bit bitmap of a BMP or the RGBA picture of a PNG.
using DecodedPicture = std::variant<Bitmap8, RgbaImage>;

Result<DecodedPicture> decode(LibraryKind kind, ImageEntry& entry, ExportFileType type) {
    if (type == ExportFileType::Png) {
        Result<RgbaImage> picture = morvex::decode_rgba_for_export(entry);
        if (!picture) {
            return Result<DecodedPicture>::failure(picture.error());
        }
        return DecodedPicture(std::move(*picture));
    }
    Result<Bitmap8> picture = morvex::decode_for_export(kind, entry);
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

ExportDecoder export_decoder(LibraryKind kind) {
    return describe(kind).encoding == PictureEncoding::TwoByte ? ExportDecoder::TwoByteGreyLevel
                                                               : ExportDecoder::RowRun;
}

Result<Bitmap8> decode_for_export(LibraryKind kind, ImageEntry& entry) {
    using R = Result<Bitmap8>;
    const ImageRecord& record = entry.record;
    const int width = record_side(record.block_width);
    const int height = record_side(record.block_height);
    if (!image_size_allowed(width, height)) {
        return R::failure(no_size_reason(record));
    }
    const PixelFormat format = pixel_format(record, entry.pixels.size());
    if (format == PixelFormat::Unknown) {
        return R::failure(unknown_format_reason(record));
    }
    if (format == own_format(kind)) {
        return decode_own_format(kind, entry, width, height);
    }
    if (format == PixelFormat::RowRun7) {
        Decoded8 decoded = decode_row_run7_indexed(width, height, entry.pixels, entry.palette);
        if (!decoded.complete) {
            return R::failure(incomplete_reason(format, record));
        }
        return with_full_palette(std::move(decoded.image));
    }
    Result<RgbaImage> picture = decode_rgba_for_export(entry);
    if (!picture) {
        return R::failure(picture.error());
    }
    // A BMP of 8 bits has no alpha and 256 colours at most: the picture is drawn over black,
    // then reduced to the colours the file can hold.
    const QuantizeOptions options{256, false, false};
    Result<Bitmap8> reduced = quantize(opaque_over_black(*picture), options);
    if (!reduced) {
        return R::failure("its colours could not be reduced to 256: " + reduced.error());
    }
    return with_full_palette(std::move(*reduced));
}

Result<RgbaImage> decode_rgba_for_export(const ImageEntry& entry) {
    using R = Result<RgbaImage>;
    const ImageRecord& record = entry.record;
    if (!image_size_allowed(record_side(record.block_width), record_side(record.block_height))) {
        return R::failure(no_size_reason(record));
    }
    const PixelFormat format = pixel_format(record, entry.pixels.size());
    if (format == PixelFormat::Unknown) {
        return R::failure(unknown_format_reason(record));
    }
    if (!decoder_built_in(format)) {
        return R::failure("this build of the program has no decoder for format " +
                          format_label(format, record));
    }
    if (entry.pixels.size() < least_pixel_data(format, record)) {
        return R::failure(too_short_reason(format, record, entry.pixels.size()));
    }
    DecodedRgba decoded = decode_entry_rgba(entry);
    // Two-byte data always gives a picture, its missing pixels left transparent; the other
    // formats count only when their data describes the whole picture.
    const bool whole = format == PixelFormat::TwoByte ? decoded.image.width != 0 : decoded.complete;
    if (!whole || decoded.image.width == 0) {
        return R::failure(incomplete_reason(format, record));
    }
    return std::move(decoded.image);
}

std::optional<std::string> export_name(LibraryKind kind, const ImageRecord& record) {
    return export_file_name(kind, record, ExportFileType::Bmp);
}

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
