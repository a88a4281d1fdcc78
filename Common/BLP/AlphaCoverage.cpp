#include "internal/AlphaCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace blp {

namespace {

size_t PixelCount(const LevelImage& level) {
    return size_t(level.width) * size_t(level.height);
}

} // namespace

uint8_t CoveredAlpha(float threshold) {
    // T x 255 a hair above a whole number, from T's rounding to float, still means that number.
    const double bound = std::ceil(double(threshold) * 255 - 1e-4);
    return uint8_t(std::clamp(bound, 1.0, 255.0));
}

double CoverageOf(const LevelImage& level, float threshold) {
    const size_t n = PixelCount(level);
    if (n == 0) return 0;
    const uint8_t covered = CoveredAlpha(threshold);
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        count += level.pixels[i * 4 + 3] >= covered;
    return double(count) / double(n);
}

void ScaleAlphaToCoverage(LevelImage& level, double share, float threshold) {
    const size_t n = PixelCount(level);
    size_t histogram[256] = {};
    for (size_t i = 0; i < n; ++i)
        ++histogram[level.pixels[i * 4 + 3]];
    // atLeast[v]: pixels with alpha >= v; atLeast[256] = 0.
    size_t atLeast[257] = {};
    for (int v = 255; v >= 0; --v)
        atLeast[v] = atLeast[v + 1] + histogram[v];

    // The scale takes alpha `cut` to the threshold; cut 256 leaves no pixel covered. Alpha 0
    // stays 0 under any scale, so cut is at least 1. Among cuts as close to the goal, the one
    // nearest the threshold scales least.
    const int covered = CoveredAlpha(threshold);
    const double goal = share * double(n);
    int cut = covered;
    for (int c = 1; c <= 256; ++c) {
        const double miss = std::abs(double(atLeast[c]) - goal);
        const double best = std::abs(double(atLeast[cut]) - goal);
        if (miss < best || (miss == best && std::abs(c - covered) < std::abs(cut - covered)))
            cut = c;
    }
    if (cut == covered) return;

    uint8_t scaled[256];
    int highest = 255;
    while (highest > 0 && histogram[highest] == 0)
        --highest;
    for (int v = 0; v < 256; ++v) {
        if (cut == 256) {
            // The highest alpha goes just below the threshold.
            scaled[v] = uint8_t((2 * v * (covered - 1) + highest) / (2 * highest));
            continue;
        }
        const int value = std::min(255, (2 * v * covered + cut) / (2 * cut));
        // Rounding must not lift a value below the cut to the threshold.
        scaled[v] = uint8_t(v < cut ? std::min(value, covered - 1) : value);
    }
    for (size_t i = 0; i < n; ++i)
        level.pixels[i * 4 + 3] = scaled[level.pixels[i * 4 + 3]];
}

} // namespace blp
