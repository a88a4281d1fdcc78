/*
 * Writes one image level to a caller's buffer as palette indices followed by packed alpha, as DXT
 * blocks, or as BGRA bytes. Nothing here checks the room at `out`, so the caller must size it for
 * the format, depth and tail chosen.
 */
#include "internal/LevelEncoders.h"

#include "internal/DxtBands.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace blp {

namespace {

size_t PixelCount(const LevelImage& level) {
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits.
    return size_t(level.width) * size_t(level.height);
}

} // namespace

// Pixel i's alpha is read at alpha[i * stride]. `tail` matters only at depths 1 and 4, where
// pixels share a byte; a depth other than 1, 4 or 8 writes nothing.
void PackAlpha(const uint8_t* alpha, size_t stride, size_t pixelCount, int depth, uint8_t* out,
               AlphaTail tail) {
    if (depth == 1) {
        // Pixel 8j + b is bit b of byte j.
        const size_t whole = pixelCount / 8;
        for (size_t j = 0; j < whole; ++j) {
            const uint8_t* group = alpha + 8 * j * stride;
            uint8_t byte = 0;
            for (int b = 0; b < 8; ++b) {
                if (group[size_t(b) * stride] >= 128) byte |= uint8_t(1u << b);
            }
            out[j] = byte;
        }
        // With 10 pixels, pixels 8 and 9 go to bits 0 and 1 of a second byte whose other bits stay
        // 0; Dropped leaves that byte unwritten.
        if (tail == AlphaTail::Dropped || pixelCount % 8 == 0) return;
        uint8_t byte = 0;
        for (size_t b = 0; b < pixelCount % 8; ++b) {
            if (alpha[(8 * whole + b) * stride] >= 128) byte |= uint8_t(1u << b);
        }
        out[whole] = byte;
        return;
    }
    if (depth == 4) {
        // Pixel 2j in the low nibble, 2j + 1 in the high one.
        const size_t whole = pixelCount / 2;
        for (size_t j = 0; j < whole; ++j) {
            // Truncates 0..255 to 0..15: 255 gives 15, but 254 gives 14.
            const int alpha1 = alpha[2 * j * stride] / 17;
            const int alpha2 = alpha[(2 * j + 1) * stride] / 17;
            assert(alpha1 < 16 && alpha2 < 16);
            out[j] = static_cast<uint8_t>(alpha2 << 4 | alpha1);
        }
        if (tail == AlphaTail::Kept && pixelCount % 2 != 0)
            out[whole] = static_cast<uint8_t>(alpha[2 * whole * stride] / 17);
        return;
    }
    if (depth == 8) {
        for (size_t i = 0; i < pixelCount; ++i)
            out[i] = alpha[i * stride];
    }
}

void EncodePaletteLevel(const LevelImage& level, PaletteMapper& mapper, int depth, uint8_t* out,
                        AlphaTail tail) {
    mapper.Map(level, out);
    const size_t pixelCount = PixelCount(level);
    // Alpha is byte 3 of each 4-byte pixel, and its plane starts right after the one index byte
    // per pixel.
    PackAlpha(level.pixels.data() + 3, 4, pixelCount, depth, out + pixelCount, tail);
}

void CompressDxtBlocks(const LevelImage& level, DxtFormat format, uint8_t* out) {
    internal::CompressDxtBands(level, format, internal::DxtWorkersFor(level.width, level.height),
                               out);
}

void EncodeDxtLevel(LevelImage& level, int depth, uint8_t alphaType, uint8_t* out) {
    // Must precede compression, which reads these same pixels; the caller's level stays changed.
    if (depth == 0) {
        for (size_t i = 0; i < PixelCount(level); ++i)
            level.pixels[i * 4 + 3] = 255;
    }
    CompressDxtBlocks(level, DxtFormatFor(static_cast<uint8_t>(depth), alphaType), out);
}

void EncodeBgraLevel(const LevelImage& level, int depth, uint8_t* out) {
    const size_t pixelCount = PixelCount(level);
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* pixel = &level.pixels[i * 4];
        out[i * 4 + 0] = pixel[2];
        out[i * 4 + 1] = pixel[1];
        out[i * 4 + 2] = pixel[0];
        // Stored alpha survives only at depth 8; depths such as 1 or 4 also write 255.
        out[i * 4 + 3] = depth == 8 ? pixel[3] : 255;
    }
}

} // namespace blp
