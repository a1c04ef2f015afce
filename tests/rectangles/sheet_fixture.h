// SPDX-License-Identifier: GPL-3.0-or-later
// Small game files for the window tests, made in code: icon sheets of 8, 24 and 32 bits a
// pixel, damaged ones, and ship lists.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace sigilmark_testing {

// The sheet's picture, the same at every depth: neighbouring pixels all differ.
QImage makeSheet(int width, int height);
// The bytes of a BMP file of that picture: 8 bits (through the library's writer, a 256-colour
// table), 24 bits, or 32 bits (blue, green, red, unused), bottom-up.
QByteArray sheetBmp(int width, int height, int bits = 8);
bool saveSheet(const QString& path, int width, int height, int bits = 8);
// Writes another width and height into the header of BMP bytes.
void setSize(QByteArray& bmp, int width, int height);

bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

}  // namespace sigilmark_testing
