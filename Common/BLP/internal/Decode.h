#pragma once
// Pure decoder of level 0: header + palette + level bytes in, interleaved RGB(A) out.
#include "BLP/Header.h"
#include "BLP/Status.h"
#include "Layout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace blp {

// Planes of the decoded image: 4 when alphaDepth, as a signed byte, is 1..127, else 3.
int DecodedPlanes(const BLPHeader& header);

// Checks dimensions (BadDimensions: a side zero or negative as int32, or RGBA above
// 0x7FFFFFFF bytes) and that the level holds its LevelLength (LevelTooShort); allocates nothing.
Status CheckLevel0(const BLPHeader& header, size_t levelSize);

// Decodes level 0 into `out`, resized to width x height x planes; every byte is written, and
// combinations that decode to nothing give zeros. Returns the status of CheckLevel0 and
// leaves `out` untouched on failure.
Status DecodeLevel0(const BLPHeader& header, const Palette& palette, const uint8_t* level,
                    size_t levelSize, std::vector<uint8_t>& out);

// The same two operations for a level of any size w x h (a mip level K of the header's
// image, for instance): the header supplies only encoding, alphaDepth and alphaType.
Status CheckLevel(const BLPHeader& header, uint32_t w, uint32_t h, size_t levelSize);
Status DecodeLevel(const BLPHeader& header, const Palette& palette, uint32_t w, uint32_t h,
                   const uint8_t* level, size_t levelSize, std::vector<uint8_t>& out);

} // namespace blp
