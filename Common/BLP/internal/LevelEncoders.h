#pragma once
// Payload encoders for one level: palette indices + alpha plane, DXT blocks, BGRA. Each writes
// exactly the level's LevelLength bytes at `out`, a slice of the file being built.
#include "BLP/Header.h"
#include "BLP/LevelImage.h"
#include "Layout.h"
#include "Palette.h"

#include <cstddef>
#include <cstdint>

namespace blp {

// The pixels of a last, partly filled byte of a 1- or 4-bit plane: BLP2's writer drops them,
// BLP1's stores them (the byte's unused bits 0).
enum class AlphaTail { Dropped, Kept };

// The alpha bytes alpha[0], alpha[stride], ... of pixelCount pixels, packed for the depth.
void PackAlpha(const uint8_t* alpha, size_t stride, size_t pixelCount, int depth, uint8_t* out,
               AlphaTail tail = AlphaTail::Dropped);
void EncodePaletteLevel(const LevelImage& level, PaletteMapper& mapper, int depth, uint8_t* out,
                        AlphaTail tail = AlphaTail::Dropped);
// May overwrite the level's alpha bytes (depth 0 forces 255). Levels of 2^31 bytes or more
// throw std::length_error: libsquish addresses them with int.
void EncodeDxtLevel(LevelImage& level, int depth, uint8_t alphaType, uint8_t* out);
void EncodeBgraLevel(const LevelImage& level, int depth, uint8_t* out);
// libsquish's blocks for one level in this format with the writer's colour metric, as
// they are (EncodeDxtLevel adds the choice of format and the opaque alpha). Compressed on up to
// one thread per core, all joined before it returns; the bytes do not depend on their number.
void CompressDxtBlocks(const LevelImage& level, DxtFormat format, uint8_t* out);

} // namespace blp
