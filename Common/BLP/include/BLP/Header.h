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

// The most bytes a level, a read or an image as RGBA may take (2 GiB - 1): libsquish and the
// host's reads count in int, and a hostile header cannot ask for a larger buffer.
constexpr uint64_t kMaxBytes = 0x7FFFFFFF;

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

// Sides a file's level table can describe: they halve evenly down to 1. Zero is not one.
bool IsPowerOfTwo(uint32_t side);

} // namespace blp
