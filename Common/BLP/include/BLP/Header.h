#pragma once
// BLP2 file layout: the 148-byte header, palette entries and the level-length rules.
#include "BLP/SaveRequest.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace blp {

constexpr size_t kHeaderSize = 148;
constexpr size_t kPaletteEntries = 256;
constexpr size_t kPaletteSize = 1024;
constexpr uint32_t kLevel0Offset = 1172; // header + palette block
constexpr size_t kMaxLevels = 16;

// Values of BLPHeader::encoding that have a decoder.
constexpr uint8_t kBlp2Palette = 1;
constexpr uint8_t kBlp2Dxt = 2;
constexpr uint8_t kBlp2Bgra = 3;

// BLPHeader::encoding for an encoding BLP2 stores; 0 (no decoder) for JPEG.
uint8_t Blp2EncodingOf(Encoding encoding);

struct BLPHeader {
    std::array<uint8_t, 4> magic{};
    uint32_t type = 0;
    uint8_t encoding = 0;
    uint8_t alphaDepth = 0;
    uint8_t alphaType = 0;
    uint8_t hasMips = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::array<uint32_t, kMaxLevels> mipOffsets{};
    std::array<uint32_t, kMaxLevels> mipSizes{};
};

struct PaletteEntry {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;
};
static_assert(sizeof(PaletteEntry) == 4, "palette entries are stored as 4 packed bytes");

using Palette = std::array<PaletteEntry, kPaletteEntries>;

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

// Sides a file's level table can describe: they halve evenly down to 1. Zero is not one.
bool IsPowerOfTwo(uint32_t side);

// Length in bytes of one w x h level of the given encoding, as the writer lays it out
// (64-bit: exact for any image below 2^62 pixels). Encoding 1 with an alphaDepth other than
// 1, 4 or 8 has no alpha plane; encoding 2 without a DXT format and unknown encodings are 0.
uint64_t LevelLength(uint8_t encoding, uint8_t alphaDepth, uint8_t alphaType, uint32_t w,
                     uint32_t h);

// Fills mipSizes[0..n) from `sizes` and mipOffsets as back-to-back levels from 1172;
// every other entry 0. Only the first kMaxLevels levels fit in the tables.
void FillLevelTables(BLPHeader& header, const uint32_t* sizes, size_t levelCount);

} // namespace blp
