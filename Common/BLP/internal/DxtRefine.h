#pragma once
// A second step for a fast DXT colour fit: the two end colours solved by least squares for the
// indices the block holds, then each pixel given its nearest colour, three times over.
#include <cstdint>

namespace blp::internal {

// `colour`: the 8 bytes of a colour block in four-colour mode (first end above the second as
// 565 values; a block with transparent black in its palette is left alone, as is one with no
// pixel of alpha above 0 in `mask`). `source`: the block's 16 RGBA pixels, `mask` bit i set
// for pixel i inside the level. Each pixel's colour error counts by its alpha, as the balanced
// fit judges blocks. Writes the refined block into `refined` and returns whether there is one.
bool RefineColourBlock(const uint8_t source[64], int mask, const uint8_t colour[8],
                       uint8_t refined[8]);

} // namespace blp::internal
