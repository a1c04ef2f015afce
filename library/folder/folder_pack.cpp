// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder/folder_pack.h"

#include <map>
#include <set>
#include <system_error>

#include "library/container/pixel_format.h"
#include "library/folder/folder_assembly.h"
#include "library/folder/folder_manifest.h"
#include "library/folder/folder_names.h"
#include "library/folder/indexed_entry.h"
#include "library/folder/lzma_pack.h"
#include "library/folder/sha256.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/io/file_lock.h"
#include "library/operations/picture_import.h"
#include "library/picture_files/png_file.h"
#include "library/pixels/quantize.h"

namespace fs = std::filesystem;

namespace morvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The largest file pack reads: a PNG of the largest picture allowed, stored without
// compression, with room for its chunks; kept bytes of the largest entry a library can hold.
constexpr std::uint64_t kMostFileBytes = std::uint64_t(1) << 32;

template <typename T>
Result<T> refusal(const std::string& file, const std::string& reason) {
    return Result<T>::failure(file + ": " + reason);
}

// Asks for the size first, so a file over kMostFileBytes is refused before any of it is read into
// memory. A size that cannot be had means the file is missing or unreadable. Callers put the
// manifest's own name for the file in front of the error.
Result<Bytes> read_all(const fs::path& path) {
    const std::string text = path_text(path);
    const std::optional<std::uint64_t> size = file_size_of(text);
    if (!size) {
        return Result<Bytes>::failure("\"" + text + "\" cannot be read");
    }
    if (*size > kMostFileBytes) {
        return Result<Bytes>::failure("\"" + text + "\" is larger than any entry can be");
    }
    return read_file_bytes(text, *size);
}

// Every PNG file below dir but in .kept, by its path relative to dir with "/" between folders.
// Links are not followed.
Result<std::map<std::string, std::string>> list_pictures(const fs::path& dir) {
    std::map<std::string, std::string> out;  // folded name -> name
    std::error_code error;
    fs::recursive_directory_iterator it(dir, error);
    if (error) {
        return Result<std::map<std::string, std::string>>::failure(
            "\"" + path_text(dir) + "\" cannot be read: " + error.message());
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            return Result<std::map<std::string, std::string>>::failure(
                "\"" + path_text(dir) + "\" cannot be read: " + error.message());
        }
        const fs::path relative = it->path().lexically_relative(dir);
        const std::string name = relative.generic_string();
        if (it->is_directory(error) && !it->is_symlink(error)) {
            // The name is relative to dir, so this matches the kept folder at the top only; a
            // folder of the same name deeper down is walked like any other. Recursion has to be
            // switched off here, before the loop's increment would step into the folder.
            if (name == kKeptFolder) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (!it->is_regular_file(error) || it->is_symlink(error)) {
            continue;
        }
        // The ending is tested on the folded name, so "Ship_20001.PNG" counts as a picture. The
        // folded name becomes the key and the name as it stands on disk the value, because files
        // must later be opened by their real spelling.
        const std::string folded = folded_name(name);
        if (folded.size() > 4 && folded.substr(folded.size() - 4) == ".png") {
            // emplace leaves an existing key alone and returns it, so at->second is the name met
            // first and the refusal can show both spellings.
            const auto [at, fresh] = out.emplace(folded, name);
            if (!fresh) {
                return Result<std::map<std::string, std::string>>::failure(
                    name + " and " + at->second +
                    " differ only in case: a library built from them would depend on the file "
                    "system; keep one");
            }
        }
    }
    return out;
}

// Three bytes a colour, in the order red, green, blue, which is the order palette_of reads in
// unpack. A palette of 2 colours gives 6 bytes, and the pixel data starts right behind them.
Bytes palette_bytes(const Palette& palette) {
    Bytes out;
    out.reserve(3 * palette.size());
    for (const Colour c : palette) {
        out.push_back(red(c));
        out.push_back(green(c));
        out.push_back(blue(c));
    }
    return out;
}

// An entry's palette and pixel data, and its record's colour count.
struct Encoded {
    // The palette's size for the palette formats, 0 for raw 32-bit pixels, 1 once pack_entries has
    // compressed them. An unchanged entry takes the count of its manifest line.
    std::uint32_t colours = 0;
    // The palette bytes first, then the pixel data, with nothing between them. Its length is what
    // record_for computes the entry's lengths from, so both parts must be in place before that
    // call.
    Bytes rest;
};

Result<Encoded> from_indexed(const std::string& file, std::uint16_t format,
                             const IndexedImage& image) {
    IndexedPixels pixels{image.width, image.height, image.pixels, Bytes(image.pixels.size(), 255)};
    // A PNG holds alpha per palette entry, while the encoder wants it per pixel, so each pixel
    // looks its alpha up by index. The alpha table may be shorter than the palette, and entries
    // past its end are opaque: with the table {0}, index 0 gives alpha 0 and index 5 gives 255.
    for (std::size_t i = 0; i < pixels.index.size(); ++i) {
        const std::uint8_t index = pixels.index[i];
        pixels.alpha[i] = index < image.alpha.size() ? image.alpha[index] : 255;
    }
    Result<Bytes> data = encode_indexed(format, pixels);
    if (!data) {
        return refusal<Encoded>(file, data.error());
    }
    Encoded out{std::uint32_t(image.palette.size()), palette_bytes(image.palette)};
    out.rest.insert(out.rest.end(), data->begin(), data->end());
    return out;
}

// Two ways by format. The 32-bit format takes the pixels as they are but for the order of their
// channels; the others are reduced to a palette first, and the result goes through the same
// encode_indexed as an indexed PNG.
Result<Encoded> from_rgba(const std::string& file, std::uint16_t format, const RgbaImage& image) {
    if (format == kFormat32Bit) {
        Encoded out{0, Bytes(image.pixels.size())};
        // The entry stores blue, green, red, alpha, so red and blue change places: the pixel 10,
        // 20, 30, 255 is written as 30, 20, 10, 255. unpack_entry makes the same exchange when it
        // reads, and the two must stay in step or an unchanged folder would not give its bytes
        // back.
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            out.rest[i] = image.pixels[i + 2];
            out.rest[i + 1] = image.pixels[i + 1];
            out.rest[i + 2] = image.pixels[i];
            out.rest[i + 3] = image.pixels[i + 3];
        }
        return out;
    }
    // Reduced as Import reduces it: the transparent pixels to index 0, the rest to 255 colours.
    QuantizeOptions options;
    options.transparent_index0 = true;
    Result<Bitmap8> reduced = quantize(image, options);
    if (!reduced) {
        return refusal<Encoded>(file, reduced.error());
    }
    IndexedImage indexed;
    indexed.width = image.width;
    indexed.height = image.height;
    indexed.palette = reduced->palette;
    // Without this the colour count would be 0, and indexed_png in unpack takes no palette of
    // fewer than 1 entry.
    if (indexed.palette.empty()) {
        indexed.palette.push_back(kBlack);
    }
    indexed.pixels = reduced->pixels;
    IndexedPixels pixels{image.width, image.height, reduced->pixels, Bytes(reduced->pixels.size())};
    // Alpha 0 is kept for index 0 alone. A pixel at index 0 gets alpha 0 whatever the PNG says;
    // any other pixel gets its own alpha, but at least 1. So at index 7 an alpha of 200 stays 200,
    // and an alpha of 0 becomes 1.
    for (std::size_t i = 0; i < pixels.alpha.size(); ++i) {
        pixels.alpha[i] =
            pixels.index[i] == 0 ? 0 : std::max<std::uint8_t>(image.pixels[4 * i + 3], 1);
    }
    Result<Bytes> data = encode_indexed(format, pixels);
    if (!data) {
        return refusal<Encoded>(file, data.error());
    }
    Encoded out{std::uint32_t(indexed.palette.size()), palette_bytes(indexed.palette)};
    out.rest.insert(out.rest.end(), data->begin(), data->end());
    return out;
}

// A picture in the format `format`, from its PNG file: indexed PNGs keep their indices in the
// palette formats.
Result<Encoded> encode_picture(const std::string& file, std::uint16_t format, const Bytes& png,
                               int width, int height) {
    // An indexed PNG keeps its palette order and indices only when the entry's format has a
    // palette too. For the 32-bit format it goes through parse_png like a full-colour one, and a
    // full-colour PNG for a palette format is reduced in from_rgba.
    if (is_indexed_format(format) && png_has_palette(png)) {
        Result<IndexedImage> image = parse_indexed_png(png);
        if (!image) {
            return refusal<Encoded>(file, image.error());
        }
        // A width of 0 means that no size is asked for, as with a NamedPicture whose name does not
        // say; the height is then not looked at either. Otherwise both sides must match exactly,
        // since the picture is never scaled.
        if (width != 0 && (image->width != width || image->height != height)) {
            return refusal<Encoded>(file, "it is " + std::to_string(image->width) + " x " +
                                              std::to_string(image->height) + "; its entry is " +
                                              std::to_string(width) + " x " +
                                              std::to_string(height));
        }
        return from_indexed(file, format, *image);
    }
    Result<RgbaImage> image = parse_png(png);
    if (!image) {
        return refusal<Encoded>(file, image.error());
    }
    if (width != 0 && (image->width != width || image->height != height)) {
        return refusal<Encoded>(file, "it is " + std::to_string(image->width) + " x " +
                                          std::to_string(image->height) + "; its entry is " +
                                          std::to_string(width) + " x " + std::to_string(height));
    }
    return from_rgba(file, format, *image);
}

// The number the kind shows for an entry, and what it is called, for refusals.
std::string number_text(std::optional<LibraryKind> kind, std::uint16_t group, std::uint16_t id) {
    // A ship is told by its group id, a hull or a map by its image id, and anything else needs
    // both. Group 20001 with image 1 reads "20001" in a ship library and "20001/1" in a library of
    // no known kind.
    if (kind == LibraryKind::Ship) {
        return std::to_string(group);
    }
    if (kind == LibraryKind::Hull || kind == LibraryKind::Map) {
        return std::to_string(id);
    }
    return std::to_string(group) + "/" + std::to_string(id);
}

// What assemble_library needs. The entries stand in the order of the manifest's lines, with the
// added pictures after them.
struct Packed {
    Manifest manifest;
    std::vector<AssembledEntry> entries;
    Bytes trailing;
};

// Works in three passes: each manifest line becomes an entry or drops out, each picture without a
// line is added, and then the numbers of both are checked against each other. The first refusal
// ends the whole pack, so a caller gets either a complete set of entries or an error.
Result<Packed> pack_entries(const fs::path& dir, const PackOptions& options) {
    using Out = Result<Packed>;
    const std::string manifest_name(kManifestName);
    Result<Bytes> text = read_all(dir / manifest_name);
    if (!text) {
        return Out::failure(manifest_name + ": " + text.error());
    }
    Result<Manifest> manifest =
        read_manifest(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!manifest) {
        return Out::failure(manifest.error());
    }
    Result<std::map<std::string, std::string>> pictures = list_pictures(dir);
    if (!pictures) {
        return Out::failure(pictures.error());
    }
    Packed packed;
    packed.manifest = std::move(*manifest);
    const std::optional<LibraryKind> kind = packed.manifest.kind;
    // Unlike a picture that is gone, a missing file of trailing bytes is a refusal: there is no
    // entry that its absence could remove.
    if (!packed.manifest.trailing.empty()) {
        Result<Bytes> trailing = read_all(dir / packed.manifest.trailing);
        if (!trailing) {
            return Out::failure(packed.manifest.trailing + ": " + trailing.error());
        }
        packed.trailing = std::move(*trailing);
    }

    // The names that have a line, folded. The second pass skips them, so a picture is not added
    // again when its spelling on disk differs from the manifest's only in case.
    std::set<std::string> listed;
    for (const ManifestEntry& line : packed.manifest.entries) {
        // The name that refusals show: the picture's, or that of the kept bytes for an entry that
        // has no picture.
        const std::string shown = line.file.empty() ? line.kept : line.file;
        if (!line.file.empty()) {
            listed.insert(folded_name(line.file));
        }
        // A line whose file is gone removes its entry.
        const auto picture =
            line.file.empty() ? pictures->end() : pictures->find(folded_name(line.file));
        if (!line.file.empty() && picture == pictures->end()) {
            continue;
        }
        std::error_code error;
        // An entry without a picture stands on its kept bytes alone, so deleting those removes it.
        // An entry that has a picture is not removed by the loss of its kept bytes; that case is
        // settled further down.
        if (line.file.empty() && !fs::exists(dir / line.kept, error)) {
            continue;
        }
        // The name and the line give one number.
        if (!line.file.empty()) {
            // A name that picture_from_name cannot read is not checked, and the line's numbers
            // hold. When it can be read, a file renamed without its line, or a line renumbered
            // without its file, is refused, as there would be no telling which of the two numbers
            // is meant.
            const std::optional<NamedPicture> named = picture_from_name(kind, line.file);
            if (named && (named->group_id != line.group || named->image_id != line.id)) {
                return Out::failure(line.file + ": its name gives " +
                                    number_text(kind, named->group_id, named->image_id) +
                                    ", its line in " + manifest_name + " " +
                                    number_text(kind, line.group, line.id) +
                                    ": rename both, or neither");
            }
        }
        Bytes png;
        bool changed = false;
        if (!line.file.empty()) {
            // Opened by the name found on disk, not by the line's, which may differ in case and
            // would not open on a file system that minds case.
            Result<Bytes> read = read_all(dir / picture->second);
            if (!read) {
                return Out::failure(line.file + ": " + read.error());
            }
            png = std::move(*read);
            // The hash is of the file's bytes and not of its pixels, so a PNG saved again by
            // another program counts as changed even if it looks the same. An entry without a
            // picture stays unchanged.
            changed = sha256_hex(png) != line.sha256;
        }
        Bytes kept;
        if (!line.kept.empty()) {
            Result<Bytes> read = read_all(dir / line.kept);
            // An unchanged entry is written from these bytes, so it cannot do without them. A
            // changed picture replaces them, and their loss is then no reason to refuse.
            if (!read && !changed) {
                return Out::failure(shown + ": its kept bytes " + line.kept +
                                    " cannot be read: restore them, or remove its line");
            }
            if (read) {
                kept = std::move(*read);
            }
        }
        ManifestEntry written = line;
        Encoded encoded;
        // The kept bytes are the palette and pixel data just as unpack found them, so they go in
        // without being decoded, with the colour count of the line. The PNG beside them is only a
        // view of the entry until someone edits it.
        if (!changed && !line.kept.empty()) {
            encoded = {line.colours, std::move(kept)};
        } else if (!changed) {
            // With no kept bytes, unpack has found that the PNG alone gives the entry back, so
            // encoding it again is enough.
            Result<Encoded> again =
                encode_picture(line.file, line.format, png, line.width, line.height);
            if (!again) {
                return Out::failure(again.error());
            }
            encoded = std::move(*again);
            // The palette takes three bytes for each colour counted. If the record gave 16 colours
            // and 20 were written, the pixel data would be looked for 12 bytes too early.
            if (is_indexed_format(line.format) && encoded.colours != line.colours) {
                return Out::failure(line.file + ": its palette holds " +
                                    std::to_string(encoded.colours) + " entries, its line " +
                                    std::to_string(line.colours));
            }
            encoded.colours = line.colours;
        } else {
            const std::uint16_t format = line.format;
            // What the entry was: its label ("25C", "BC3", "BC5", "BC7") for the 32-bit formats
            // that pack encodes only as 25 or 25C.
            ImageRecord probe;
            probe.image_format = line.format;
            probe.colour_count = line.colours;
            probe.block_width = line.width;
            probe.block_height = line.height;
            const std::string label = line.kept.empty()
                                          ? std::to_string(format)
                                          : format_label(pixel_format(probe, kept.size()), probe);
            const bool packed_32bit = format == kFormat32Bit && label != "25";
            // Formats that are neither 32-bit nor indexed have no encoder, and no conversion
            // option helps them. This comes before encode_picture, which would otherwise treat
            // them as palette formats.
            if (format != kFormat32Bit && !is_indexed_format(format)) {
                return Out::failure(line.file + " changed, and pictures of format " +
                                    std::to_string(format) + " are not encoded here: restore it");
            }
            // Going from a block format to 25 or 25C changes how the entry is stored, so it has to
            // be asked for. A 25C picture needs no option, because lzma_pack can write that form.
            if (packed_32bit && label != "25C" && options.convert == PackConversion::None) {
                return Out::failure(line.file + " changed, and " + label +
                                    " pictures are not encoded here: convert it with --format "
                                    "25C, or restore it");
            }
            Result<Encoded> fresh = encode_picture(line.file, format, png, line.width, line.height);
            if (!fresh) {
                return Out::failure(fresh.error());
            }
            // A 25C picture stays 25C unless --format 25 asks otherwise.
            const bool to_lzma =
                packed_32bit && (options.convert == PackConversion::Lzma32 ||
                                 (label == "25C" && options.convert == PackConversion::None));
            if (to_lzma) {
                // What is compressed is the pixel data in the entry's own channel order, as
                // from_rgba left it. The colour count of 1 set below marks it, where raw pixels
                // carry 0.
                Result<Bytes> lzma = lzma_pack(fresh->rest);
                if (!lzma) {
                    return Out::failure(line.file + " changed, and " + lzma.error() +
                                        ": convert it with --format 25, or restore it");
                }
                fresh->rest = std::move(*lzma);
                fresh->colours = 1;
            }
            encoded = std::move(*fresh);
            // Its lengths follow the new bytes; its other fields stay.
            written.kept.clear();
            written.colours = encoded.colours;
            // Unpack writes a field into the line when it differs from what record_for computes.
            // These five describe the old bytes: a block_length noted for 5000 bytes would be
            // wrong for a new picture of 3200. The rest say nothing about the length and are
            // carried over.
            std::erase_if(written.record, [](const auto& field) {
                return field.first == "block_length" || field.first == "block_length_again" ||
                       field.first == "pixel_offset" || field.first == "pixel_end_offset" ||
                       field.first == "block_format";
            });
        }
        // The size must be taken before encoded.rest is moved into the entry below.
        Result<ImageRecord> record = record_for(written, encoded.rest.size());
        if (!record) {
            return Out::failure(shown + ": " + record.error());
        }
        packed.entries.push_back({*record, std::move(encoded.rest), shown});
    }

    // Pictures with no line are added, under the numbers of their names.
    for (const auto& [folded, name] : *pictures) {
        if (listed.count(folded) != 0) {
            continue;
        }
        const std::optional<NamedPicture> named = picture_from_name(kind, name);
        if (!named) {
            return Out::failure(name +
                                ": its name gives no number to add it under (name it as "
                                "unpack names a picture of the library)");
        }
        Result<Bytes> png = read_all(dir / name);
        if (!png) {
            return Out::failure(name + ": " + png.error());
        }
        // A known kind decides the format itself, so a full-colour PNG added to it is reduced to a
        // palette. With no kind the PNG decides: one with a palette becomes a row-run entry, any
        // other a raw 32-bit one.
        std::uint16_t format = kFormatRowRun;
        if (kind) {
            format = own_format(*kind) == PixelFormat::TwoByte ? kFormatTwoByte : kFormatRowRun;
        } else if (!png_has_palette(*png)) {
            format = kFormat32Bit;
        }
        Result<Encoded> encoded = encode_picture(name, format, *png, named->width, named->height);
        if (!encoded) {
            return Out::failure(encoded.error());
        }
        if (kind) {
            const std::optional<AddNumbers> numbers = add_numbers(*kind, named->width);
            // The number as the kind counts it: the group id for a ship, else the image id less
            // the base that add_numbers gives for this width. With a base of 100, image id 112
            // would be number 12. The group of anything but a ship must also be the one group of
            // its kind.
            const int number = *kind == LibraryKind::Ship
                                   ? named->group_id
                                   : named->image_id - (numbers ? numbers->id_base : 0);
            if (!numbers || !numbers->accepts(number) ||
                (*kind != LibraryKind::Ship && named->group_id != describe(*kind).group_id)) {
                return Out::failure(name + ": " + std::to_string(number) + " is no " +
                                    std::string(numbers ? numbers->what : "number") +
                                    " of this library");
            }
        }
        // A line made up for the new picture, so that record_for serves listed and added entries
        // alike. Its list of noted record fields stays empty, which leaves the fields to be
        // computed.
        ManifestEntry line;
        line.file = name;
        line.group = named->group_id;
        line.id = named->image_id;
        line.format = format;
        // The size: the PNG's own.
        int width = 0;
        int height = 0;
        // The name may give no size, so the PNG is parsed for it here. A failed parse leaves 0 x
        // 0, which the next check refuses.
        if (png_has_palette(*png)) {
            Result<IndexedImage> image = parse_indexed_png(*png);
            width = image ? image->width : 0;
            height = image ? image->height : 0;
        } else {
            Result<RgbaImage> image = parse_png(*png);
            width = image ? image->width : 0;
            height = image ? image->height : 0;
        }
        // The line holds each side in 16 bits. A width of 65536 would become 0 in the casts below,
        // so anything above 65535 is refused first.
        if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
            (kind && !accepts_import(*kind, width, height))) {
            return Out::failure(name + ": a picture of " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels is none this library takes");
        }
        line.width = std::uint16_t(width);
        line.height = std::uint16_t(height);
        line.colours = encoded->colours;
        Result<ImageRecord> record = record_for(line, encoded->rest.size());
        if (!record) {
            return Out::failure(name + ": " + record.error());
        }
        packed.entries.push_back({*record, std::move(encoded->rest), name});
    }

    // No number twice.
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::string> numbers;
    for (const AssembledEntry& e : packed.entries) {
        const std::pair<std::uint16_t, std::uint16_t> key =
            kind == LibraryKind::Ship ? std::make_pair(e.record.group_id, std::uint16_t(0))
                                      : std::make_pair(e.record.group_id, e.record.image_id);
        const auto [at, fresh] = numbers.emplace(key, e.name);
        if (!fresh) {
            return Out::failure(e.name + ": " +
                                number_text(kind, e.record.group_id, e.record.image_id) +
                                " is given to " + at->second + " as well");
        }
    }
    return packed;
}

}  // namespace

Result<std::vector<std::uint8_t>> pack_folder_bytes(const std::filesystem::path& dir) {
    return pack_folder_bytes(dir, PackOptions{});
}

Result<std::vector<std::uint8_t>> pack_folder_bytes(const std::filesystem::path& dir,
                                                    const PackOptions& options) {
    Result<Packed> packed = pack_entries(dir, options);
    if (!packed) {
        return Result<std::vector<std::uint8_t>>::failure(packed.error());
    }
    return assemble_library(packed->manifest, packed->entries, packed->trailing);
}

Status pack_folder(const std::filesystem::path& dir, const std::string& library_path,
                   const PackOptions& options) {
    // Everything is read and encoded before the library is touched.
    Result<std::vector<std::uint8_t>> bytes = pack_folder_bytes(dir, options);
    if (!bytes) {
        return Status::failure(bytes.error());
    }
    // Taken only once the new bytes are complete, so others are not locked out during the slow
    // encoding, and a folder that is refused never reaches the library.
    Result<FileLock> lock = FileLock::acquire(library_path);
    if (!lock) {
        return Status::failure(lock.error());
    }
    remove_stale_temporaries(library_path);
    lock->release_before_rename();
    return replace_file_atomically(library_path, *bytes);
}

}  // namespace morvex
