// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the ship list file.
//
// The file's bytes are taken as Latin-1 text, so every line comes back byte for byte when it
// is written. Saving writes a temporary file beside the list and renames it over the old one.
// Where no file can be made beside it (a read-only folder holding a writable list) the list is
// written in place. When anything fails the message names the file and the old bytes stay: a
// list written in place that failed half-way gets its old bytes back.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "library/base/result.h"

namespace sigilmark {

// The lines of the file without their line ends; nothing when it cannot be opened.
std::optional<QStringList> read_shiplist(const QString& path);

// Replaces the file by the lines, each followed by CR LF.
morvex::Status save_shiplist(const QString& path, const QStringList& lines);

// Ship list text as the line logic takes it, and back.
std::string line_bytes(const QString& line);
QString line_text(const std::string& bytes);

}  // namespace sigilmark
