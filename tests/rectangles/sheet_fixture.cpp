#include "sheet_fixture.h"

#include <QFile>

namespace sigilmark_testing {

QImage makeSheet(int width, int height) {
    QImage sheet(width, height, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) {
        palette.append(qRgb(i, (i * 7) & 0xFF, 255 - i));
    }
    sheet.setColorTable(palette);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            sheet.setPixel(x, y, uint((x * 3 + y * 5) & 0xFF));
        }
    }
    return sheet;
}

bool saveSheet(const QString& path, int width, int height) {
    return makeSheet(width, height).save(path, "BMP");
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace sigilmark_testing
