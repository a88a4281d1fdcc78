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
// (the edges do not matter to it), else their filter, edges, gamma and alpha weighting.
// Alpha coverage is kept by KeepCoverage, on a copy: the next level is made from this one.
LevelImage HalveLevel(const LevelImage& level, const MipOptions& options);

// What every level after level 0 keeps of level 0's alpha coverage.
struct CoverageGoal {
    float threshold = 0; // 0: nothing is kept
    double share = 0;    // level 0's share of pixels at or above the threshold
};
CoverageGoal CoverageGoalOf(const LevelImage& level0, const MipOptions& options);

// A level after level 0 as it is stored: its alpha scaled to the goal's share (a no-op when the
// goal keeps nothing).
void KeepCoverage(LevelImage& level, const CoverageGoal& goal);

// Level 0 first, down to 1 x 1 (level k is max(1, w >> k) x max(1, h >> k)); a side of 65536
// or more keeps only the 16 largest levels.
std::vector<LevelImage> BuildMipChain(LevelImage level0);

// The chain as a save with these options stores it: each level halved from the level before
// it as made, before its coverage was kept.
std::vector<LevelImage> BuildMipChain(LevelImage level0, const MipOptions& options);

// A side of level k: level 0's halved k times, never below 1.
uint32_t MipSide(uint32_t side, size_t k);

// Number of levels BuildMipChain yields for these sides.
size_t MipLevelCount(uint32_t width, uint32_t height);

} // namespace blp
