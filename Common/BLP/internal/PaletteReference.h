#pragma once
// Internal to the codec, for its tests and benchmarks: the literal 256-way search, kept as the
// reference PaletteMapper must equal.
#include "BLP/LevelImage.h"
#include "Palette.h"

#include <cstdint>
#include <vector>

namespace blp::internal {

std::vector<uint8_t> MapToPaletteExhaustive(const LevelImage& level, const Palette& palette);

} // namespace blp::internal
