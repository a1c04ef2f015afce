// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/codecs/lzma_unpack.h"

#include <cstdlib>

#ifdef MORVEX_HAVE_LZMA
// The SDK's Types.h includes <windows.h> on Windows; kept away from the rest of the library.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#endif
extern "C" {
#include "lzma_sdk/LzmaDec.h"
}
#endif

namespace morvex {

#ifdef MORVEX_HAVE_LZMA

namespace {

void* allocate(void*, std::size_t size) {
    return std::malloc(size);
}

void release(void*, void* address) {
    std::free(address);
}

}  // namespace

std::size_t unpack_lzma(std::span<const std::uint8_t> data, std::uint8_t* out,
                        std::size_t out_size) {
    if (data.size() < kLzmaPropertiesBytes || out_size == 0) {
        return 0;
    }
    ISzAlloc allocator{allocate, release};
    SizeT unpacked = out_size;
    SizeT packed = data.size() - kLzmaPropertiesBytes;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // LzmaDecode allocates only the probability tables (their size set by lc and lp, at most a
    // few megabytes) and unpacks into out, the dictionary; it reports how far it got whether or
    // not it failed.
    LzmaDecode(out, &unpacked, data.data() + kLzmaPropertiesBytes, &packed, data.data(),
               unsigned(kLzmaPropertiesBytes), LZMA_FINISH_ANY, &status, &allocator);
    return unpacked <= out_size ? std::size_t(unpacked) : 0;
}

#else

std::size_t unpack_lzma(std::span<const std::uint8_t>, std::uint8_t*, std::size_t) {
    return 0;
}

#endif

}  // namespace morvex
