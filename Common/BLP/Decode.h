#pragma once
// Pure decoder of level 0: header + palette + level bytes in, interleaved RGB(A) out.
#include "Header.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace blp {

enum class DecodeStatus {
    Ok,
    BadDimensions, // width or height zero/negative (as int32), or N x 4 above 0x7FFFFFFF
    ShortLevel,    // fewer level bytes than the encoding needs
};

// Planes of the decoded image: 4 when alphaDepth, as a signed byte, is 1..127, else 3.
int DecodedPlanes(const BLPHeader& header);

// Bytes of level 0 that DecodeLevel0 needs for this header (0 for combinations that decode
// to nothing, and for dimensions that CheckLevel0 refuses).
uint64_t Level0BytesNeeded(const BLPHeader& header);

// Checks dimensions and level length only; allocates nothing.
DecodeStatus CheckLevel0(const BLPHeader& header, size_t levelSize);

// Decodes level 0 into `out`, resized to width x height x planes; every byte is written, and
// combinations that decode to nothing give zeros. Returns the status of CheckLevel0 and
// leaves `out` untouched on failure.
DecodeStatus DecodeLevel0(const BLPHeader& header, const Palette& palette, const uint8_t* level,
                          size_t levelSize, std::vector<uint8_t>& out);

// The same three operations for a level of any size w x h (a mip level K of the header's
// image, for instance): the header supplies only encoding, alphaDepth and alphaType.
uint64_t LevelBytesNeeded(const BLPHeader& header, uint32_t w, uint32_t h);
DecodeStatus CheckLevel(const BLPHeader& header, uint32_t w, uint32_t h, size_t levelSize);
DecodeStatus DecodeLevel(const BLPHeader& header, const Palette& palette, uint32_t w, uint32_t h,
                         const uint8_t* level, size_t levelSize, std::vector<uint8_t>& out);

} // namespace blp
