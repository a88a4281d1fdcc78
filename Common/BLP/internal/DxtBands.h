#pragma once
// Internal to the codec, for its tests and benchmarks: DXT compression and decompression of one
// level in bands of block rows with a chosen number of workers. Front ends call
// CompressDxtBlocks and the reader.
#include "BLP/Header.h"
#include "BLP/LevelImage.h"
#include "BLP/QualityOptions.h"
#include "Layout.h"

#include <cstdint>

namespace blp::internal {

// The workers CompressDxtBlocks gives a level of these sides: one per core, fewer for small
// levels; at least 1.
unsigned DxtWorkersFor(uint32_t width, uint32_t height);

// libsquish's blocks for the level in this format with the options' fit and colour metric,
// compressed in bands of one block row by min(workers, block rows) workers (0 counts as 1): the
// calling thread and one std::thread per further worker, which take the rows in turn and are
// all joined before it returns. When a thread cannot be started, the others take its rows.
// Levels of 2^31 bytes or more throw std::length_error: libsquish addresses them with int.
// Writes the level's (width + 3) / 4 x (height + 3) / 4 blocks at `blocks`.
void CompressDxtBands(const LevelImage& level, DxtFormat format, unsigned workers, uint8_t* blocks,
                      const DxtOptions& options = {});

// The workers a DXT level of these sides is decompressed on: one per core, fewer for small
// levels; at least 1.
unsigned DxtDecodeWorkersFor(uint32_t width, uint32_t height);

// libsquish's decompression of a width x height level's blocks into RGBA, in bands of one block
// row taken in turn by up to `workers` joined threads; the pixels do not depend on their number.
void DecompressDxtBands(const uint8_t* blocks, uint32_t width, uint32_t height, DxtFormat format,
                        unsigned workers, uint8_t* rgba);

} // namespace blp::internal
