#include "library/block_codecs.h"

// Placeholder until the block decoders land.
namespace morvex {

std::uint64_t block_data_size(int width, int height) {
    return std::uint64_t((width + 3) / 4) * std::uint64_t((height + 3) / 4) * kBlockBytes;
}

DecodedRgba decode_bc3(int, int, std::span<const std::uint8_t>) {
    return {};
}
DecodedRgba decode_bc5(int, int, std::span<const std::uint8_t>) {
    return {};
}
DecodedRgba decode_bc7(int, int, std::span<const std::uint8_t>) {
    return {};
}

}  // namespace morvex
