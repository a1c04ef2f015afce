#include "library/picture_file.h"

// Placeholder until the reader lands.
namespace morvex {

Result<RgbaImage> read_picture_file(const std::string&) {
    return Result<RgbaImage>::failure("it is neither a PNG nor a BMP file");
}

}  // namespace morvex
