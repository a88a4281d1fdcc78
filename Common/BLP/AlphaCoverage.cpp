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

// The unrounded alpha within one byte, in steps fine enough that only equal values tie.
constexpr int kSteps = 65536;

} // namespace

uint8_t CoveredAlpha(float threshold) {
    // T x 255 a hair above a whole number, from T's rounding to float, still means that number.
    const double bound = std::ceil(double(threshold) * 255 - 1e-4);
    return uint8_t(std::clamp(bound, 1.0, 255.0));
}

double CoverageOf(const LevelImage& level, float threshold) {
    const size_t n = PixelCount(level);
    const uint8_t covered = CoveredAlpha(threshold);
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        count += level.pixels[i * 4 + 3] >= covered;
    return n == 0 ? 0 : double(count) / double(n);
}

std::vector<uint8_t> AlphaKeepingCoverage(const LevelImage& from, const LevelImage& made,
                                          const MipOptions& options, double share) {
    const size_t n = PixelCount(made);
    const int covered = CoveredAlpha(options.coverageThreshold);
    size_t histogram[256] = {};
    for (size_t i = 0; i < n; ++i)
        ++histogram[made.pixels[i * 4 + 3]];
    // atLeast[m]: pixels whose alpha as made is m or more; atLeast[256] = 0.
    size_t atLeast[257] = {};
    for (int m = 255; m >= 0; --m)
        atLeast[m] = atLeast[m + 1] + histogram[m];
    const double goal = share * double(n);
    auto miss = [goal](size_t count) { return std::abs(double(count) - goal); };
    const size_t want = std::min(n, size_t(goal + 0.5));
    if (miss(atLeast[covered]) <= miss(want)) return {};

    // Every pixel of alpha `cut` or more is covered: the lowest cut (1 or more) whose pixels are
    // not more than wanted. Pixels of alpha cut - 1 (`split`) make up the rest, by their
    // unrounded alpha.
    int cut = 256;
    while (want > 0 && cut > 1 && atLeast[cut - 1] <= want)
        --cut;
    const int split = cut - 1;
    const size_t wantInSplit = want - atLeast[cut];

    // Rounding keeps the order of the unrounded alpha between bytes: a pixel made m lies in
    // [m - 0.5, m + 0.5) (in [m, m + 1) for the box, which truncates). Within the split byte
    // it is placed in one of kSteps steps; alpha 0 is in none, as no scale lifts it.
    const bool box = !FiltersBeyondBox(options);
    const double low = box ? split : split - 0.5;
    const internal::AlphaProbe probe = internal::AlphaProbeOf(from, options);
    auto stepOf = [&](size_t i) {
        const double alpha = 255.0 * internal::HalvedAlphaAt(probe, uint32_t(i % made.width),
                                                             uint32_t(i / made.width));
        return alpha == 0 ? -1 : std::clamp(int((alpha - low) * kSteps), 0, kSteps - 1);
    };
    int step = kSteps; // pixels of the split byte at this step or above are covered
    size_t inSplit = 0;
    if (wantInSplit > 0) {
        std::vector<size_t> steps(kSteps, 0);
        for (size_t i = 0; i < n; ++i) {
            if (made.pixels[i * 4 + 3] != split) continue;
            const int s = stepOf(i);
            if (s >= 0) ++steps[size_t(s)];
        }
        auto off = [wantInSplit](size_t count) {
            return count > wantInSplit ? count - wantInSplit : wantInSplit - count;
        };
        size_t above = 0;
        for (int s = kSteps - 1; s >= 0; --s) {
            above += steps[size_t(s)];
            if (off(above) < off(inSplit)) {
                inSplit = above;
                step = s;
            }
        }
    }
    const size_t reached = atLeast[cut] + inSplit;
    if (miss(atLeast[covered]) <= miss(reached)) return {};

    // The scale takes the lowest covered alpha to the threshold: within the split byte, its
    // step; else any alpha from the cut to the lowest alpha present above it classifies alike,
    // and the one nearest the threshold scales least. With nothing covered, the highest alpha
    // goes just below the threshold.
    double scale = 0;
    if (reached == 0) {
        int highest = 255;
        while (highest > 1 && histogram[highest] == 0)
            --highest;
        scale = (covered - 1) / double(highest);
    } else if (inSplit > 0) {
        scale = covered / std::max(low + double(step) / kSteps, 1.0 / kSteps);
    } else {
        int present = cut;
        while (histogram[present] == 0)
            ++present;
        scale = covered / double(std::clamp(covered, cut, present));
    }
    auto scaled = [&](double value, bool isCovered) {
        const int byte = int(std::min(255.0, value * scale + 0.5));
        return uint8_t(isCovered ? std::max(byte, covered) : std::min(byte, covered - 1));
    };
    uint8_t byByte[256];
    for (int m = 0; m < 256; ++m)
        byByte[m] = scaled(m, m >= cut);
    std::vector<uint8_t> alpha(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t byte = made.pixels[i * 4 + 3];
        if (byte != split || inSplit == 0) {
            alpha[i] = byByte[byte];
            continue;
        }
        const int s = stepOf(i);
        alpha[i] = scaled(low + double(std::max(s, 0)) / kSteps, s >= step);
    }
    return alpha;
}

void SwapAlpha(LevelImage& level, std::vector<uint8_t>& alpha) {
    for (size_t i = 0; i < alpha.size(); ++i)
        std::swap(level.pixels[i * 4 + 3], alpha[i]);
}

} // namespace blp
