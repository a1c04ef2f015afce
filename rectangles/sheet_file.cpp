// SPDX-License-Identifier: GPL-3.0-or-later
#include "rectangles/sheet_file.h"

#include <QFile>
#include <cstring>

#include "library/picture_files/bmp_file.h"
#include "platform/qt/library_path.h"

namespace sigilmark {

morvex::Result<QImage> read_sheet(const QString& path) {
    const morvex::Result<morvex::ScreenImage> picture =
        morvex::read_bmp_picture(platform::toLibraryPath(path));
    if (!picture) {
        return morvex::Result<QImage>::failure(picture.error());
    }
    QImage sheet(picture->width, picture->height, QImage::Format_RGB32);
    // QImage reports a failed allocation only by being null, so this test must come before
    // scanLine() is written to.
    if (sheet.isNull()) {
        return morvex::Result<QImage>::failure("there is not enough memory for its pixels");
    }
    // The source rows lie width pixels apart without padding, while QImage sets its own row step,
    // so each row is copied through scanLine(). The bytes go over unconverted: ScreenPixel has to
    // match the memory layout of Format_RGB32.
    const std::size_t rowBytes = std::size_t(picture->width) * sizeof(morvex::ScreenPixel);
    for (int y = 0; y < picture->height; ++y) {
        std::memcpy(sheet.scanLine(y), picture->pixels.data() + std::size_t(y) * picture->width,
                    rowBytes);
    }
    return sheet;
}

}  // namespace sigilmark
