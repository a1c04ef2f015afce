#include "library/bgra32_codec.h"

// Placeholder until the decoders land.
namespace morvex {

DecodedRgba decode_bgra32(int, int, std::span<const std::uint8_t>) {
    return {};
}
DecodedRgba decode_lzma32(int, int, std::span<const std::uint8_t>) {
    return {};
}

}  // namespace morvex
