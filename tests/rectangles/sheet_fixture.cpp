// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet_fixture.h"

#include <QFile>

#include "library/base/byte_order.h"
#include "library/picture_files/bmp_file.h"

namespace sigilmark_testing {
namespace {

// Builds BMP files in memory and writes or reads them on disk. One formula gives each pixel a
// palette index, moving by 3 per column and 5 per row modulo 256, and paletteColour turns it into
// a colour. The 8-bit and true colour paths share both, so a sheet shows the same picture at each
// depth.
int paletteIndex(int x, int y) {
    return (x * 3 + y * 5) & 0xFF;
}

// Red equals the index, so no two of the 256 entries are alike.
QRgb paletteColour(int index) {
    return qRgb(index, (index * 7) & 0xFF, 255 - index);
}

QByteArray eightBitBmp(int width, int height) {
    morvex::Bitmap8 bitmap(width, height);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = paletteColour(i);
        bitmap.palette.push_back(morvex::make_colour(std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)),
                                                     std::uint8_t(qBlue(c))));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.at(x, y) = std::uint8_t(paletteIndex(x, y));
        }
    }
    const morvex::Result<std::vector<std::uint8_t>> bytes = morvex::encode_bmp(bitmap);
    // A failed encoding comes back as an empty array, not as an error.
    return bytes
               ? QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()))
               : QByteArray();
}

// Uncompressed true colour with a 40-byte header: blue, green, red (and an unused byte).
QByteArray trueColourBmp(int width, int height, int bits) {
    const QImage picture = makeSheet(width, height);
    const int pixelBytes = bits / 8;
    // BMP rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes and get a
    // stride of 16.
    const int stride = (width * pixelBytes + 3) & ~3;
    const int offset = 14 + 40;
    // Filling with zeros also sets the row padding, the fourth byte of 32-bit pixels and the
    // header fields not written below.
    QByteArray b(offset + stride * height, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(b.data());
    p[0] = 'B';
    p[1] = 'M';
    morvex::write_u32(p + 2, std::uint32_t(b.size()));
    morvex::write_u32(p + 10, offset);
    morvex::write_u32(p + 14, 40);
    morvex::write_u32(p + 18, std::uint32_t(width));
    morvex::write_u32(p + 22, std::uint32_t(height));
    morvex::write_u16(p + 26, 1);
    morvex::write_u16(p + 28, std::uint16_t(bits));
    for (int y = 0; y < height; ++y) {
        // A positive height means bottom-up rows, so y = 0 goes into the last one.
        std::uint8_t* row = p + offset + std::ptrdiff_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const QRgb c = picture.pixel(x, y);
            row[x * pixelBytes] = std::uint8_t(qBlue(c));
            row[x * pixelBytes + 1] = std::uint8_t(qGreen(c));
            row[x * pixelBytes + 2] = std::uint8_t(qRed(c));
        }
    }
    return b;
}

}  // namespace

QImage makeSheet(int width, int height) {
    QImage sheet(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            sheet.setPixel(x, y, paletteColour(paletteIndex(x, y)));
        }
    }
    return sheet;
}

// Any depth but 8 takes the true colour path, which writes three bytes a pixel and so needs 24 or
// 32.
QByteArray sheetBmp(int width, int height, int bits) {
    return bits == 8 ? eightBitBmp(width, height) : trueColourBmp(width, height, bits);
}

bool saveSheet(const QString& path, int width, int height, int bits) {
    return writeBytes(path, sheetBmp(width, height, bits));
}

// The pixel data keeps its old length, which is how a damaged sheet is made. The array must reach
// at least byte 26.
void setSize(QByteArray& bmp, int width, int height) {
    auto* p = reinterpret_cast<std::uint8_t*>(bmp.data());
    morvex::write_u32(p + 18, std::uint32_t(width));
    morvex::write_u32(p + 22, std::uint32_t(height));
}

// A short write counts as failure too.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An empty result can mean an empty file or one that did not open.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace sigilmark_testing
