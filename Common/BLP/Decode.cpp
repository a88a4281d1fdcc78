#include "internal/Decode.h"

#include "BLP/LevelImage.h"

#include "internal/DxtBands.h"

namespace blp {
namespace {

// Sides that are negative as int32 are 2^31 or more and so fail the size test too.
bool DimensionsAccepted(uint32_t w, uint32_t h) {
    if (w == 0 || h == 0) return false;
    return static_cast<uint64_t>(w) * h * 4 <= kMaxBytes;
}

void DecodePaletteLevel(const BLPHeader& header, const Palette& palette, size_t n,
                        const uint8_t* level, int planes, uint8_t* out) {
    for (size_t i = 0; i < n; ++i) {
        const PaletteEntry& entry = palette[level[i]];
        uint8_t* pixel = out + i * planes;
        pixel[0] = entry.red;
        pixel[1] = entry.green;
        pixel[2] = entry.blue;
        if (planes == 4) pixel[3] = 0;
    }
    // Depths 1, 4 and 8 always give four planes; pixels past the last whole byte keep alpha 0.
    const uint8_t* plane = level + n;
    switch (header.alphaDepth) {
    case 1:
        for (size_t j = 0; j < n / 8; ++j)
            for (size_t b = 0; b < 8; ++b)
                out[(8 * j + b) * 4 + 3] = (plane[j] >> b) & 1 ? 255 : 0;
        break;
    case 4:
        for (size_t j = 0; j < n / 2; ++j) {
            out[(2 * j) * 4 + 3] = static_cast<uint8_t>(17 * (plane[j] & 0x0F));
            out[(2 * j + 1) * 4 + 3] = static_cast<uint8_t>(17 * (plane[j] >> 4));
        }
        break;
    case 8:
        for (size_t i = 0; i < n; ++i)
            out[i * 4 + 3] = plane[i];
        break;
    default:
        break;
    }
}

void DecodeDxtLevel(const BLPHeader& header, uint32_t w, uint32_t h, size_t n, const uint8_t* level,
                    int planes, std::vector<uint8_t>& out) {
    // squish always writes RGBA; without alpha the fourth bytes are dropped in place, front
    // to back, which never overwrites a byte still to be read.
    out.resize(n * 4);
    const DxtFormat format = DxtFormatFor(header.alphaDepth, header.alphaType);
    internal::DecompressDxtBands(level, w, h, format, internal::DxtDecodeWorkersFor(w, h),
                                 out.data());
    if (planes == 4) return;
    for (size_t i = 0; i < n; ++i) {
        out[3 * i] = out[4 * i];
        out[3 * i + 1] = out[4 * i + 1];
        out[3 * i + 2] = out[4 * i + 2];
    }
    out.resize(n * 3);
}

// Real files carry alphaDepths other than 0 and 8 here (1, and 136 as a negative byte), so
// the colours are decoded for every depth and the fourth byte serves as alpha with 4 planes.
// With 4 planes the level may be `out` itself (the plug-in reads it there).
void DecodeBgraLevel(size_t n, const uint8_t* level, int planes, uint8_t* out) {
    if (planes == 4 && level == out) {
        SwapRedAndBlue(out, n, out);
        return;
    }
    if (planes == 4) {
        // One loop per plane count, so that the compiler turns each into vector shuffles.
        for (size_t i = 0; i < n; ++i) {
            out[4 * i] = level[4 * i + 2];
            out[4 * i + 1] = level[4 * i + 1];
            out[4 * i + 2] = level[4 * i];
            out[4 * i + 3] = level[4 * i + 3];
        }
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        out[3 * i] = level[4 * i + 2];
        out[3 * i + 1] = level[4 * i + 1];
        out[3 * i + 2] = level[4 * i];
    }
}

} // namespace

int DecodedPlanes(const BLPHeader& header) {
    return header.alphaDepth >= 1 && header.alphaDepth <= 127 ? 4 : 3;
}

Status CheckLevel(const BLPHeader& header, uint32_t w, uint32_t h, size_t levelSize) {
    if (!DimensionsAccepted(w, h)) return Status::BadDimensions;
    if (levelSize < LevelLength(header.encoding, header.alphaDepth, header.alphaType, w, h))
        return Status::LevelTooShort;
    return Status::Ok;
}

Status DecodeLevel(const BLPHeader& header, const Palette& palette, uint32_t w, uint32_t h,
                   const uint8_t* level, size_t levelSize, std::vector<uint8_t>& out) {
    const Status status = CheckLevel(header, w, h, levelSize);
    if (status != Status::Ok) return status;

    const size_t n = static_cast<size_t>(w) * h;
    const int planes = DecodedPlanes(header);
    // An unknown encoding, or DXT without a block format, has no bytes to decode.
    if (LevelLength(header.encoding, header.alphaDepth, header.alphaType, w, h) == 0) {
        out.assign(n * planes, 0);
        return Status::Ok;
    }
    // Every byte is written below; a buffer reused at the same size is not cleared first, nor
    // moved, so a raw level of 4 planes may already stand in `out`.
    switch (header.encoding) {
    case kBlp2Palette:
        out.resize(n * planes);
        DecodePaletteLevel(header, palette, n, level, planes, out.data());
        break;
    case kBlp2Dxt:
        DecodeDxtLevel(header, w, h, n, level, planes, out);
        break;
    default:
        out.resize(n * planes);
        DecodeBgraLevel(n, level, planes, out.data());
        break;
    }
    return Status::Ok;
}

Status CheckLevel0(const BLPHeader& header, size_t levelSize) {
    return CheckLevel(header, header.width, header.height, levelSize);
}

Status DecodeLevel0(const BLPHeader& header, const Palette& palette, const uint8_t* level,
                    size_t levelSize, std::vector<uint8_t>& out) {
    return DecodeLevel(header, palette, header.width, header.height, level, levelSize, out);
}

} // namespace blp
