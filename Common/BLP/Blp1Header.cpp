/*
 * Converts a BLP1 header between its struct and its fixed byte layout, field by field at the
 * offsets below. It also answers the layout questions that reading and writing share: where level
 * 0 starts, how many planes a decoded level has and how long a palette level is. Nothing here
 * validates field values or buffer lengths, so callers must supply enough bytes.
 */
#include "BLP/Blp1Header.h"

#include "internal/Layout.h"

#include "internal/Bytes.h"

#include <algorithm>

namespace blp {
namespace {

constexpr size_t kCompressionAt = 4;
constexpr size_t kAlphaBitsAt = 8;
constexpr size_t kWidthAt = 12;
constexpr size_t kHeightAt = 16;
constexpr size_t kExtraAt = 20;
constexpr size_t kHasMipmapsAt = 24;
constexpr size_t kMipOffsetsAt = 28;
constexpr size_t kMipSizesAt = kMipOffsetsAt + 4 * kBlp1MaxLevels;
// These tie the offsets above to the shared constants, so a changed table size or position stops
// the build instead of shifting the data.
static_assert(kMipSizesAt + 4 * kBlp1MaxLevels == kBlp1HeaderSize, "mipSizes end the header");
static_assert(kBlp1PaletteAt + 1024 == kBlp1PaletteLevel0Offset, "level 0 follows the palette");
static_assert(kBlp1JpegHeaderLengthAt + 4 == kBlp1JpegHeaderAt, "the header follows its length");

bool HasMagic(const uint8_t* bytes, char version) {
    return bytes[0] == 'B' && bytes[1] == 'L' && bytes[2] == 'P' && bytes[3] == version;
}

using internal::GetU32;
using internal::PutU32;

} // namespace

void PackBlp1Header(const Blp1Header& header, uint8_t out[kBlp1HeaderSize]) {
    std::copy(header.magic.begin(), header.magic.end(), out);
    PutU32(out + kCompressionAt, header.compression);
    PutU32(out + kAlphaBitsAt, header.alphaBits);
    PutU32(out + kWidthAt, header.width);
    PutU32(out + kHeightAt, header.height);
    PutU32(out + kExtraAt, header.extra);
    PutU32(out + kHasMipmapsAt, header.hasMipmaps);
    // Every table slot is written, used or not, so entries past the last level must already be 0
    // in the struct.
    for (size_t k = 0; k < kBlp1MaxLevels; ++k) {
        PutU32(out + kMipOffsetsAt + 4 * k, header.mipOffsets[k]);
        PutU32(out + kMipSizesAt + 4 * k, header.mipSizes[k]);
    }
}

Blp1Header ParseBlp1Header(const uint8_t in[kBlp1HeaderSize]) {
    Blp1Header header;
    // The magic is copied untested; IsBlp1Magic is the separate check for it.
    std::copy(in, in + 4, header.magic.begin());
    header.compression = GetU32(in + kCompressionAt);
    header.alphaBits = GetU32(in + kAlphaBitsAt);
    header.width = GetU32(in + kWidthAt);
    header.height = GetU32(in + kHeightAt);
    header.extra = GetU32(in + kExtraAt);
    header.hasMipmaps = GetU32(in + kHasMipmapsAt);
    for (size_t k = 0; k < kBlp1MaxLevels; ++k) {
        header.mipOffsets[k] = GetU32(in + kMipOffsetsAt + 4 * k);
        header.mipSizes[k] = GetU32(in + kMipSizesAt + 4 * k);
    }
    return header;
}

uint32_t ParseBlp1JpegHeaderLength(const uint8_t in[4]) {
    return GetU32(in);
}

void PackBlp1JpegHeaderLength(uint32_t length, uint8_t out[4]) {
    PutU32(out, length);
}

bool IsBlp1Magic(const uint8_t* bytes) {
    return HasMagic(bytes, '1');
}

bool IsBlp0Magic(const uint8_t* bytes) {
    return HasMagic(bytes, '0');
}

uint64_t Blp1Level0Offset(const Blp1Header& header, uint32_t jpegHeaderLength) {
    // An offset inside the header, 0 included, cannot point at level data, so the default position
    // is used instead.
    if (header.mipOffsets[0] >= kBlp1HeaderSize) return header.mipOffsets[0];
    return Blp1DefaultLevel0Offset(header, jpegHeaderLength);
}

uint64_t Blp1DefaultLevel0Offset(const Blp1Header& header, uint32_t jpegHeaderLength) {
    if (header.compression == kBlp1Palette) return kBlp1PaletteLevel0Offset;
    // Any compression other than palette is laid out as JPEG; the sum is widened first because a
    // length near 2^32 would wrap in 32 bits.
    return uint64_t(kBlp1JpegHeaderAt) + jpegHeaderLength;
}

int Blp1DecodedPlanes(const Blp1Header& header) {
    if (header.compression == kBlp1Jpeg) return header.alphaBits != 0 ? 4 : 3;
    const uint32_t bits = header.alphaBits;
    // The same depths as AsBlp2Palette accepts, so the plane count matches what the palette
    // decoder writes; JPEG takes any nonzero depth as alpha.
    return bits == 1 || bits == 4 || bits == 8 ? 4 : 3;
}

uint64_t Blp1PaletteLevelLength(uint32_t alphaBits, uint32_t w, uint32_t h) {
    const uint64_t n = uint64_t(w) * h;
    const uint64_t bits = alphaBits == 1 || alphaBits == 4 || alphaBits == 8 ? alphaBits : 0;
    // The alpha bits round up to a whole byte: 3 x 3 at 4 bits gives 9 + (36 + 7) / 8 = 14, whose
    // last byte DecodeAlphaTail reads.
    return n + (n * bits + 7) / 8;
}

} // namespace blp
