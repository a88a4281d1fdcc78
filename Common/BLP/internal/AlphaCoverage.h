#pragma once
// Alpha-test coverage: the share of a level's pixels that an alpha test at threshold T x 255
// keeps, and keeping level 0's share in the smaller levels.
#include "BLP/LevelImage.h"

#include <cstdint>

namespace blp {

// The smallest alpha byte at or above T x 255, for a threshold T in (0, 1).
uint8_t CoveredAlpha(float threshold);

// The share of the level's pixels (RGBA) with alpha >= T x 255.
double CoverageOf(const LevelImage& level, float threshold);

// Scales the level's alpha so that its share of pixels at or above the threshold comes as
// close to `share` as its alpha values allow: the scale takes one alpha value of the level to
// the threshold and keeps every smaller value below it. When the level's share is already as
// close as any scale could make it, nothing changes.
void ScaleAlphaToCoverage(LevelImage& level, double share, float threshold);

} // namespace blp
