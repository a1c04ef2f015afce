// The numbers of the pictures in a SHIP library: one group per picture, the group id being
// 20000 plus the ship slot of the game that uses it.
#pragma once

namespace ship_numbers {

// The numbers Add and a rename write: one for each of the game's 254 ship slots.
inline constexpr int kFirst = 20001;
inline constexpr int kLast = 20254;

constexpr bool acceptsNumber(int number) {
    return number >= kFirst && number <= kLast;
}

// The number Add suggests: one more than the largest met, within kFirst and kLast (an empty
// library suggests kFirst; the game's own files, numbered past kLast, suggest kLast).
constexpr int suggestedNumber(int largest) {
    return largest + 1 < kFirst ? kFirst : (largest + 1 > kLast ? kLast : largest + 1);
}

}  // namespace ship_numbers
