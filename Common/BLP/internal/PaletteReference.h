#pragma once
// Internal to the codec, for its tests and benchmarks: the literal 256-way search, kept as the
// reference PaletteMapper must equal.
#include "BLP/Image.h"
#include "BLP/Palette.h"

#include <cstdint>
#include <vector>

namespace blp::internal {

std::vector<uint8_t> MapToPaletteExhaustive(const Image& level, const Palette& palette);

} // namespace blp::internal
