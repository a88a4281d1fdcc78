#pragma once
// Internal to the codec: both versions' layouts field by field, and the rules the reader and the
// writer share (level lengths, block formats, where BLP1's level 0 lies).
#include "BLP/Blp1Header.h"
#include "BLP/Header.h"

#include <cstddef>
#include <cstdint>

namespace blp {

// Serialise / parse the exact little-endian layout, field by field.
void PackHeader(const BLPHeader& header, uint8_t out[kHeaderSize]);
BLPHeader ParseHeader(const uint8_t in[kHeaderSize]);

void PackPalette(const Palette& palette, uint8_t out[kPaletteSize]);
Palette ParsePalette(const uint8_t in[kPaletteSize]);

// 2 when the four bytes are "BLP2", else 0.
int32_t GetBLPVersion(const uint8_t* bytes);

enum class DxtFormat { None, Dxt1, Dxt3, Dxt5 };

// The DXT block format alphaDepth / alphaType select: depths 0 and 1 DXT1, 4 DXT3, 8 DXT5 with
// alphaType 7 and DXT3 otherwise; None for any other depth.
DxtFormat DxtFormatFor(uint8_t alphaDepth, uint8_t alphaType);

// Length in bytes of one w x h level of the given encoding, as the writer lays it out
// (64-bit: exact for any image below 2^62 pixels). Encoding 1 with an alphaDepth other than
// 1, 4 or 8 has no alpha plane; encoding 2 without a DXT format and unknown encodings are 0.
uint64_t LevelLength(uint8_t encoding, uint8_t alphaDepth, uint8_t alphaType, uint32_t w,
                     uint32_t h);

// Fills mipSizes[0..n) from `sizes` and mipOffsets as back-to-back levels from 1172;
// every other entry 0. Only the first kMaxLevels levels fit in the tables.
void FillLevelTables(BLPHeader& header, const uint32_t* sizes, size_t levelCount);

void PackBlp1Header(const Blp1Header& header, uint8_t out[kBlp1HeaderSize]);
Blp1Header ParseBlp1Header(const uint8_t in[kBlp1HeaderSize]);
// The length stored at kBlp1JpegHeaderLengthAt.
void PackBlp1JpegHeaderLength(uint32_t length, uint8_t out[4]);
uint32_t ParseBlp1JpegHeaderLength(const uint8_t in[4]);

// Whether the four bytes are "BLP1", or "BLP0" (levels kept in separate files, never read).
bool IsBlp1Magic(const uint8_t* bytes);
bool IsBlp0Magic(const uint8_t* bytes);

// Where level 0 is read: mipOffsets[0] when it lies past the header (an offset inside the header
// cannot be meant), else right after the palette or the shared JPEG header.
// `jpegHeaderLength` counts only for JPEG content.
uint64_t Blp1Level0Offset(const Blp1Header& header, uint32_t jpegHeaderLength);
// Right after the palette or the shared JPEG header, whatever mipOffsets[0] says.
uint64_t Blp1DefaultLevel0Offset(const Blp1Header& header, uint32_t jpegHeaderLength);

// Decoded planes: 4 when the file has alpha, else 3. Palette content has alpha for alphaBits 1,
// 4 and 8, the depths whose plane layout is known; JPEG content for any non-zero alphaBits,
// since its alpha is the fourth JPEG component whatever depth the header names (files with
// alphaBits 9 exist).
int Blp1DecodedPlanes(const Blp1Header& header);

// Bytes of a w x h palette level as the writer lays it out: the indices, then the alpha bits of
// every pixel for alphaBits 1, 4 and 8, ceil(w x h x alphaBits / 8) bytes (BLP2's plane drops
// the bits of a last, partly filled byte).
uint64_t Blp1PaletteLevelLength(uint32_t alphaBits, uint32_t w, uint32_t h);

} // namespace blp
