// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/shiplist_file.h"

#include <QDir>
#include <QFile>

#include "library/io/atomic_file.h"
#include "platform/qt/library_path.h"
#include "rectangles/text_lines.h"

namespace sigilmark {
namespace {

morvex::Status write_failed(const QString& path, const QString& reason) {
    const QString message = QStringLiteral("Cannot write the ship list %1: %2")
                                .arg(QDir::toNativeSeparators(path), reason);
    return morvex::Status::failure(message.toStdString());
}

}  // namespace

std::string line_bytes(const QString& line) {
    return line.toLatin1().toStdString();
}

QString line_text(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<QStringList> read_shiplist(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray content = file.readAll();
    QStringList lines;
    for (const std::string& line :
         split_text_lines(std::string_view(content.constData(), std::size_t(content.size())))) {
        lines.append(line_text(line));
    }
    return lines;
}

namespace {

// Writes the text through the one atomic writer: a new file renamed over the old one, or,
// where no file can be made beside it, the old file itself. The message of a failure is the
// reason.
std::optional<QString> write_text(const QString& path, const std::string& text) {
    morvex::AtomicFileWriter file(platform::toLibraryPath(path), morvex::ReadOnlyTarget::Refuse);
    if (file.open() && file.write(text.data(), text.size()) && file.commit()) {
        return std::nullopt;
    }
    return QString::fromStdString(file.failure_reason());
}

}  // namespace

morvex::Status save_shiplist(const QString& path, const QStringList& lines) {
    std::vector<std::string> bytes;
    bytes.reserve(std::size_t(lines.size()));
    for (const QString& line : lines) {
        bytes.push_back(line_bytes(line));
    }
    const std::string text = join_crlf_lines(bytes);
    if (const std::optional<QString> reason = write_text(path, text)) {
        return write_failed(path, *reason);
    }
    return morvex::Status::success();
}

}  // namespace sigilmark
