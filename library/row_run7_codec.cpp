#include "library/row_run7_codec.h"

// Placeholder until the decoder lands.
namespace morvex {

DecodedRgba decode_row_run7_rgba(int, int, std::span<const std::uint8_t>, const Palette&) {
    return {};
}
Decoded8 decode_row_run7_indexed(int, int, std::span<const std::uint8_t>, const Palette&) {
    return {};
}

}  // namespace morvex
