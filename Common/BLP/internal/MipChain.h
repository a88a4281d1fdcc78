#pragma once
// The writer's mip chain of an RGBA image: the 2 x 2 box filter, or the filters and alpha
// handling of MipOptions.
#include "BLP/LevelImage.h"
#include "BLP/QualityOptions.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace blp {

// Truncating 2 x 2 box filter; a level with a side of 1 averages pairs along its other side.
LevelImage HalveLevel(const LevelImage& level);

// A halving as the options ask: HalveLevel itself when they ask for nothing beyond the box
// (the edges do not matter to it), else their filter, edges, gamma and alpha weighting. Alpha
// coverage is kept apart (AlphaKeepingCoverage): the next level is halved from this one as
// made.
LevelImage HalveLevel(const LevelImage& level, const MipOptions& options);

// Level 0 first, down to 1 x 1 (level k is max(1, w >> k) x max(1, h >> k)); a side of 65536
// or more keeps only the 16 largest levels.
std::vector<LevelImage> BuildMipChain(LevelImage level0);

// The chain as a save with these options stores it: each level halved from the level before
// it as made, then given the alpha that keeps level 0's coverage when asked.
std::vector<LevelImage> BuildMipChain(LevelImage level0, const MipOptions& options);

// A side of level k: level 0's halved k times, never below 1.
uint32_t MipSide(uint32_t side, size_t k);

// Number of levels BuildMipChain yields for these sides.
size_t MipLevelCount(uint32_t width, uint32_t height);

} // namespace blp
