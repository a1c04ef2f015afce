// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows_path.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text_case.h"

namespace platform {

#ifndef _WIN32
namespace fs = std::filesystem;

namespace {

// Turns Windows path text into native paths and splits paths into folder and name. Elsewhere than
// on Windows, native_path() picks a starting folder (a Wine drive link, the root or the current
// folder), cuts the rest into components and matches them against the disk one by one, each in the
// folder found so far. FolderNames applies the same matching rule to many names in one folder, but
// keeps a listing instead of reading the folder for each name.
bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_drive_prefix(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Looks at the entry itself and not at what it links to, so a link with a missing target still
// counts as a name in use. A failed check counts as not existing.
bool exists_no_follow_error(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// The name in `folder` (empty or ending in '/') that matches `name` without regard to case: the
// exact name when it exists, else the first case-insensitive match in name order; nothing when
// the folder holds no such name.
std::optional<std::string> matching_name(const std::string& folder, const std::string& name) {
    if (exists_no_follow_error(folder + name)) {
        return name;
    }
    std::optional<std::string> best;
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? std::string(".") : folder, error), end;
         !error && it != end; it.increment(error)) {
        std::string candidate = it->path().filename().string();
        // Directory order is unspecified, so the smallest name is taken to keep the result stable:
        // of "OutPut" and "OUTPUT", "OUTPUT" wins because 'U' sorts before 'u'.
        if (equal_ignoring_case(candidate, name) && (!best || candidate < *best)) {
            best = std::move(candidate);
        }
    }
    return best;
}

// The name with its ASCII letters in lower case, as names are compared.
std::string lower_ascii_text(std::string text) {
    for (char& c : text) {
        c = lower_ascii(c);
    }
    return text;
}

// Splits at '\' and '/', dropping empty components (doubled separators).
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The index runs one past the last character so that a final component without a separator is
    // also added.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || is_separator(path[i])) {
            if (i > start) {
                parts.emplace_back(path.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return parts;
}

// Appends each component to `base` (which is empty or ends in '/'), matching the case of
// those that exist; once one does not exist the rest are kept as written.
std::string resolve_components(std::string base, const std::vector<std::string>& parts,
                               bool trailing_separator) {
    bool folder_exists = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // "." and ".." do not appear in a directory listing, so they are appended as they are and
        // do not end the matching.
        if (folder_exists && part != "." && part != "..") {
            const std::optional<std::string> name = matching_name(base, part);
            // Below a name that does not exist there is nothing to match, so the remaining parts
            // cause no more disk access.
            folder_exists = name.has_value();
            base += name.value_or(part);
        } else {
            base += part;
        }
        if (i + 1 < parts.size() || trailing_separator) {
            base += '/';
        }
    }
    return base;
}

std::string native_path_elsewhere(std::string_view windows_path) {
    std::string text(windows_path);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty()) {
        return text;
    }
    const bool drive = is_drive_prefix(windows_path);
    // A drive path is left out of this shortcut because "C:/x" would be checked as a relative name
    // here, not as a file on the Wine drive.
    if (!drive && exists_no_follow_error(text)) {
        return text;  // the exact path exists: nothing to match
    }
    std::string base;
    std::string_view rest = windows_path;
    if (drive) {
        const std::string drive_link{lower_ascii(windows_path[0]), ':'};
        // The links in dosdevices have lower-case names such as "c:". "D:\Games" starts from the
        // prefix's "dosdevices/d:/" and leaves "\Games" for the components below.
        base = resolve_components(wine_prefix_folder() + "/dosdevices/", {drive_link}, true);
        rest = windows_path.substr(2);
    } else if (is_separator(windows_path.front())) {
        base.push_back('/');  // base is still empty here
    }
    const std::vector<std::string> parts = components(rest);
    // Reached by a bare root or drive: "\" gives "/", and "C:\" gives the drive link with its
    // slash.
    if (parts.empty()) {
        return base.empty() ? text : base;
    }
    // A closing separator is carried over because callers append file names directly to folder
    // prefixes.
    return resolve_components(base, parts, is_separator(windows_path.back()));
}

}  // namespace
#endif

char native_separator() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

std::string native_path(std::string_view windows_path) {
#ifdef _WIN32
    return std::string(windows_path);
#else
    return native_path_elsewhere(windows_path);
#endif
}

FolderNames::FolderNames(std::string native_folder) : folder_(std::move(native_folder)) {}

std::string FolderNames::path_of(const std::string& name) {
#ifdef _WIN32
    return folder_ + name;
#else
    // The disk is asked on every call, so a file created after the listing is still found by its
    // exact name.
    if (exists_no_follow_error(folder_ + name)) {
        return folder_ + name;
    }
    if (!listed_) {
        // Set before the folder is read, so a listing that fails is not tried again; names without
        // an exact match are then kept as written.
        listed_ = true;
        std::error_code error;
        for (fs::directory_iterator it(folder_.empty() ? std::string(".") : folder_, error), end;
             !error && it != end; it.increment(error)) {
            std::string candidate = it->path().filename().string();
            // try_emplace leaves an existing entry alone, so two names that differ only in case
            // meet here, and the smaller one is kept, as in matching_name().
            auto [at, fresh] = folded_.try_emplace(lower_ascii_text(candidate), candidate);
            if (!fresh && candidate < at->second) {
                at->second = std::move(candidate);
            }
        }
    }
    const auto found = folded_.find(lower_ascii_text(name));
    return folder_ + (found != folded_.end() ? found->second : name);
#endif
}

std::string wine_prefix_folder() {
    // An empty WINEPREFIX counts as not set.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return prefix;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.wine";
}

std::string file_name_part(std::string_view path) {
    // Splits at the same place as folder_part(), so the two results joined give the path again:
    // "C:readme.txt" is "C:" and "readme.txt".
    const std::size_t last = path.find_last_of("\\/:");
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string folder_part(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/:");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

}  // namespace platform
