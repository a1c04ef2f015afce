/*
 * Stubs that recognise no bytes as PNG and answer reading and writing with a fixed failure,
 * leaving their arguments unused.
 */
#include "library/png_file.h"

// Placeholder until PNG support lands.
namespace morvex {

bool looks_like_png(std::span<const std::uint8_t>) {
    return false;
}
Result<RgbaImage> parse_png(std::span<const std::uint8_t>) {
    return Result<RgbaImage>::failure("PNG is not supported yet");
}
Status write_png_file(const std::string&, const RgbaImage&) {
    return Status::failure("PNG is not supported yet");
}

}  // namespace morvex
