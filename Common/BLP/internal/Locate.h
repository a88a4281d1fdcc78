#pragma once
// The reader's rules for a file: its magic, where level 0 lies, how long it is, and whether the
// file holds it. Every front end asks these, so a file is judged the same way everywhere.
#include "BLP/Blp1Header.h"
#include "BLP/Header.h"
#include "BLP/Reader.h"
#include "BLP/Status.h"
#include "Layout.h"

#include <cstddef>
#include <cstdint>

namespace blp {

// The four bytes a file starts with: BadMagic unless "BLP2" or "BLP1".
Status CheckMagic(const uint8_t magic[4]);

// The locations below are filled in whatever the status, so that a refusal can be explained.

// Level 0 of a BLP2 file of `fileLength` bytes. It lies at mipOffsets[0] when that is at
// least 148 (other tools leave out the palette block), else at 1172. In the reader's order:
// ShortHeader, ShortPalette (the palette block is read whatever the offset),
// OffsetOutOfRange, BadDimensions, LevelTooShort, LevelPastEnd, TooLarge.
LevelLocation LocateLevel0(const BLPHeader& header, uint64_t fileLength);

// Level 0 of a BLP1 file: after the palette block, or after the shared JPEG header of
// `jpegHeaderLength` bytes (read only for JPEG content), unless mipOffsets[0] lies past the
// header. In the reader's order: ShortHeader, UnknownCompression, BadDimensions, ShortPalette
// or ShortJpegHeader and JpegHeaderPastEnd, LevelTooShort (palette content), LevelPastEnd,
// TooLarge (JPEG header and level together beyond one read).
LevelLocation LocateBlp1Level0(const Blp1Header& header, uint32_t jpegHeaderLength,
                               uint64_t fileLength);

} // namespace blp
