#pragma once
// One image, as the codec and every front end pass it around: a mip level being written (RGBA)
// or a decoded level (RGB or RGBA).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace blp {

// Sides are uint32_t, as in the file header; the encoders take planes 4 (RGBA).
struct LevelImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int planes = 4;              // 3: RGB, 4: RGBA
    std::vector<uint8_t> pixels; // rows top to bottom, width x height x planes bytes
};

// Four-byte pixels from RGBA to BGRA or back: bytes 0 and 2 of each pixel swapped, the others
// kept. `from` may be `to`.
void SwapRedAndBlue(const uint8_t* from, size_t pixels, uint8_t* to);

} // namespace blp
