#pragma once
// Internal to the codec, for its tests and benchmarks: halving a level with a filter wider than
// the 2 x 2 box, in linear light or weighted by alpha. Front ends call HalveLevel with options.
#include "BLP/LevelImage.h"
#include "BLP/QualityOptions.h"

#include <cstdint>
#include <vector>

namespace blp::internal {

// The weights, summing to 1, of the 2R source pixels 2i - R + 1 ... 2i + R that make pixel i
// of the halved axis (the filter's radius, doubled, gives R). The same for every i: a halving
// puts every output pixel at the same phase.
std::vector<float> HalvingKernel(MipFilter filter);

// Each side of 2 or more halves (rounded down), a side of 1 stays. Separable: columns, then
// rows, in float, each output channel rounded to the nearest byte once. The pixels beyond an
// edge come from options.wrap. Bands of output rows are shared among min(workers, bands)
// workers (0 counts as 1), the calling thread and std::threads all joined before it returns;
// the bytes do not depend on their number. Each band decodes its source rows once into a
// window as tall as the kernel, so the work memory is a few rows a worker.
LevelImage FilterHalveLevel(const LevelImage& level, const MipOptions& options, unsigned workers);

// The same on FilterWorkersFor the halved sides: one worker per core, fewer for small levels.
LevelImage FilterHalveLevel(const LevelImage& level, const MipOptions& options);
unsigned FilterWorkersFor(uint32_t width, uint32_t height);

// What HalvedAlphaAt reads: the level, its edge rule and the halving kernel.
struct AlphaProbe {
    const LevelImage* level = nullptr;
    MipWrap wrap = MipWrap::Clamp;
    std::vector<float> kernel;
};
AlphaProbe AlphaProbeOf(const LevelImage& level, const MipOptions& options);

// Pixel (x, y)'s alpha in the level halved with the probe's filter and edges, before it is
// rounded to a byte (clamped to [0, 1]): what FilterHalveLevel rounds, and for the box the
// exact average that HalveLevel truncates. One pixel costs the kernel's taps squared.
float HalvedAlphaAt(const AlphaProbe& probe, uint32_t x, uint32_t y);

} // namespace blp::internal
