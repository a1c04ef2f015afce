// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/folder/lzma_pack.h"

#include <cstdlib>
#include <string>

#ifdef MORVEX_FOLDER_LZMA_ENCODER
// The SDK's Types.h includes <windows.h> on Windows.
#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#endif
extern "C" {
#include "lzma_sdk/LzmaEnc.h"
}
#endif

namespace morvex {

#ifdef MORVEX_FOLDER_LZMA_ENCODER

namespace {

// The SDK hands its allocator object to both callbacks; it goes unused because malloc and free
// need no state from it.
void* allocate(void*, std::size_t size) {
    return std::malloc(size);
}

void release(void*, void* address) {
    std::free(address);
}

}  // namespace

Result<std::vector<std::uint8_t>> lzma_pack(std::span<const std::uint8_t> raw) {
    using Out = Result<std::vector<std::uint8_t>>;
    ISzAlloc allocator{allocate, release};
    CLzmaEncProps props;
    // Must come before the settings below, since it resets every field to its default.
    LzmaEncProps_Init(&props);
    props.level = 6;
    props.dictSize = 1 << 20;
    // The result does not store the raw length, so the end mark is what tells a decoder where the
    // stream stops.
    props.writeEndMark = 1;
    props.numThreads = 1;
    // Room for data that does not pack: the stream may grow a little past the raw bytes.
    std::vector<std::uint8_t> out(5 + raw.size() + raw.size() / 2 + 1024);
    // Holds the room for the stream on the way in and the bytes written on the way out. For 1000
    // raw bytes the buffer is 2529 long, which leaves 2524 here.
    SizeT packed = out.size() - 5;
    SizeT properties = 5;
    const SRes result = LzmaEncode(out.data() + 5, &packed, raw.data(), raw.size(), &props,
                                   out.data(), &properties, 1, nullptr, &allocator, &allocator);
    if (result != SZ_OK || properties != 5) {
        return Out::failure("the picture could not be packed as 25C (LZMA error " +
                            std::to_string(result) + ")");
    }
    out.resize(5 + packed);
    return out;
}

#else

// Keeps the same signature, so callers build unchanged and get the failure at run time.
Result<std::vector<std::uint8_t>> lzma_pack(std::span<const std::uint8_t>) {
    return Result<std::vector<std::uint8_t>>::failure("this build encodes no 25C pictures");
}

#endif

}  // namespace morvex
