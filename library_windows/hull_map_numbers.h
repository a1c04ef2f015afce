// The image ids of HULL and MAP libraries: which ones a rename takes and which one Add
// suggests.
#pragma once

namespace hull_map {

inline constexpr int kHighestId = 65500;
inline constexpr int kIdStep = 100;

// A number typed over an entry's caption is taken when it is a multiple of 100 from 0 to
// 65500.
constexpr bool acceptsId(int id) {
    return id >= 0 && id <= kHighestId && id % kIdStep == 0;
}

// The id Add suggests: the largest id met, raised to the floor, plus 100, at most 65500. It
// need not be a multiple of 100 (4650 suggests 4750).
constexpr int suggestedId(int largestId, int floor) {
    const int base = largestId < floor ? floor : largestId;
    return base + kIdStep > kHighestId ? kHighestId : base + kIdStep;
}

}  // namespace hull_map
