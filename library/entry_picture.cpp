#include "library/entry_picture.h"

// Placeholder until the dispatch lands.
namespace morvex {

DecodedRgba decode_entry_rgba(const ImageEntry&) {
    return {};
}

ScreenImage screen_over(const RgbaImage& image, ScreenPixel background) {
    return ScreenImage(image.width, image.height, background);
}

}  // namespace morvex
