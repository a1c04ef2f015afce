// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/diff/difference_pictures.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "library/container/entry_picture.h"
#include "library/diff/picture_difference.h"
#include "library/io/atomic_file.h"
#include "library/io/file_io.h"
#include "library/operations/picture_export.h"
#include "library/picture_files/png_file.h"

namespace morvex {

namespace {

std::string folded(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 could be. Folding goes byte by byte, so a letter
    // stored in several bytes is not folded as one letter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "NAME.png", or "NAME-2.png" and on when the name is taken.
std::string free_name(const std::string& name, std::set<std::string>& taken) {
    std::string file = name + ".png";
    // The insert both tests the name and reserves it, so the loop ends with the returned name
    // already in the set. Names are compared folded but returned in their own case: "Hull" then
    // "HULL" give "Hull.png" and "HULL-2.png", which stay apart on a file system that ignores
    // case.
    for (int n = 2; !taken.insert(folded(file)).second; ++n) {
        file = name + "-" + std::to_string(n) + ".png";
    }
    return file;
}

}  // namespace

// Stops at the first picture that fails, yet still finishes the writer before it reports. The
// paths are returned only when every write and every placement succeeded; otherwise the caller
// gets the first failure alone, although some files may already be in the folder.
Result<std::vector<std::string>> write_difference_pictures(const LibraryContents& old_library,
                                                           const LibraryContents& new_library,
                                                           const LibraryDifferences& differences,
                                                           const std::string& folder) {
    using R = Result<std::vector<std::string>>;
    if (const Status made = make_export_folder(folder); !made) {
        return R::failure(made.error());
    }
    BulkFileWriter files;
    std::set<std::string> taken;
    std::vector<std::string> paths;
    Status failed = Status::success();
    for (const Difference& d : differences.lines) {
        if (d.kind != DifferenceKind::Changed || !d.pixels_differ) {
            continue;
        }
        // at() throws for an entry index outside its library, so the differences must come from
        // these same two libraries. An entry that cannot be decoded does not stop the export: its
        // empty picture goes into the comparison.
        const DecodedRgba before = decode_entry_rgba(old_library.entries.at(d.old_entry));
        const DecodedRgba after = decode_entry_rgba(new_library.entries.at(d.new_entry));
        const Result<std::vector<std::uint8_t>> png =
            encode_png(difference_picture(before.image, after.image));
        // The name is settled before the encoding result is looked at, so that the failure message
        // can tell which file was meant.
        const std::string file = free_name(d.name, taken);
        const std::filesystem::path path = file_system_path(folder) / file_system_path(file);
        const std::string path_string = path_text(path);
        if (!png) {
            failed =
                Status::failure("\"" + path_string + "\" could not be written: " + png.error());
            break;
        }
        // The folder is made per file because a name holding a path separator puts its picture in
        // a subfolder of the export folder.
        if (const Status sub = make_export_folder(path_text(path.parent_path())); !sub) {
            failed = sub;
            break;
        }
        const Result<std::size_t> written = files.write(path_string, *png);
        if (!written) {
            failed = Status::failure(written.error());
            break;
        }
        paths.push_back(path_string);
    }
    // This runs after a break as well, so the files already handed to the writer are still
    // finished and their outcomes collected.
    const std::vector<Status> placed = files.finish();
    for (const Status& s : placed) {
        // A Status is true on success, so a placement failure is taken over only while nothing has
        // failed before it; the earliest cause is the one reported.
        if (!s && failed) {
            failed = s;
        }
    }
    if (!failed) {
        return R::failure(failed.error());
    }
    return paths;
}

}  // namespace morvex
