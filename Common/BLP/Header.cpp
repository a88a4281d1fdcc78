/*
 * Converts the BLP2 header and palette between structs and their bytes in the file, and holds the
 * rules that tie a level's encoding and sides to its length. The pack and parse functions share
 * one set of offsets, so each pair mirrors the other. For writing, LevelLength gives the sizes,
 * FillLevelTables turns them into offsets, and PackHeader must come after both. Parsing copies
 * fields without judging them.
 */
#include "BLP/Header.h"

#include "internal/Layout.h"

#include "internal/Bytes.h"

#include <algorithm>

namespace blp {
namespace {

// Field offsets of the 148-byte header; the layout has no padding.
constexpr size_t kMagicAt = 0;
constexpr size_t kTypeAt = 4;
constexpr size_t kEncodingAt = 8;
constexpr size_t kAlphaDepthAt = 9;
constexpr size_t kAlphaTypeAt = 10;
constexpr size_t kHasMipsAt = 11;
constexpr size_t kWidthAt = 12;
constexpr size_t kHeightAt = 16;
constexpr size_t kMipOffsetsAt = 20;
// 20 + 4 * 16 = 84, and another 64 bytes of sizes end at 148.
constexpr size_t kMipSizesAt = kMipOffsetsAt + 4 * kMaxLevels;
static_assert(kMipSizesAt == 84, "mipSizes follow the 16 mip offsets");
static_assert(kMipSizesAt + 4 * kMaxLevels == kHeaderSize, "mipSizes end the header");
static_assert(kPaletteEntries * 4 == kPaletteSize, "a palette entry is 4 bytes");
static_assert(kHeaderSize + kPaletteSize == kLevel0Offset, "level 0 follows the palette block");

using internal::GetU32;
using internal::PutU32;

} // namespace

// All kMaxLevels slots are written, whatever the level count, so unused ones must already be zero;
// FillLevelTables sees to that.
void PackHeader(const BLPHeader& header, uint8_t out[kHeaderSize]) {
    std::copy(header.magic.begin(), header.magic.end(), out + kMagicAt);
    PutU32(out + kTypeAt, header.type);
    out[kEncodingAt] = header.encoding;
    out[kAlphaDepthAt] = header.alphaDepth;
    out[kAlphaTypeAt] = header.alphaType;
    out[kHasMipsAt] = header.hasMips;
    PutU32(out + kWidthAt, header.width);
    PutU32(out + kHeightAt, header.height);
    for (size_t k = 0; k < kMaxLevels; ++k) {
        PutU32(out + kMipOffsetsAt + 4 * k, header.mipOffsets[k]);
        PutU32(out + kMipSizesAt + 4 * k, header.mipSizes[k]);
    }
}

BLPHeader ParseHeader(const uint8_t in[kHeaderSize]) {
    BLPHeader header;
    std::copy(in + kMagicAt, in + kMagicAt + 4, header.magic.begin());
    header.type = GetU32(in + kTypeAt);
    header.encoding = in[kEncodingAt];
    header.alphaDepth = in[kAlphaDepthAt];
    header.alphaType = in[kAlphaTypeAt];
    header.hasMips = in[kHasMipsAt];
    header.width = GetU32(in + kWidthAt);
    header.height = GetU32(in + kHeightAt);
    for (size_t k = 0; k < kMaxLevels; ++k) {
        header.mipOffsets[k] = GetU32(in + kMipOffsetsAt + 4 * k);
        header.mipSizes[k] = GetU32(in + kMipSizesAt + 4 * k);
    }
    return header;
}

void PackPalette(const Palette& palette, uint8_t out[kPaletteSize]) {
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        uint8_t* entry = out + 4 * i;
        entry[0] = palette[i].blue;
        entry[1] = palette[i].green;
        entry[2] = palette[i].red;
        entry[3] = palette[i].alpha;
    }
}

Palette ParsePalette(const uint8_t in[kPaletteSize]) {
    Palette palette;
    for (size_t i = 0; i < kPaletteEntries; ++i) {
        const uint8_t* entry = in + 4 * i;
        // The braces fill members in declaration order, so PaletteEntry has to declare blue,
        // green, red, alpha for this to undo PackPalette.
        palette[i] = PaletteEntry{entry[0], entry[1], entry[2], entry[3]};
    }
    return palette;
}

// Reads four bytes unconditionally, so the caller must have at least that many. Any magic other
// than BLP2 gives 0.
int32_t GetBLPVersion(const uint8_t* bytes) {
    if (bytes[0] != 'B' || bytes[1] != 'L' || bytes[2] != 'P' || bytes[3] != '2') return 0;
    return 2;
}

uint8_t Blp2EncodingOf(Encoding encoding) {
    switch (encoding) {
    case Encoding::Palette:
        return kBlp2Palette;
    case Encoding::Dxt:
        return kBlp2Dxt;
    case Encoding::Bgra:
        return kBlp2Bgra;
    // Jpeg has no BLP2 code and falls through to 0, for which LevelLength has no size.
    case Encoding::Jpeg:
        break;
    }
    return 0;
}

// The alpha type matters only at depth 8, where every type but kAlphaTypeDxt5 means Dxt3. Other
// depths than 0, 1, 4 and 8 have no format.
DxtFormat DxtFormatFor(uint8_t alphaDepth, uint8_t alphaType) {
    switch (alphaDepth) {
    case 0:
    case 1:
        return DxtFormat::Dxt1;
    case 4:
        return DxtFormat::Dxt3;
    case 8:
        return alphaType == kAlphaTypeDxt5 ? DxtFormat::Dxt5 : DxtFormat::Dxt3;
    default:
        return DxtFormat::None;
    }
}

bool IsPowerOfTwo(uint32_t side) {
    // Clearing the lowest set bit leaves nothing only for a single-bit number: 8 & 7 is 0, 12 & 11
    // is 8. Zero would pass that test, so it is excluded first.
    return side != 0 && (side & (side - 1)) == 0;
}

uint64_t LevelLength(uint8_t encoding, uint8_t alphaDepth, uint8_t alphaType, uint32_t w,
                     uint32_t h) {
    // Widened before multiplying, since two 32-bit sides can overflow 32 bits.
    const uint64_t n = static_cast<uint64_t>(w) * h;
    switch (encoding) {
    // One index byte per pixel, followed by the packed alpha: 16 x 16 at depth 4 takes 256 + 128 =
    // 384 bytes.
    case kBlp2Palette: {
        switch (alphaDepth) {
        case 1:
            return n + n / 8;
        case 4:
            return n + n / 2;
        case 8:
            return 2 * n;
        default:
            return n;
        }
    }
    case kBlp2Dxt: {
        const DxtFormat format = DxtFormatFor(alphaDepth, alphaType);
        if (format == DxtFormat::None) return 0;
        // Partial blocks count as whole ones: 5 x 3 takes 2 x 1 blocks, and a 1 x 1 level still
        // takes one, 8 bytes in Dxt1 and 16 otherwise.
        const uint64_t blocks =
            (static_cast<uint64_t>(w) + 3) / 4 * ((static_cast<uint64_t>(h) + 3) / 4);
        return blocks * (format == DxtFormat::Dxt1 ? 8 : 16);
    }
    case kBlp2Bgra:
        return 4 * n;
    default:
        return 0;
    }
}

void FillLevelTables(BLPHeader& header, const uint32_t* sizes, size_t levelCount) {
    header.mipOffsets.fill(0);
    header.mipSizes.fill(0);
    // Levels lie back to back from here, so sizes of 16 and 8 put the third level 24 bytes further
    // on. The 32-bit sum is not checked; the caller must know that the file's end fits.
    uint32_t offset = kLevel0Offset;
    for (size_t k = 0; k < std::min(levelCount, kMaxLevels); ++k) {
        header.mipOffsets[k] = offset;
        header.mipSizes[k] = sizes[k];
        offset += sizes[k];
    }
}

} // namespace blp
