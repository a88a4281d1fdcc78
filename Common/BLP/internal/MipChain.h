#pragma once
// The writer's 2x2 box-filter mip chain of an RGBA image.
#include "BLP/LevelImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace blp {

// Truncating 2 x 2 box filter; a level with a side of 1 averages pairs along its other side.
LevelImage HalveLevel(const LevelImage& level);

// Level 0 first, down to 1 x 1 (level k is max(1, w >> k) x max(1, h >> k)); a side of 65536
// or more keeps only the 16 largest levels.
std::vector<LevelImage> BuildMipChain(LevelImage level0);

// A side of level k: level 0's halved k times, never below 1.
uint32_t MipSide(uint32_t side, size_t k);

// Number of levels BuildMipChain yields for these sides.
size_t MipLevelCount(uint32_t width, uint32_t height);

} // namespace blp
