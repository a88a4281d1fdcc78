#pragma once
// Payload encoders for one level: palette indices + alpha plane, DXT blocks, BGRA.
#include "Header.h"
#include "MipChain.h"

#include <cstdint>
#include <vector>

namespace blp {

std::vector<uint8_t> PackAlpha(const uint8_t* alpha, size_t pixelCount, int depth);
std::vector<uint8_t> EncodePaletteLevel(const LevelImage& level, const Palette& palette, int depth);
// May overwrite the level's alpha bytes (depth 0 forces 255). Levels of 2^31 bytes or more
// throw std::length_error: libsquish addresses them with int.
std::vector<uint8_t> EncodeDxtLevel(LevelImage& level, int depth, uint8_t alphaType);
std::vector<uint8_t> EncodeBgraLevel(const LevelImage& level, int depth);
// libsquish's blocks for one level with these format flags and the writer's colour metric, as
// they are (EncodeDxtLevel adds the choice of flags and the opaque alpha). Compressed on up to
// one thread per core, all joined before it returns; the bytes do not depend on their number.
std::vector<uint8_t> CompressDxtBlocks(const LevelImage& level, int flags);

} // namespace blp
