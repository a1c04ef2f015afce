// SPDX-License-Identifier: GPL-3.0-or-later
// Library pictures turned into QImages for the list and the preview, without copying pixel by
// pixel through widget calls.
#pragma once

#include <QImage>
#include <optional>

#include "library/pixels/bitmap.h"
#include "library/pixels/colour.h"

// Takes over the decoded buffer and wraps it as an ARGB32 image; pixels equal to transparent
// (0xFFRRGGBB) become fully transparent, so the list's background shows through them.
QImage listIcon(morvex::ScreenImage&& image, std::optional<morvex::ScreenPixel> transparent);

// An 8-bit palette bitmap as an indexed image with its colour table (indices past the
// palette show black).
QImage paletteImage(const morvex::Bitmap8& bitmap);

// The same picture in screen format with the colour of its top-left pixel made transparent,
// for previews that let the panel's colour show through the picture's background.
QImage transparentBackgroundImage(const morvex::Bitmap8& bitmap);
