#pragma once
// Alpha-test coverage: the share of a level's pixels that an alpha test at threshold T x 255
// keeps, and keeping level 0's share in the smaller levels.
#include "BLP/LevelImage.h"
#include "BLP/QualityOptions.h"

#include <cstdint>
#include <vector>

namespace blp {

// The smallest alpha byte at or above T x 255, for a threshold T in (0, 1).
uint8_t CoveredAlpha(float threshold);

// The share of the level's pixels (RGBA) with alpha >= T x 255.
double CoverageOf(const LevelImage& level, float threshold);

// The alpha bytes (one a pixel) that `made`, the level halved from `from` with these options,
// stores to keep `share` of its pixels at or above options.coverageThreshold: its alpha scaled
// so that one value meets the threshold and every smaller one stays below it, the value chosen
// to bring the share as close to `share` as the level allows. Within the alpha byte where the
// count is decided, pixels are told apart by their alpha before rounding, filtered again from
// `from`. Empty when `made` is already as close.
std::vector<uint8_t> AlphaKeepingCoverage(const LevelImage& from, const LevelImage& made,
                                          const MipOptions& options, double share);

// Exchanges the level's alpha bytes with `alpha`; nothing when `alpha` is empty.
void SwapAlpha(LevelImage& level, std::vector<uint8_t>& alpha);

} // namespace blp
