// Small game files for the window tests: an 8-bit icon sheet and ship lists, made in code.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace sigilmark_testing {

// An 8-bit palette picture whose neighbouring pixels all differ, saved as a Windows bitmap.
QImage makeSheet(int width, int height);
bool saveSheet(const QString& path, int width, int height);

bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

}  // namespace sigilmark_testing
