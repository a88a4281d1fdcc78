#pragma once
// Pure decoder of BLP1 levels: palette indices with an optional alpha plane, or a JPEG stream
// of four components (blue, green, red, alpha) made of the shared header and the level's bytes.
// Out: interleaved RGB(A), Blp1DecodedPlanes planes.
#include "BLP/Blp1Header.h"
#include "BLP/Header.h"
#include "BLP/Reader.h"
#include "BLP/Status.h"
#include "Layout.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace blp {

// Bytes a w x h palette level needs: the indices, and the alpha plane for alphaBits 1, 4 and 8
// (other depths store no plane that could be read), as LevelLength counts them. 0 for JPEG
// content.
uint64_t Blp1PaletteLevelBytes(const Blp1Header& header, uint32_t w, uint32_t h);

// UnknownCompression (neither 0, JPEG, nor 1, palette), BadDimensions (a side zero or negative
// as int32, or RGBA above 0x7FFFFFFF bytes) and, for palette content, LevelTooShort. Allocates
// nothing; a JPEG stream is judged only when decoded (BadJpeg).
Status CheckBlp1Level(const Blp1Header& header, uint32_t w, uint32_t h, size_t levelSize);

// Decodes a w x h palette level (`palette`: 256 entries as in the file). CheckBlp1Level's
// status, or UnknownCompression for JPEG content, on failure, with `out` untouched.
Status DecodeBlp1PaletteLevel(const Blp1Header& header, const Palette& palette, uint32_t w,
                              uint32_t h, const uint8_t* level, size_t levelSize,
                              std::vector<uint8_t>& out);

// Decodes a w x h JPEG level: `stream` is the shared JPEG header followed by the level's bytes.
// The stream's own sides and component count are compared with the level before any pixel
// buffer is made; every libjpeg warning (corrupt or truncated data, a missing end marker)
// refuses the level (BadJpeg, with libjpeg's words as the cause). Bytes after the end marker
// are not read. CheckBlp1Level's status, or UnknownCompression for palette content, before
// that. On failure `out` is left empty.
LevelOutcome DecodeBlp1JpegLevel(const Blp1Header& header, uint32_t w, uint32_t h,
                                 const uint8_t* stream, size_t streamSize,
                                 std::vector<uint8_t>& out);

} // namespace blp
