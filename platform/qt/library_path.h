// SPDX-License-Identifier: GPL-3.0-or-later
// The one conversion of a path between Qt's text and the library's: the library takes paths
// as UTF-8 text (opened with the wide-character calls on Windows, see library/io/file_io.h), so
// a folder whose name lies outside the system's code page reaches the files as any other.
// Every path that passes between a window and library/ or platform/ passes through here.
#pragma once

#include <QString>
#include <string>

namespace platform {

inline std::string toLibraryPath(const QString& path) {
    return path.toStdString();  // UTF-8
}

inline QString fromLibraryPath(const std::string& path) {
    return QString::fromStdString(path);  // UTF-8
}

}  // namespace platform
