#include "LevelEncoders.h"

#include "Palette.h"
#include "internal/DxtBands.h"

#include <cassert>
#include <cstdint>

namespace blp {

namespace {

size_t PixelCount(const LevelImage& level) {
    return size_t(level.width) * size_t(level.height);
}

std::vector<uint8_t> AlphaPlane(const LevelImage& level) {
    std::vector<uint8_t> alpha(PixelCount(level));
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = level.pixels[i * 4 + 3];
    return alpha;
}

} // namespace

std::vector<uint8_t> PackAlpha(const uint8_t* alpha, size_t pixelCount, int depth) {
    if (depth == 1) {
        // Pixel 8j + b is bit b of byte j; a trailing group of fewer than 8 pixels is not stored.
        std::vector<uint8_t> packed(pixelCount / 8);
        for (size_t j = 0; j < packed.size(); ++j) {
            uint8_t byte = 0;
            for (int b = 0; b < 8; ++b) {
                if (alpha[8 * j + b] >= 128) byte |= uint8_t(1u << b);
            }
            packed[j] = byte;
        }
        return packed;
    }
    if (depth == 4) {
        // Pixel 2j in the low nibble, 2j + 1 in the high one; an odd last pixel is not stored.
        std::vector<uint8_t> packed(pixelCount / 2);
        for (size_t j = 0; j < packed.size(); ++j) {
            const int alpha1 = alpha[2 * j] / 17;
            const int alpha2 = alpha[2 * j + 1] / 17;
            assert(alpha1 < 16 && alpha2 < 16);
            packed[j] = static_cast<uint8_t>(alpha2 << 4 | alpha1);
        }
        return packed;
    }
    if (depth == 8) return std::vector<uint8_t>(alpha, alpha + pixelCount);
    return {};
}

std::vector<uint8_t> EncodePaletteLevel(const LevelImage& level, const Palette& palette,
                                        int depth) {
    std::vector<uint8_t> payload = MapToPalette(level, palette);
    const std::vector<uint8_t> alpha = AlphaPlane(level);
    const std::vector<uint8_t> packed = PackAlpha(alpha.data(), alpha.size(), depth);
    payload.insert(payload.end(), packed.begin(), packed.end());
    return payload;
}

std::vector<uint8_t> CompressDxtBlocks(const LevelImage& level, int flags) {
    return internal::CompressDxtBands(level, flags,
                                      internal::DxtWorkersFor(level.width, level.height));
}

std::vector<uint8_t> EncodeDxtLevel(LevelImage& level, int depth, uint8_t alphaType) {
    if (depth == 0) {
        for (size_t i = 0; i < PixelCount(level); ++i)
            level.pixels[i * 4 + 3] = 255;
    }
    return CompressDxtBlocks(level, DxtFlagsFor(static_cast<uint8_t>(depth), alphaType));
}

std::vector<uint8_t> EncodeBgraLevel(const LevelImage& level, int depth) {
    const size_t pixelCount = PixelCount(level);
    std::vector<uint8_t> payload(pixelCount * 4);
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* pixel = &level.pixels[i * 4];
        uint8_t* out = &payload[i * 4];
        out[0] = pixel[2];
        out[1] = pixel[1];
        out[2] = pixel[0];
        out[3] = depth == 8 ? pixel[3] : 255;
    }
    return payload;
}

} // namespace blp
