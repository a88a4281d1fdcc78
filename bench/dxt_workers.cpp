// DXT1 compression by the codec of a photograph and its mip levels, as an opaque DXT save
// compresses them (DXT5 with 8-bit alpha when asked), with 1 and with 2 workers, alternating so
// that both see the same load on a shared machine. Built natively and for Windows (run under Wine),
// without Google Benchmark (not packaged for mingw-w64); natively, pipeline_bench's DxtChain times
// the same work.
//
//   dxt_workers IMAGE.rgba REPETITIONS [dxt5]
//
// Prints each repetition, then: median1_s=... median2_s=... ratio=... (2 workers over 1).
// Exits 1 if the two worker counts give different bytes.
#include "BLP/internal/Layout.h"
#include "BLP/Header.h"
#include "BLP/internal/MipChain.h"
#include "BLP/internal/DxtBands.h"
#include "BenchImages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

using Chain = std::vector<blp::LevelImage>;
using Blocks = std::vector<std::vector<uint8_t>>;

// The alpha depth and type of the save: 0, 0 for DXT1; 8, 7 for DXT5.
struct Format {
    uint8_t alphaDepth;
    uint8_t alphaType;
};

Blocks Compress(const Chain& levels, Format format, unsigned workers) {
    const blp::DxtFormat dxt = blp::DxtFormatFor(format.alphaDepth, format.alphaType);
    Blocks blocks;
    for (const blp::LevelImage& level : levels) {
        blocks.emplace_back(
            size_t(blp::LevelLength(2, format.alphaDepth, format.alphaType, uint32_t(level.width),
                                    uint32_t(level.height))));
        blp::internal::CompressDxtBands(level, dxt, workers, blocks.back().data());
    }
    return blocks;
}

double TimeCompress(const Chain& levels, Format format, unsigned workers, Blocks& blocks) {
    const auto start = std::chrono::steady_clock::now();
    blocks = Compress(levels, format, workers);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    const bool dxt5 = argc == 4 && std::string(argv[3]) == "dxt5";
    const int repetitions = argc == 3 || dxt5 ? std::atoi(argv[2]) : 0;
    if (repetitions < 1) {
        std::fprintf(stderr, "usage: dxt_workers IMAGE.rgba REPETITIONS [dxt5]\n");
        return 2;
    }
    const Format format = dxt5 ? Format{8, 7} : Format{0, 0};
    try {
        const Chain levels = blp::BuildMipChain(bench::LoadRgbaFile(argv[1]));
        std::vector<double> one;
        std::vector<double> two;
        for (int i = 0; i < repetitions; ++i) {
            Blocks single;
            Blocks banded;
            one.push_back(TimeCompress(levels, format, 1, single));
            two.push_back(TimeCompress(levels, format, 2, banded));
            std::printf("repetition %d: 1 worker %.4f s, 2 workers %.4f s\n", i + 1, one.back(),
                        two.back());
            if (single != banded) {
                std::fprintf(stderr, "dxt_workers: 1 and 2 workers gave different blocks\n");
                return 1;
            }
        }
        std::printf("median1_s=%.4f median2_s=%.4f ratio=%.3f\n", Median(one), Median(two),
                    Median(two) / Median(one));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dxt_workers: %s\n", e.what());
        return 1;
    }
}
