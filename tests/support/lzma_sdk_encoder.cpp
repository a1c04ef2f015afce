// SPDX-License-Identifier: GPL-3.0-or-later
#include "lzma_sdk_encoder.h"

#include <cstdlib>

// The SDK's Types.h includes <windows.h> on Windows.
#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#endif
extern "C" {
#include "lzma_sdk/LzmaEnc.h"
}

namespace morvex::testing {

namespace {

// Packs bytes with the LZMA SDK in one call: the two functions here lend it the C heap through
// ISzAlloc, and one buffer takes the properties first and the stream right behind them.
void* allocate(void*, std::size_t size) {
    return std::malloc(size);
}

void release(void*, void* address) {
    std::free(address);
}

}  // namespace

std::vector<std::uint8_t> lzma_sdk_encode(const std::vector<std::uint8_t>& raw) {
    ISzAlloc allocator{allocate, release};
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 6;
    props.dictSize = 1 << 20;
    props.writeEndMark = 1;
    props.numThreads = 1;
    // Input that does not compress grows, hence the slack: 100 raw bytes get 5 + 100 + 50 + 1024 =
    // 1179.
    std::vector<std::uint8_t> out(5 + raw.size() + raw.size() / 2 + 1024);
    SizeT packed = out.size() - 5;
    SizeT properties = 5;
    const SRes result = LzmaEncode(out.data() + 5, &packed, raw.data(), raw.size(), &props,
                                   out.data(), &properties, 1, nullptr, &allocator, &allocator);
    if (result != SZ_OK || properties != 5) {
        return {};
    }
    // LzmaEncode has lowered `packed` from the room offered to the bytes written.
    out.resize(5 + packed);
    return out;
}

}  // namespace morvex::testing
