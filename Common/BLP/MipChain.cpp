#include "internal/MipChain.h"

#include "BLP/Header.h"
#include "internal/AlphaCoverage.h"
#include "internal/MipFilter.h"

#include <algorithm>
#include <utility>

namespace blp {

LevelImage HalveLevel(const LevelImage& level) {
    // A side of 2 or more halves; a side of 1 stays 1 and its one row or column is read twice,
    // so a level with a side of 1 averages 2 x 1 (or 1 x 2) neighbours with the same truncating
    // division by 4: (2a + 2b) / 4 == (a + b) / 2.
    const size_t stepX = level.width >= 2 ? 2 : 1;
    const size_t stepY = level.height >= 2 ? 2 : 1;

    LevelImage half;
    half.width = level.width / uint32_t(stepX);
    half.height = level.height / uint32_t(stepY);
    half.pixels.resize(size_t(half.width) * size_t(half.height) * 4);

    const size_t srcRowBytes = size_t(level.width) * 4;
    uint8_t* out = half.pixels.data();
    for (size_t y = 0; y < size_t(half.height); ++y) {
        const uint8_t* top = level.pixels.data() + y * stepY * srcRowBytes;
        const uint8_t* bottom = top + (stepY - 1) * srcRowBytes;
        for (size_t x = 0; x < size_t(half.width); ++x) {
            const size_t left = x * stepX * 4;
            const size_t right = left + (stepX - 1) * 4;
            for (size_t ch = 0; ch < 4; ++ch) {
                const unsigned sum = unsigned(top[left + ch]) + top[right + ch] +
                                     bottom[left + ch] + bottom[right + ch];
                *out++ = static_cast<uint8_t>(sum / 4);
            }
        }
    }
    return half;
}

LevelImage HalveLevel(const LevelImage& level, const MipOptions& options) {
    return FiltersBeyondBox(options) ? internal::FilterHalveLevel(level, options)
                                     : HalveLevel(level);
}

uint32_t MipSide(uint32_t side, size_t k) {
    return k >= 32 ? 1 : std::max(1u, side >> k);
}

size_t MipLevelCount(uint32_t width, uint32_t height) {
    size_t count = 1;
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++count;
    }
    // The header's tables hold 16 levels. Only a side of 65536 or more needs more; such an
    // image keeps level 0 and its 15 largest mips and drops the smallest ones.
    return std::min(count, kMaxLevels);
}

std::vector<LevelImage> BuildMipChain(LevelImage level0) {
    const size_t count = MipLevelCount(level0.width, level0.height);
    std::vector<LevelImage> levels;
    levels.reserve(count);
    levels.push_back(std::move(level0));
    while (levels.size() < count)
        levels.push_back(HalveLevel(levels.back()));
    return levels;
}

std::vector<LevelImage> BuildMipChain(LevelImage level0, const MipOptions& options) {
    const bool keep = options.coverageThreshold != 0;
    const double share = keep ? CoverageOf(level0, options.coverageThreshold) : 0;
    const size_t count = MipLevelCount(level0.width, level0.height);
    std::vector<LevelImage> levels;
    levels.reserve(count);
    levels.push_back(std::move(level0));
    std::vector<uint8_t> madeAlpha; // the last level's alpha as made, when it stores another
    while (levels.size() < count) {
        LevelImage& last = levels.back();
        SwapAlpha(last, madeAlpha);
        LevelImage next = HalveLevel(last, options);
        std::vector<uint8_t> kept =
            keep ? AlphaKeepingCoverage(last, next, options, share) : std::vector<uint8_t>{};
        SwapAlpha(last, madeAlpha);
        SwapAlpha(next, kept);
        madeAlpha = std::move(kept);
        levels.push_back(std::move(next));
    }
    return levels;
}

} // namespace blp
