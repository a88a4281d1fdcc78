// The pure stages of a save on the photographs of bench/prepare_images.sh (codec_bench runs the
// same stages on a synthetic image). Wall-clock time; "MP/s" counts the pixels of every level
// a benchmark touches.
//
//   MipChain/<side>                   BuildMipChain from level 0
//   MakePalette/<side>                the median-cut palette of level 0
//   MapChain/<side>/{fast,exhaustive} one PaletteMapper over every level of the chain, as an
//                                     indexed save maps them, against the literal search
//   EncodePaletteLevel/<depth>, EncodeDxtLevel/<flags>, EncodeBgraLevel  level 0 of 2048
//   DxtChain/<workers>                DXT1 over photo-2048 and its mip levels with 1 or 2
//                                     workers (bench/dxt_workers times the same, also on Wine)
#include "BLP/internal/Layout.h"
#include "BLP/Header.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/MipChain.h"
#include "BLP/internal/Palette.h"
#include "BLP/internal/DxtBands.h"
#include "BLP/internal/PaletteReference.h"
#include "BenchImages.h"
#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

const std::vector<blp::LevelImage>& Chain(const std::string& name) {
    static std::map<std::string, std::vector<blp::LevelImage>> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, blp::BuildMipChain(bench::CachedImage(name))).first;
    return it->second;
}

std::string Name(const char* kind, int64_t side) {
    return std::string(kind) + "-" + std::to_string(side);
}

size_t Pixels(const blp::LevelImage& level) {
    return size_t(level.width) * size_t(level.height);
}

void SetRate(benchmark::State& state, size_t pixels) {
    state.counters["MP/s"] =
        benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MipChain(benchmark::State& state) {
    const blp::LevelImage& image = bench::CachedImage(Name("alpha", state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(blp::BuildMipChain(image));
    SetRate(state, Pixels(image));
}
BENCHMARK(BM_MipChain)->Name("MipChain")->UseRealTime()->Arg(1024)->Arg(4096);

void BM_MakePalette(benchmark::State& state) {
    const blp::LevelImage& image = bench::CachedImage(Name("photo", state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(blp::MakePalette(image));
    SetRate(state, Pixels(image));
}
BENCHMARK(BM_MakePalette)->Name("MakePalette")->UseRealTime()->Arg(1024)->Arg(2048)->Arg(4096);

void MapChain(benchmark::State& state, bool exhaustive) {
    const std::vector<blp::LevelImage>& levels = Chain(Name("photo", state.range(0)));
    const blp::Palette palette = blp::MakePalette(levels[0]);
    size_t pixels = 0;
    for (const blp::LevelImage& level : levels)
        pixels += Pixels(level);
    std::vector<uint8_t> indices(Pixels(levels[0]));
    for (auto _ : state) {
        blp::PaletteMapper mapper(palette);
        for (const blp::LevelImage& level : levels) {
            if (exhaustive) {
                benchmark::DoNotOptimize(blp::internal::MapToPaletteExhaustive(level, palette));
            } else {
                mapper.Map(level, indices.data());
                benchmark::DoNotOptimize(indices.data());
            }
        }
    }
    SetRate(state, pixels);
}
BENCHMARK_CAPTURE(MapChain, fast, false)->Name("MapChain/fast")->UseRealTime()->Arg(2048);
BENCHMARK_CAPTURE(MapChain, exhaustive, true)
    ->Name("MapChain/exhaustive")
    ->UseRealTime()
    ->Arg(2048);

void BM_EncodePaletteLevel(benchmark::State& state) {
    const blp::LevelImage& image = bench::CachedImage("alpha-2048");
    const blp::Palette palette = blp::MakePalette(image);
    blp::PaletteMapper mapper(palette);
    std::vector<uint8_t> payload(Pixels(image) * 2);
    for (auto _ : state) {
        blp::EncodePaletteLevel(image, mapper, int(state.range(0)), payload.data());
        benchmark::DoNotOptimize(payload.data());
    }
    SetRate(state, Pixels(image));
}
BENCHMARK(BM_EncodePaletteLevel)
    ->Name("EncodePaletteLevel")
    ->UseRealTime()
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8);

// Args: alpha depth, alphaType: DXT1 opaque, DXT1 1-bit, DXT3, DXT5.
void BM_EncodeDxtLevel(benchmark::State& state) {
    blp::LevelImage level = bench::CachedImage(state.range(0) == 0 ? "photo-2048" : "alpha-2048");
    std::vector<uint8_t> blocks(Pixels(level));
    for (auto _ : state) {
        blp::EncodeDxtLevel(level, int(state.range(0)), uint8_t(state.range(1)), blocks.data());
        benchmark::DoNotOptimize(blocks.data());
    }
    SetRate(state, Pixels(level));
}
BENCHMARK(BM_EncodeDxtLevel)
    ->Name("EncodeDxtLevel")
    ->UseRealTime()
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({4, 1})
    ->Args({8, 7});

// Every level gets the worker count asked for, the small ones too (the codec gives a level one
// worker per 128 Ki pixels); levels below 256 Ki pixels are about 2% of the chain's pixels.
void BM_DxtChain(benchmark::State& state) {
    const std::vector<blp::LevelImage>& levels = Chain("photo-2048");
    const blp::DxtFormat format = blp::DxtFormat::Dxt1;
    const auto workers = unsigned(state.range(0));
    size_t pixels = 0;
    for (const blp::LevelImage& level : levels)
        pixels += Pixels(level);
    std::vector<uint8_t> blocks(Pixels(levels[0]));
    for (auto _ : state) {
        for (const blp::LevelImage& level : levels) {
            blp::internal::CompressDxtBands(level, format, workers, blocks.data());
            benchmark::DoNotOptimize(blocks.data());
        }
    }
    SetRate(state, pixels);
}
BENCHMARK(BM_DxtChain)->Name("DxtChain")->UseRealTime()->Arg(1)->Arg(2);

void BM_EncodeBgraLevel(benchmark::State& state) {
    const blp::LevelImage& image = bench::CachedImage("alpha-2048");
    std::vector<uint8_t> payload(Pixels(image) * 4);
    for (auto _ : state) {
        blp::EncodeBgraLevel(image, 8, payload.data());
        benchmark::DoNotOptimize(payload.data());
    }
    SetRate(state, Pixels(image));
}
BENCHMARK(BM_EncodeBgraLevel)->Name("EncodeBgraLevel")->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::SetDefaultTimeUnit(benchmark::kMillisecond);
    return bench::RunBenchmarks(argc, argv);
}
