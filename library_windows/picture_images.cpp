// SPDX-License-Identifier: GPL-3.0-or-later
#include "library_windows/picture_images.h"

#include <vector>

namespace {

// QImage calls this when the last image sharing the buffer is gone. The type in the cast must
// match the one listIcon allocates.
void freeBuffer(void* buffer) {
    delete static_cast<std::vector<morvex::ScreenPixel>*>(buffer);
}

}  // namespace

QImage listIcon(morvex::ScreenImage&& image, std::optional<morvex::ScreenPixel> transparent) {
    // QImage trusts the size it is given, so a buffer that does not match it would be read past
    // its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) {
        return {};
    }
    if (transparent) {
        for (morvex::ScreenPixel& p : image.pixels) {
            if (p == *transparent) {
                p = 0;
            }
        }
    }
    // The vector moves to the heap because the image refers to its pixels without copying them and
    // outlives this call.
    auto* buffer = new std::vector<morvex::ScreenPixel>(std::move(image.pixels));
    return QImage(reinterpret_cast<uchar*>(buffer->data()), image.width, image.height,
                  qsizetype(image.width) * qsizetype(sizeof(morvex::ScreenPixel)),
                  QImage::Format_ARGB32, freeBuffer, buffer);
}

QImage paletteImage(const morvex::Bitmap8& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != std::size_t(bitmap.width) * std::size_t(bitmap.height)) {
        return {};
    }
    QImage image(bitmap.width, bitmap.height, QImage::Format_Indexed8);
    // Filled to 256 entries so that any 8-bit index has a colour.
    QList<QRgb> table(256, qRgb(0, 0, 0));
    for (std::size_t i = 0; i < bitmap.palette.size() && i < 256; ++i) {
        table[qsizetype(i)] = morvex::to_screen(bitmap.palette[i]);
    }
    image.setColorTable(table);
    // Copied row by row because QImage pads each row to a multiple of four bytes: a row of 510
    // pixels takes 512.
    for (int y = 0; y < bitmap.height; ++y) {
        std::copy_n(bitmap.pixels.data() + std::size_t(y) * bitmap.width, bitmap.width,
                    image.scanLine(y));
    }
    return image;
}

QImage transparentBackgroundImage(const morvex::Bitmap8& bitmap) {
    QImage image = paletteImage(bitmap).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        return image;
    }
    // Read before the loop, which clears this very pixel first. The comparison goes by colour, not
    // by palette index, so matching pixels inside the picture become transparent too.
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == background) {
                line[x] = 0;
            }
        }
    }
    return image;
}
