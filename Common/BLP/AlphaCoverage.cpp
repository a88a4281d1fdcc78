#include "internal/AlphaCoverage.h"

#include "internal/MipFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace blp {

namespace {

size_t PixelCount(const LevelImage& level) {
    return size_t(level.width) * size_t(level.height);
}

// Unrounded alpha in steps of 1 / 65535: fine enough that only equal values tie.
constexpr int kSteps = 65535;

int StepOf(float alpha) {
    return int(alpha * kSteps + 0.5f);
}

size_t CountCovered(const LevelImage& level, float threshold) {
    const uint8_t covered = CoveredAlpha(threshold);
    size_t count = 0;
    for (size_t i = 0; i < PixelCount(level); ++i)
        count += level.pixels[i * 4 + 3] >= covered;
    return count;
}

} // namespace

uint8_t CoveredAlpha(float threshold) {
    // T x 255 a hair above a whole number, from T's rounding to float, still means that number.
    const double bound = std::ceil(double(threshold) * 255 - 1e-4);
    return uint8_t(std::clamp(bound, 1.0, 255.0));
}

double CoverageOf(const LevelImage& level, float threshold) {
    const size_t n = PixelCount(level);
    return n == 0 ? 0 : double(CountCovered(level, threshold)) / double(n);
}

std::vector<uint8_t> AlphaKeepingCoverage(const LevelImage& from, const LevelImage& made,
                                          const MipOptions& options, double share) {
    // atLeast[s]: pixels whose unrounded alpha is s steps or more; atLeast[kSteps + 1] = 0.
    std::vector<size_t> atLeast(kSteps + 2, 0);
    internal::ForEachHalvedAlphaRow(from, options, [&](uint32_t, const float* alpha) {
        for (uint32_t x = 0; x < made.width; ++x)
            ++atLeast[size_t(StepOf(alpha[x]))];
    });
    for (int s = kSteps; s >= 0; --s)
        atLeast[size_t(s)] += atLeast[size_t(s) + 1];
    int highest = kSteps;
    while (highest > 0 && atLeast[size_t(highest)] == 0)
        --highest;

    // The scale takes `cut` steps to the threshold; kSteps + 1 leaves no pixel covered. Alpha 0
    // stays 0 under any scale, so the cut is at least 1 step. Among cuts as close to the goal,
    // the one nearest the threshold scales least.
    const int covered = CoveredAlpha(options.coverageThreshold);
    const int threshold = covered * (kSteps / 255);
    const double goal = share * double(PixelCount(made));
    auto miss = [&](size_t count) { return std::abs(double(count) - goal); };
    int cut = threshold;
    for (int c = 1; c <= kSteps + 1; ++c) {
        const double m = miss(atLeast[size_t(c)]), best = miss(atLeast[size_t(cut)]);
        if (m < best || (m == best && std::abs(c - threshold) < std::abs(cut - threshold))) cut = c;
    }
    const size_t asMade = CountCovered(made, options.coverageThreshold);
    if (highest == 0 || miss(asMade) <= miss(atLeast[size_t(cut)])) return {};

    std::vector<uint8_t> alpha(PixelCount(made));
    internal::ForEachHalvedAlphaRow(from, options, [&](uint32_t y, const float* row) {
        uint8_t* out = alpha.data() + size_t(y) * made.width;
        for (uint32_t x = 0; x < made.width; ++x) {
            const int64_t s = StepOf(row[x]);
            if (cut > kSteps) {
                // Nothing covered: the highest alpha goes just below the threshold.
                out[x] = uint8_t((2 * s * (covered - 1) + highest) / (2 * int64_t(highest)));
                continue;
            }
            const int64_t value = std::min<int64_t>(255, (2 * s * covered + cut) / (2 * cut));
            // Rounding must not lift a value below the cut to the threshold.
            out[x] = uint8_t(s < cut ? std::min<int64_t>(value, covered - 1) : value);
        }
    });
    return alpha;
}

void SwapAlpha(LevelImage& level, std::vector<uint8_t>& alpha) {
    for (size_t i = 0; i < alpha.size(); ++i)
        std::swap(level.pixels[i * 4 + 3], alpha[i]);
}

} // namespace blp
