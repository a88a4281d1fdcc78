// The cost of the quality options' mip chain against the DXT1 compression of the same image,
// timed in turn in one run so that every measure sees the same load on a shared machine:
//
//   box        the default chain (the plug-in's 2 x 2 box)
//   kaiser     Kaiser, linear light (sRGB), alpha coverage 0.5
//   lanczos    Lanczos, linear light (sRGB), alpha coverage 0.5
//   dxt1       DXT1 blocks of level 0 on the codec's workers (one per core), as a save makes them
//   dxt1-one   the same on one worker
//
//   mip_options IMAGE.rgba REPETITIONS
//
// Prints each repetition's wall-clock seconds, the medians of wall-clock and of processor
// seconds (every thread's, by std::clock), and the ratios kaiser / dxt1, lanczos / dxt1 (the
// targets: at most 0.25) and the same against dxt1-one, in both. On a busy machine the second
// worker gains little wall-clock time; the processor time does not depend on it.
#include "BLP/Header.h"
#include "BLP/internal/DxtBands.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/MipChain.h"
#include "BenchImages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Times {
    double wall;
    double processor;
};

Times Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            double(std::clock() - cpu) / CLOCKS_PER_SEC};
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

blp::MipOptions Filtered(blp::MipFilter filter) {
    blp::MipOptions options;
    options.filter = filter;
    options.gamma = blp::MipGamma::Srgb;
    options.coverageThreshold = 0.5f;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc == 3 ? std::atoi(argv[2]) : 0;
    if (repetitions < 1) {
        std::fprintf(stderr, "usage: mip_options IMAGE.rgba REPETITIONS\n");
        return 2;
    }
    try {
        const blp::LevelImage level0 = bench::LoadRgbaFile(argv[1]);
        std::vector<uint8_t> blocks(size_t(blp::LevelLength(2, 0, 0, level0.width, level0.height)));
        const struct {
            const char* name;
            std::function<void()> work;
        } measures[] = {
            {"box", [&] { blp::BuildMipChain(level0); }},
            {"kaiser", [&] { blp::BuildMipChain(level0, Filtered(blp::MipFilter::Kaiser)); }},
            {"lanczos", [&] { blp::BuildMipChain(level0, Filtered(blp::MipFilter::Lanczos)); }},
            {"dxt1", [&] { blp::CompressDxtBlocks(level0, blp::DxtFormat::Dxt1, blocks.data()); }},
            {"dxt1-one",
             [&] {
                 blp::internal::CompressDxtBands(level0, blp::DxtFormat::Dxt1, 1, blocks.data());
             }},
        };
        constexpr size_t kMeasures = std::size(measures);
        std::vector<double> wall[kMeasures], processor[kMeasures];
        for (int r = 0; r < repetitions; ++r) {
            std::printf("repetition %d:", r + 1);
            for (size_t m = 0; m < kMeasures; ++m) {
                const Times times = Seconds(measures[m].work);
                wall[m].push_back(times.wall);
                processor[m].push_back(times.processor);
                std::printf(" %s %.4f s", measures[m].name, times.wall);
            }
            std::printf("\n");
        }
        for (const bool cpu : {false, true}) {
            double median[kMeasures];
            std::printf("%s:", cpu ? "processor" : "wall-clock");
            for (size_t m = 0; m < kMeasures; ++m) {
                median[m] = Median(cpu ? processor[m] : wall[m]);
                std::printf(" %s_s=%.4f", measures[m].name, median[m]);
            }
            std::printf("\n  kaiser/dxt1=%.3f lanczos/dxt1=%.3f kaiser/dxt1-one=%.3f "
                        "lanczos/dxt1-one=%.3f box/dxt1=%.3f\n",
                        median[1] / median[3], median[2] / median[3], median[1] / median[4],
                        median[2] / median[4], median[0] / median[3]);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mip_options: %s\n", e.what());
        return 1;
    }
}
