// Palette mapping and alpha packing on a synthetic 2048 x 2048 image, which needs no
// photographs (bench/pipeline_bench times every stage on real ones). Wall-clock time; rates are
// in megapixels processed per second ("MP/s").
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/Palette.h"
#include "BLP/internal/PaletteReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// 4194304 pixels, a multiple of 8, so 1-bit and 4-bit alpha planes end on a whole byte.
constexpr int32_t kSide = 2048;

// Deterministic stand-in for a photograph: soft gradients, waves of several sizes, a few
// hard-edged shapes, sensor-like noise, and an alpha channel with soft and hard edges.
blp::LevelImage PhotoLikeImage(int32_t width, int32_t height) {
    // The standard fixes this generator's sequence for a given seed, and the noise below takes it
    // by remainder, not through a std distribution, whose results differ between libraries.
    std::mt19937 rng(2048);
    blp::LevelImage level;
    level.width = width;
    level.height = height;
    level.pixels.resize(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double v = double(y) / height;
            // A disc of radius 0.2 (0.04 is its square) around (0.6, 0.4), in units of the sides.
            const bool inDisc = (u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4) < 0.04;
            const bool inBar = std::fabs(u + v - 1.1) < 0.05;
            double rgb[3] = {150 + 70 * std::sin(5 * u + 3 * v) + 20 * std::sin(40 * u * v),
                             100 + 110 * v * (1 - u) + 15 * std::cos(25 * v),
                             70 + 60 * std::cos(7 * v - 2 * u) + 50 * u};
            if (inDisc) {
                rgb[0] = 230 - 60 * v;
                rgb[1] = 190 - 80 * u;
                rgb[2] = 40;
            }
            // Applied after the disc because the two overlap: where they do, the bar darkens the
            // disc's colours rather than the background's.
            if (inBar) {
                rgb[0] *= 0.3;
                rgb[1] *= 0.4;
                rgb[2] *= 0.9;
            }
            uint8_t* pixel = &level.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int ch = 0; ch < 3; ++ch) {
                // The remainder is 0 to 12, so the noise is -6 to 6. Each channel draws its own,
                // which adds colours that a shared grey noise would not.
                const int noise = int(rng() % 13) - 6;
                pixel[ch] = uint8_t(std::clamp(int(rgb[ch]) + noise, 0, 255));
            }
            // Outside the disc alpha is 255 up to u = 0.2, then falls to 51 at the right edge. The
            // disc's rim is the hard edge: at its left end, u = 0.4, alpha jumps from about 204 to
            // 255.
            pixel[3] = inDisc ? 255 : uint8_t(std::clamp(int(255 * (1.2 - u)), 0, 255));
        }
    }
    return level;
}

const blp::LevelImage& Image() {
    // Built on the first call. The benchmarks below each call Image() before their timed loop, so
    // building it is never measured.
    static const blp::LevelImage image = PhotoLikeImage(kSide, kSide);
    return image;
}

void SetRate(benchmark::State& state, size_t pixelsPerIteration) {
    // The library multiplies this by the iterations and divides by the elapsed time: 4.19
    // megapixels over 10 iterations in 0.5 s gives about 84 MP/s.
    state.counters["MP/s"] = benchmark::Counter(double(pixelsPerIteration) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

size_t Pixels(const blp::LevelImage& level) {
    return size_t(level.width) * size_t(level.height);
}

void BM_MapToPalette(benchmark::State& state) {
    const blp::Palette palette = blp::MakePalette(Image());
    std::vector<uint8_t> indices(Pixels(Image()));
    for (auto _ : state) {
        // Made anew in each iteration so that building its search tables is timed. A mapper kept
        // across iterations would also answer later ones from results it had already worked out.
        blp::PaletteMapper mapper(palette);
        mapper.Map(Image(), indices.data());
        benchmark::DoNotOptimize(indices.data());
    }
    SetRate(state, Pixels(Image()));
}
BENCHMARK(BM_MapToPalette)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapToPaletteExhaustive(benchmark::State& state) {
    // Built outside the loop, so only the search is timed, together with allocating the index
    // vector it returns; the fast version above writes into a buffer made beforehand.
    const blp::Palette palette = blp::MakePalette(Image());
    for (auto _ : state)
        benchmark::DoNotOptimize(blp::internal::MapToPaletteExhaustive(Image(), palette));
    SetRate(state, Pixels(Image()));
}
BENCHMARK(BM_MapToPaletteExhaustive)->Unit(benchmark::kMillisecond)->UseRealTime();

// The palette work of an indexed save's level 0: build the palette, then map the pixels.
void BM_MakeAndMapPalette(benchmark::State& state) {
    // Argument 0 selects the fast mapper, 1 the exhaustive search; both runs include the same
    // palette build.
    const bool exhaustive = state.range(0) != 0;
    std::vector<uint8_t> indices(Pixels(Image()));
    for (auto _ : state) {
        const blp::Palette palette = blp::MakePalette(Image());
        if (exhaustive) {
            benchmark::DoNotOptimize(blp::internal::MapToPaletteExhaustive(Image(), palette));
        } else {
            // The temporary mapper lives until the end of this statement, so its construction and
            // destruction both fall inside the measured time.
            blp::PaletteMapper(palette).Map(Image(), indices.data());
            benchmark::DoNotOptimize(indices.data());
        }
    }
    state.SetLabel(exhaustive ? "exhaustive" : "fast");
    SetRate(state, Pixels(Image()));
}
BENCHMARK(BM_MakeAndMapPalette)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackAlpha(benchmark::State& state) {
    const int depth = int(state.range(0));
    std::vector<uint8_t> alpha(Pixels(Image()));
    // Alpha is gathered into its own array first, so the packing is timed at stride 1, without
    // stepping over the colour bytes of RGBA pixels.
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = Image().pixels[i * 4 + 3];
    // Sized for depth 8, one byte a pixel; depth 4 fills half of it and depth 1 an eighth.
    std::vector<uint8_t> packed(alpha.size());
    for (auto _ : state) {
        blp::PackAlpha(alpha.data(), 1, alpha.size(), depth, packed.data());
        benchmark::DoNotOptimize(packed.data());
    }
    // Counted in pixels, not packed bytes, so the three depths can be compared directly.
    SetRate(state, alpha.size());
}
BENCHMARK(BM_PackAlpha)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
