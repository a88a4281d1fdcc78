#include "internal/DxtBands.h"

#include "internal/Squish.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace blp::internal {

namespace {

// One worker per 128 Ki pixels: libsquish's cluster fit takes about 0.7 us a pixel (SSE2, on the
// development machine), so each worker gets about 90 ms of work or more, while starting and
// joining a thread costs about 60 us natively and up to 15 ms under Wine on a busy machine.
// Smaller levels are done sooner on one thread than another could be started for them.
constexpr size_t kPixelsPerWorker = size_t(128) * 1024;

size_t BlockRowBytes(uint32_t width, DxtFormat format) {
    const size_t blockBytes = format == DxtFormat::Dxt1 ? 8 : 16;
    return (size_t(width) + 3) / 4 * blockBytes;
}

// Rows of four pixel rows, the last one partial; (height + 3) / 4 would wrap near 2^32.
uint32_t BlockRows(uint32_t height) {
    return height / 4 + (height % 4 != 0 ? 1 : 0);
}

// One block row of the level: its pixel rows are contiguous, and the last block row may be
// partial, which libsquish masks as it does for the whole level.
void CompressBlockRow(const LevelImage& level, DxtFormat format, const DxtOptions& options,
                      uint8_t* blocks, uint32_t blockRow) {
    const uint32_t firstRow = blockRow * 4;
    squish::CompressImage(level.pixels.data() + size_t(firstRow) * size_t(level.width) * 4,
                          int(level.width), int(std::min(4u, level.height - firstRow)),
                          blocks + size_t(blockRow) * BlockRowBytes(level.width, format),
                          SquishFlags(format, options), SquishMetric(options));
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

// Takes block rows one at a time from `next` until none is left. Rows cost unevenly (a flat sky
// compresses faster than foliage) and a core may be busy with other work, so fixed halves of a
// photograph would leave one worker waiting on the other; taking rows in turn keeps both busy.
void CompressRowsInTurn(const LevelImage& level, DxtFormat format, const DxtOptions& options,
                        uint8_t* blocks, std::atomic<uint32_t>& next) {
    const uint32_t blockRows = BlockRows(level.height);
    for (uint32_t row = next++; row < blockRows; row = next++)
        CompressBlockRow(level, format, options, blocks, row);
}

// The calling thread and workers - 1 threads; when a thread cannot be started, those already
// running and the calling thread take its rows. Returns once every thread is joined.
void CompressOnWorkers(const LevelImage& level, DxtFormat format, const DxtOptions& options,
                       uint8_t* blocks, unsigned workers) {
    std::atomic<uint32_t> next{0};
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    JoinAll joinAll{threads};
    for (unsigned i = 1; i < workers; ++i) {
        try {
            threads.emplace_back(CompressRowsInTurn, std::cref(level), format, std::cref(options),
                                 blocks, std::ref(next));
        } catch (const std::exception&) {
            break;
        }
    }
    CompressRowsInTurn(level, format, options, blocks, next);
}

} // namespace

unsigned DxtWorkersFor(uint32_t width, uint32_t height) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t bySize = std::max<size_t>(1, size_t(width) * size_t(height) / kPixelsPerWorker);
    return unsigned(std::min<size_t>(cores, bySize));
}

void CompressDxtBands(const LevelImage& level, DxtFormat format, unsigned workers, uint8_t* blocks,
                      const DxtOptions& options) {
    // libsquish addresses pixels and blocks with int arithmetic.
    if (level.pixels.size() > size_t(std::numeric_limits<int>::max())) {
        throw std::length_error("EncodeDxtLevel: level too large for the DXT compressor");
    }
    const uint32_t blockRows = BlockRows(level.height);
    if (blockRows == 0 || level.width == 0) return;
    CompressOnWorkers(level, format, options, blocks,
                      unsigned(std::min<int64_t>(std::max(1u, workers), blockRows)));
}

} // namespace blp::internal
