#pragma once
// A level of random RGBA bytes, the same for the same seed.
#include "BLP/LevelImage.h"

#include <random>

namespace blptest {

inline blp::LevelImage RandomLevel(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 rng(seed);
    blp::LevelImage level;
    level.width = width;
    level.height = height;
    level.pixels.resize(size_t(width) * size_t(height) * 4);
    for (uint8_t& byte : level.pixels)
        byte = uint8_t(rng());
    return level;
}

} // namespace blptest
