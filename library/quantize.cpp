#include "library/quantize.h"

// Placeholder until the quantizer lands.
namespace morvex {

Result<Bitmap8> quantize(const RgbaImage&, const QuantizeOptions&) {
    return Result<Bitmap8>::failure("quantizing is not supported yet");
}

}  // namespace morvex
