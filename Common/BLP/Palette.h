#pragma once
// 256-entry palette from level 0 and nearest-entry mapping.
#include "Header.h"
#include "MipChain.h"

#include <vector>

namespace blp {

// Median cut of level 0's colours (fewer than 2^31 pixels, else std::length_error).
Palette MakePalette(const LevelImage& level0);

// Index of the nearest entry per pixel (lowest index among equally near entries).
std::vector<uint8_t> MapToPalette(const LevelImage& level, const Palette& palette);

// The literal 256-way search, kept as the reference the fast path must equal.
std::vector<uint8_t> MapToPaletteExhaustive(const LevelImage& level, const Palette& palette);

} // namespace blp
