// SPDX-License-Identifier: GPL-3.0-or-later
// Any picture file Import takes: PNG (any colour type and depth) or BMP (any depth), told apart
// by their first bytes, read into an RGBA picture.
#pragma once

#include <string>

#include "library/base/result.h"
#include "library/pixels/rgba_image.h"

namespace morvex {

// The message of a failure is the reason alone ("it is neither a PNG nor a BMP file", "its
// pixels end early"), for a caller that names the file in its own words.
Result<RgbaImage> read_picture_file(const std::string& path);

}  // namespace morvex
