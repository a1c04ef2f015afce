// SPDX-License-Identifier: GPL-3.0-or-later
// Paths written as Windows text, turned into native ones.
//
// The programs build paths the Windows way: folder prefixes ending in a backslash, relative
// names with backslashes, matched without regard to case ("Output\" names the folder created
// as "OutPut"). native_path() is the one place where such text becomes a path that this
// system's file functions accept; every path that the programs build goes through it.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

// The native separator: '\\' on Windows, '/' elsewhere.
char native_separator();

// Backslashes become the native separator; elsewhere than on Windows a leading drive ("C:\")
// is mapped through the Wine prefix's dosdevices link, and on a case-sensitive file system
// each component that exists is matched without regard to case (an exact match first).
// Components that do not exist are kept as written.
std::string native_path(std::string_view windows_path);

// Many names in one folder, each matched as native_path() matches a name, with the folder listed
// at most once: writing thousands of files into a folder costs in proportion to the files, not
// to what the folder already holds.
class FolderNames {
  public:
    // The folder as native_path() gives it: empty or ending in a separator.
    explicit FolderNames(std::string native_folder);
    // The folder followed by the name: the name that exists exactly, or else the first that
    // matches it without regard to case, or else the name as written.
    std::string path_of(const std::string& name);

  private:
    std::string folder_;
    bool listed_ = false;
    std::map<std::string, std::string> folded_;  // lower-case name -> first name in name order
};

// The Wine prefix that stands for the Windows drives elsewhere than Windows: $WINEPREFIX, or
// ~/.wine when that is not set.
std::string wine_prefix_folder();

// The name part: what follows the last '\', '/' or ':'.
std::string file_name_part(std::string_view path);

// The folder part: everything up to and including the last '\', '/' or ':' (empty when none).
std::string folder_part(std::string_view path);

}  // namespace platform
