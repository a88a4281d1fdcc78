#include "BLP/LevelImage.h"

#include <cstring>

namespace blp {

// Red and blue are memory bytes 0 and 2 of each pixel word, so a rotation by 16 bits swaps
// them on either byte order. Whole words and one pointer each let the compiler vectorise it.
void SwapRedAndBlue(const uint8_t* from, size_t pixels, uint8_t* to) {
    const uint8_t maskBytes[4] = {0xFF, 0, 0xFF, 0};
    uint32_t mask;
    std::memcpy(&mask, maskBytes, sizeof mask);
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t word;
        std::memcpy(&word, from + 4 * i, sizeof word);
        const uint32_t moved = word & mask;
        word = (word & ~mask) | (moved >> 16) | (moved << 16);
        std::memcpy(to + 4 * i, &word, sizeof word);
    }
}

} // namespace blp
