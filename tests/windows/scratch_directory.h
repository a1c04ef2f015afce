// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder under the Windows temporary folder for one test, removed afterwards, and a
// guard that makes a folder the working folder for a while. Paths are Windows text.
#pragma once

#include <string>

namespace windows_test {

class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // The folder, ending in a backslash, e.g. "C:\users\me\Temp\mvx1A2B.tmp\"; empty when it
    // could not be made.
    const std::string& path() const { return path_; }

    void write(const std::string& name, const std::string& bytes) const;
    // The bytes of the file, or nothing when it cannot be read.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

  private:
    std::string path_;
};

class WorkingDirectoryGuard {
  public:
    explicit WorkingDirectoryGuard(const std::string& folder);
    ~WorkingDirectoryGuard();
    WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
    WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

  private:
    std::string old_;
};

}  // namespace windows_test
