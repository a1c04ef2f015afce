// Reading and writing the ship list file.
//
// The file's bytes are taken as Latin-1 text, so every line comes back byte for byte when it
// is written. Saving writes a temporary file beside the list and renames it over the old one:
// when anything fails, the old file stays whole and the message names the file.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "library/result.h"

namespace sigilmark {

// The lines of the file without their line ends; nothing when it cannot be opened.
std::optional<QStringList> read_shiplist(const QString& path);

// Replaces the file by the lines, each followed by CR LF.
morvex::Status save_shiplist(const QString& path, const QStringList& lines);

// Ship list text as the line logic takes it, and back.
std::string line_bytes(const QString& line);
QString line_text(const std::string& bytes);

}  // namespace sigilmark
