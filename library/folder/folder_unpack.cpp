// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder/folder_unpack.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "library/container/container.h"
#include "library/container/entry_picture.h"
#include "library/container/pixel_format.h"
#include "library/folder/folder_assembly.h"
#include "library/folder/folder_manifest.h"
#include "library/folder/folder_names.h"
#include "library/folder/indexed_entry.h"
#include "library/folder/sha256.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/picture_files/png_file.h"

namespace fs = std::filesystem;

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What one entry becomes in the folder.
struct UnpackedEntry {
    // Its file and kept names are relative to the folder. They are not final until unpack_library
    // has settled the clashes between entries.
    ManifestEntry line;
    Bytes png;   // empty: no picture
    Bytes kept;  // written when line.kept is set
};

// The first kind in the order of kLibraryKinds that recognises the file wins. None is no error:
// the manifest then has no kind, and the pictures are named by group and id.
std::optional<LibraryKind> kind_of(const std::string& path) {
    for (const KindDescription& d : kLibraryKinds) {
        if (identify_kind(d.kind, path)) {
            return d.kind;
        }
    }
    return std::nullopt;
}

// Needs at least 3 * entries bytes, as the span is indexed without a check. With 0 entries nothing
// is read and the palette is empty.
Palette palette_of(std::span<const std::uint8_t> bytes, std::uint32_t entries) {
    Palette out(entries);
    for (std::uint32_t i = 0; i < entries; ++i) {
        out[i] = make_colour(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    }
    return out;
}

// The indexed PNG of a 24, 23 or 7 entry, when pack gives its bytes back from it; the reason
// otherwise.
Result<Bytes> indexed_png(const ImageRecord& record, std::span<const std::uint8_t> rest) {
    const std::uint32_t entries = record.palette_entries();
    if (entries == 0 || entries > 256) {
        return Result<Bytes>::failure("its palette of " + std::to_string(entries) +
                                      " entries is none a PNG palette can hold (1 to 256)");
    }
    // The pixel data lies right behind the palette: after 768 bytes for a full one of 256 entries.
    const std::span<const std::uint8_t> pixels = rest.subspan(3 * std::size_t(entries));
    Result<IndexedPixels> decoded =
        decode_indexed(record.image_format, record.block_width, record.block_height, pixels);
    if (!decoded) {
        return Result<Bytes>::failure("its pixel data is not what pack writes: " + decoded.error());
    }
    IndexedImage image;
    image.width = decoded->width;
    image.height = decoded->height;
    image.palette = palette_of(rest, entries);
    // Entries that no pixel uses stay opaque, as there is no pixel to take their alpha from.
    image.alpha.assign(entries, 255);
    std::vector<bool> seen(256, false);
    for (std::size_t i = 0; i < decoded->index.size(); ++i) {
        const std::uint8_t index = decoded->index[i];
        // Must come before the lookups below, since image.alpha has only as many elements as the
        // palette: index 200 in a palette of 100 would read past its end.
        if (index >= entries) {
            return Result<Bytes>::failure("a pixel names palette entry " + std::to_string(index) +
                                          " of " + std::to_string(entries));
        }
        // The first pixel of an index sets the alpha of its palette entry, and later pixels of
        // that index are overwritten with it, because a PNG holds one alpha for each palette
        // entry. If index 5 comes first with 255 and then with 128, the second becomes 255, and
        // the comparison below then finds any byte this has changed.
        if (!seen[index]) {
            seen[index] = true;
            image.alpha[index] = decoded->alpha[i];
        }
        decoded->alpha[i] = image.alpha[index];
    }
    // Encodes the picture as pack would and compares it with the entry, lengths included. Only
    // when they are the same can the PNG stand for the entry alone; otherwise the caller keeps the
    // bytes and notes this reason in the manifest.
    const Result<Bytes> again = encode_indexed(record.image_format, *decoded);
    if (!again || !std::equal(again->begin(), again->end(), pixels.begin(), pixels.end())) {
        return Result<Bytes>::failure(
            "its pixel data is not what pack writes from its picture (alpha bytes that differ "
            "within a palette index, or runs another encoder chose)");
    }
    image.pixels = std::move(decoded->index);
    return encode_indexed_png(image);
}

// The RGBA PNG of a format-25 entry of exactly its pixels.
bool raw_32bit(const ImageRecord& record, std::size_t rest_size) {
    // The size must match to the byte: 100 x 50 pixels need exactly 20000. An entry with a byte
    // more could not be given back from its PNG, so it is kept instead. The product is taken in 64
    // bits, since large sides would overflow 32.
    return record.image_format == kFormat32Bit && record.colour_count == 0 &&
           std::uint64_t(rest_size) == std::uint64_t(record.block_width) * record.block_height * 4;
}

std::string kept_reason(PixelFormat format) {
    switch (format) {
        case PixelFormat::Bc3:
        case PixelFormat::Bc5:
        case PixelFormat::Bc7:
            return "block-compressed pictures lose detail when encoded again";
        case PixelFormat::Lzma32:
            return "compressed bytes depend on the compressor";
        default:
            return "its format is not known here";
    }
}

// Ends in one of three ways: a PNG alone, when pack can give the bytes back from it; a PNG to look
// at with the bytes kept beside it; or the bytes alone, when no picture can be made. No case is a
// failure, so one odd entry does not stop the unpack.
UnpackedEntry unpack_entry(std::optional<LibraryKind> kind, const ImageRecord& record,
                           std::span<const std::uint8_t> rest) {
    UnpackedEntry out;
    ManifestEntry& line = out.line;
    line.group = record.group_id;
    line.id = record.image_id;
    line.format = record.image_format;
    line.width = record.width;
    line.height = record.height;
    line.colours = record.colour_count;
    // The record's fields that pack would not compute.
    const Result<ImageRecord> computed = record_for(line, rest.size(), false);
    // The line notes only what its other fields do not already lead to, so line.record has to be
    // empty when record_for is called above. If no record can be computed, each field is noted.
    for (const std::string_view name : image_record_field_names()) {
        const std::uint32_t found = *get_record_field(record, name);
        if (!computed || *get_record_field(*computed, name) != found) {
            line.record.emplace_back(std::string(name), found);
        }
    }
    const std::string file = picture_file_name(kind, record);
    // Drops the four characters of ".png", which picture_file_name puts at the end of its names.
    const std::string stem = file.substr(0, file.size() - 4);
    const auto keep = [&](std::string reason) {
        // The slash becomes an underscore so that the kept files lie in one folder without
        // subfolders: "20001/1.png" gives "20001_1.bin". Two entries can come out with the same
        // name here, which unpack_library sorts out later.
        std::string flat = stem;
        std::replace(flat.begin(), flat.end(), '/', '_');
        line.kept = std::string(kKeptFolder) + "/" + flat + ".bin";
        line.reason = std::move(reason);
        // The whole of rest, palette included, because pack writes these bytes back as they are.
        out.kept.assign(rest.begin(), rest.end());
    };

    const PixelFormat format = pixel_format(record, rest.size() - record.palette_size());
    if (is_indexed_format(record.image_format)) {
        Result<Bytes> png = indexed_png(record, rest);
        if (png) {
            out.png = std::move(*png);
        } else {
            keep(png.error());
        }
    } else if (raw_32bit(record, rest.size())) {
        RgbaImage image(record.block_width, record.block_height);
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = rest[i + 2];
            image.pixels[i + 1] = rest[i + 1];
            image.pixels[i + 2] = rest[i];
            image.pixels[i + 3] = rest[i + 3];
        }
        // A failure here is not returned. The PNG stays empty, and the block for entries without a
        // picture then keeps the bytes.
        if (Result<Bytes> png = encode_png(image)) {
            out.png = std::move(*png);
        }
    } else {
        keep(record.image_format == kFormat32Bit ? kept_reason(format)
                                                 : kept_reason(PixelFormat::Unknown));
    }
    if (out.png.empty() && format != PixelFormat::Unknown) {
        // A picture to look at and to edit, its bytes kept beside it.
        if (line.kept.empty()) {
            keep("its picture could not be written");
        }
        ImageEntry entry;
        entry.record = record;
        entry.palette = palette_of(rest, record.palette_entries());
        // The decoder gets no more than the picture uses and no more than the entry has: of 1200
        // bytes with 1000 in use it gets 1000. The spare bytes are not lost, as the kept file
        // holds them too.
        const std::size_t used =
            std::min<std::uint64_t>(rest.size() - record.palette_size(), used_pixel_data(record));
        entry.pixels.assign(rest.begin() + std::ptrdiff_t(record.palette_size()),
                            rest.begin() + std::ptrdiff_t(record.palette_size() + used));
        const DecodedRgba decoded = decode_entry_rgba(entry);
        if (decoded.image.width > 0) {
            if (Result<Bytes> png = encode_png(decoded.image)) {
                out.png = std::move(*png);
            }
        }
    }
    // Without a picture the file name stays empty, which is how pack knows that the entry rests on
    // its kept bytes. The hash is taken of the PNG exactly as it will be written, for pack to
    // compare.
    if (!out.png.empty()) {
        line.file = file;
        line.sha256 = sha256_hex(out.png);
    }
    return out;
}

// The parts of the library where two byte strings first differ, for the report.
std::string first_difference(const Bytes& a, const Bytes& b, std::size_t groups,
                             const std::vector<std::uint64_t>& entry_starts) {
    std::size_t at = 0;
    // If one string is the start of the other, this stops at the end of the shorter one, and that
    // place is reported.
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    if (at < kHeaderSize) {
        return "the header: its counts or lengths are not those of its entries";
    }
    // Records are counted from 1 in the report: a difference anywhere within the third record
    // divides to 2 and is shown as 3.
    if (at < kHeaderSize + kGroupRecordSize * groups) {
        return "group record " + std::to_string((at - kHeaderSize) / kGroupRecordSize + 1) +
               ": its counts, lengths or offset are not those of its entries";
    }
    // The starts ascend, so going backwards the first one at or before the difference belongs to
    // the entry that holds it.
    for (std::size_t i = entry_starts.size(); i > 0; --i) {
        if (at >= entry_starts[i - 1]) {
            return "entry " + std::to_string(i) + ": it lies out of its group's order";
        }
    }
    return "the library's bytes differ from what pack writes";
}

// Refuses to write through a symbolic link, so that nothing lands outside dir.
Status check_no_link(const fs::path& dir, const std::string& relative) {
    // Tests each step of the path below dir: for "20001/1.png" first the folder 20001, then the
    // file in it. symlink_status looks at the link itself and not at its target. A part that does
    // not exist yet is no link and passes; dir itself is not tested.
    fs::path at = dir;
    for (const fs::path& part : fs::path(relative)) {
        at /= part;
        std::error_code error;
        if (fs::is_symlink(fs::symlink_status(at, error))) {
            return Status::failure(path_text(at) +
                                   " is a symbolic link; unpack writes nothing "
                                   "through links");
        }
    }
    return Status::success();
}

}  // namespace

// Everything is built in memory first: the entries, their names, the check against the library's
// own bytes and the manifest. The folder is written only after that, and files left from an
// earlier unpack are removed last, so a failed write leaves those in place.
Result<UnpackOutcome> unpack_library(const std::string& library_path, const fs::path& dir) {
    using Out = Result<UnpackOutcome>;
    const std::optional<std::uint64_t> size = file_size_of(library_path);
    if (!size) {
        return Out::failure("\"" + library_path + "\" cannot be read");
    }
    Result<Bytes> read = read_file_bytes(library_path, *size);
    if (!read) {
        return Out::failure(read.error());
    }
    const Bytes& bytes = *read;
    if (bytes.size() < kHeaderSize) {
        return Out::failure(no_library_message(library_path));
    }
    HeaderBytes header_bytes{};
    std::copy_n(bytes.begin(), kHeaderSize, header_bytes.begin());
    Manifest manifest;
    manifest.header = FileHeader::parse(header_bytes);
    if (!manifest.header.has_signature()) {
        return Out::failure(no_library_message(library_path));
    }
    manifest.kind = kind_of(library_path);
    std::uint64_t pos = kHeaderSize;
    for (int g = 0; g < manifest.header.group_count; ++g) {
        // pos never passes the end, so the subtraction cannot wrap. The same holds for the entries
        // below, where pos moves on only by a size found to fit.
        if (bytes.size() - pos < kGroupRecordSize) {
            return Out::failure(
                damaged_message(library_path, "its group records run past its end"));
        }
        GroupRecordBytes record{};
        std::copy_n(bytes.begin() + std::ptrdiff_t(pos), kGroupRecordSize, record.begin());
        manifest.groups.push_back(GroupRecord::parse(record));
        pos += kGroupRecordSize;
    }

    UnpackOutcome outcome;
    std::vector<UnpackedEntry> unpacked;
    std::vector<AssembledEntry> found;
    std::vector<std::uint64_t> starts;
    for (int i = 0; i < manifest.header.image_count; ++i) {
        if (bytes.size() - pos < kImageRecordSize) {
            break;
        }
        ImageRecordBytes record_bytes{};
        std::copy_n(bytes.begin() + std::ptrdiff_t(pos), kImageRecordSize, record_bytes.begin());
        const ImageRecord record = ImageRecord::parse(record_bytes);
        // The block length counts its own header, so one shorter than that header would wrap in
        // the subtraction that gives the length of rest. An entry that fails any test ends the
        // loop but not the unpack: it and the bytes after it become trailing bytes.
        if (!record.lengths_fit() || record.entry_size() > bytes.size() - pos ||
            record.block_length < kBlockHeaderSize) {
            break;
        }
        const std::span<const std::uint8_t> rest(bytes.data() + pos + kImageRecordSize,
                                                 record.block_length - kBlockHeaderSize);
        unpacked.push_back(unpack_entry(manifest.kind, record, rest));
        // The original record and bytes, untouched by unpack_entry, for the assembly check below.
        // unpacked, found and starts grow together, so one index means the same entry in all
        // three.
        found.push_back({record, Bytes(rest.begin(), rest.end()), {}});
        starts.push_back(pos);
        pos += record.entry_size();
    }
    if (int(unpacked.size()) < manifest.header.image_count) {
        outcome.not_reproduced.push_back(
            "entry " + std::to_string(unpacked.size() + 1) +
            ": its lengths do not fit the file; it and what follows are kept as bytes after "
            "the entries");
    }
    // Whatever the loop did not take, be it bytes after the last entry or entries whose lengths do
    // not fit. With 10 entries declared and 7 read, it starts at the eighth.
    const Bytes trailing(bytes.begin() + std::ptrdiff_t(pos), bytes.end());
    if (!trailing.empty()) {
        manifest.trailing = std::string(kKeptFolder) + "/trailing.bin";
    }

    // Names: one file a name, whatever the case; an entry whose number an earlier one holds
    // takes the name with its ordinal.
    std::set<std::string> taken;
    for (std::size_t i = 0; i < unpacked.size(); ++i) {
        ManifestEntry& line = unpacked[i].line;
        for (std::string* path : {&line.file, &line.kept}) {
            if (path->empty()) {
                continue;
            }
            // The first entry to claim a name keeps it. If the third entry also wants
            // "ship_20001.png", it becomes "ship_20001_entry3.png". The new name is put into the
            // set as well, because the clean-up at the end spares what is in it.
            if (!taken.insert(folded_name(*path)).second) {
                const std::size_t dot = path->rfind('.');
                *path = path->substr(0, dot) + "_entry" + std::to_string(i + 1) + path->substr(dot);
                taken.insert(folded_name(*path));
            }
        }
        if (!line.kept.empty()) {
            ++outcome.kept;
        }
        // Copied only after the renaming, so that the manifest names the files as they are
        // written. Each line has the same index as its entry in unpacked, which the list of files
        // relies on.
        manifest.entries.push_back(line);
    }

    // Shows whether the library's own entries, laid out as pack lays them out, give the same file.
    // A difference goes into the report and the folder is still written. The pictures are not
    // tested here; indexed_png and raw_32bit have done that entry by entry.
    const Result<Bytes> again = assemble_library(manifest, found, trailing);
    if (!again) {
        outcome.not_reproduced.push_back(again.error());
    } else if (*again != bytes) {
        outcome.not_reproduced.push_back(
            first_difference(bytes, *again, manifest.groups.size(), starts));
    }

    // The folder: new, empty, or an earlier unpack.
    std::error_code error;
    const fs::path manifest_path = dir / std::string(kManifestName);
    std::optional<Manifest> earlier;
    if (fs::exists(dir, error)) {
        if (!fs::is_directory(dir, error)) {
            return Out::failure(path_text(dir) + " is not a folder");
        }
        if (fs::exists(manifest_path, error)) {
            const std::optional<std::uint64_t> old_size = file_size_of(path_text(manifest_path));
            Result<Bytes> old = read_file_bytes(path_text(manifest_path), old_size.value_or(0));
            // A manifest that cannot be read or parsed does not stop the unpack. It is written
            // over, but as its list of files is not known, nothing old is removed.
            if (old) {
                Result<Manifest> parsed = read_manifest(
                    std::string_view(reinterpret_cast<const char*>(old->data()), old->size()));
                if (parsed) {
                    earlier = std::move(*parsed);
                }
            }
        } else if (fs::directory_iterator(dir, error) != fs::directory_iterator()) {
            return Out::failure(path_text(dir) + " holds files but no " +
                                std::string(kManifestName) +
                                ": unpack writes into a new folder, an empty one or an earlier "
                                "unpack");
        }
    }

    // Holds pointers to the contents and not copies, so unpacked, trailing and manifest_bytes must
    // stay in place until the writer has finished.
    std::vector<std::pair<std::string, const Bytes*>> files;
    for (std::size_t i = 0; i < unpacked.size(); ++i) {
        const ManifestEntry& line = manifest.entries[i];
        if (!line.file.empty()) {
            files.emplace_back(line.file, &unpacked[i].png);
            ++outcome.pictures;
        }
        if (!line.kept.empty()) {
            files.emplace_back(line.kept, &unpacked[i].kept);
        }
    }
    if (!manifest.trailing.empty()) {
        files.emplace_back(manifest.trailing, &trailing);
    }
    const std::string text = write_manifest(manifest);
    const Bytes manifest_bytes(text.begin(), text.end());
    files.emplace_back(std::string(kManifestName), &manifest_bytes);

    BulkFileWriter writer;
    std::set<fs::path> folders;
    for (const auto& [relative, content] : files) {
        if (const std::string why = unsafe_path_reason(relative); !why.empty()) {
            return Out::failure("unpack would write outside " + path_text(dir) + ": " + why);
        }
        // Comes before create_directories, which would otherwise follow a link and make folders
        // outside dir.
        if (Status linked = check_no_link(dir, relative); !linked) {
            return Out::failure(linked.error());
        }
        const fs::path target = dir / fs::path(relative);
        if (folders.insert(target.parent_path()).second) {
            fs::create_directories(target.parent_path(), error);
            if (error) {
                return Out::failure("Cannot create the folder " + path_text(target.parent_path()) +
                                    ": " + error.message());
            }
        }
        Result<std::size_t> written = writer.write(path_text(target), *content);
        if (!written) {
            return Out::failure(written.error());
        }
    }
    // Failures that write did not return show up here. They have to be looked at before the
    // clean-up, so that old files go only when the new ones are written.
    for (const Status& s : writer.finish()) {
        if (!s) {
            return Out::failure(s.error());
        }
    }
    // What an earlier unpack wrote and this one did not.
    if (earlier) {
        std::vector<std::string> old;
        for (const ManifestEntry& e : earlier->entries) {
            old.push_back(e.file);
            old.push_back(e.kept);
        }
        old.push_back(earlier->trailing);
        // Only names from the earlier manifest are considered, so files that someone added stay.
        // The manifest was read from disk and may have been edited, so its names pass the same
        // path and link checks as those to be written. The trailing file is compared by itself
        // because it is not in taken. A file that cannot be removed is left without an error.
        for (const std::string& relative : old) {
            if (relative.empty() || !unsafe_path_reason(relative).empty() ||
                taken.count(folded_name(relative)) != 0 || (relative == manifest.trailing)) {
                continue;
            }
            if (check_no_link(dir, relative)) {
                fs::remove(dir / fs::path(relative), error);
            }
        }
    }
    return outcome;
}

}  // namespace morvex
