#include "internal/DxtBands.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <squish.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace blp::internal {

namespace {

// Starting and joining a thread costs tens of microseconds natively and more under Wine;
// 64 Ki pixels are several milliseconds of libsquish's cluster fit, so an extra worker for
// fewer would spend a noticeable share of its time starting rather than compressing.
constexpr size_t kPixelsPerWorker = size_t(64) * 1024;

size_t BlockRowBytes(int32_t width, int flags) {
    const size_t blockBytes = (flags & squish::kDxt1) != 0 ? 8 : 16;
    return (size_t(width) + 3) / 4 * blockBytes;
}

// Block rows [first, end) of the level: its pixel rows are contiguous, and the last band may
// end in a partial block row, which libsquish masks as it does for the whole level.
void CompressBlockRows(const LevelImage& level, int flags, uint8_t* blocks, int32_t first,
                       int32_t end) {
    const int32_t firstRow = first * 4;
    const int32_t rows = std::min(level.height, end * 4) - firstRow;
    // libsquish 1.15 weighs the colour channels uniformly when given no metric; its documented
    // perceptual weights are passed so that the cluster fit judges colour as the eye does.
    float perceptual[3] = {0.2126f, 0.7152f, 0.0722f};
    squish::CompressImage(
        level.pixels.data() + size_t(firstRow) * size_t(level.width) * 4, level.width, rows,
        blocks + size_t(first) * BlockRowBytes(level.width, flags), flags, perceptual);
}

// Joins every started worker on the way out, exceptions included: destroying a joinable
// std::thread would end the host with std::terminate.
struct JoinAll {
    std::vector<std::thread>& threads;
    ~JoinAll() {
        for (std::thread& thread : threads)
            thread.join();
    }
};

// Band 0 on the calling thread, bands 1.. on their own threads, and the bands left when a
// thread cannot be started on the calling thread as well; returns once every worker is joined.
void CompressInBands(const LevelImage& level, int flags, uint8_t* blocks, int32_t bands) {
    const int32_t blockRows = (level.height + 3) / 4;
    const auto bandStart = [&](int32_t band) { return int32_t(int64_t(band) * blockRows / bands); };
    std::vector<std::thread> threads;
    threads.reserve(size_t(bands - 1));
    JoinAll joinAll{threads};
    int32_t band = 1;
    for (; band < bands; ++band) {
        try {
            threads.emplace_back(CompressBlockRows, std::cref(level), flags, blocks,
                                 bandStart(band), bandStart(band + 1));
        } catch (const std::exception&) {
            break;
        }
    }
    CompressBlockRows(level, flags, blocks, 0, bandStart(1));
    if (band < bands) CompressBlockRows(level, flags, blocks, bandStart(band), blockRows);
}

} // namespace

unsigned DxtWorkersFor(int32_t width, int32_t height) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t bySize = std::max<size_t>(1, size_t(width) * size_t(height) / kPixelsPerWorker);
    return unsigned(std::min<size_t>(cores, bySize));
}

std::vector<uint8_t> CompressDxtBands(const LevelImage& level, int flags, unsigned workers) {
    // libsquish addresses pixels and blocks with int arithmetic.
    if (level.pixels.size() > size_t(std::numeric_limits<int>::max())) {
        throw std::length_error("EncodeDxtLevel: level too large for the DXT compressor");
    }
    const int32_t blockRows = (level.height + 3) / 4;
    std::vector<uint8_t> blocks(size_t(blockRows) * BlockRowBytes(level.width, flags));
    if (blocks.empty()) return blocks;
    CompressInBands(level, flags, blocks.data(),
                    int32_t(std::min<int64_t>(std::max(1u, workers), blockRows)));
    return blocks;
}

} // namespace blp::internal
