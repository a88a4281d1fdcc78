#include "internal/DxtBands.h"

#include "internal/DxtRefine.h"
#include "internal/Squish.h"
#include "internal/Workers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace blp::internal {

namespace {

// One worker per 128 Ki pixels: libsquish's cluster fit takes about 0.7 us a pixel (SSE2, on the
// development machine), so each worker gets about 90 ms of work or more, while starting and
// joining a thread costs about 60 us natively and up to 15 ms under Wine on a busy machine.
// Smaller levels are done sooner on one thread than another could be started for them.
constexpr uint64_t kPixelsPerWorker = uint64_t(128) * 1024;

// One worker per 1 Mi pixels: libsquish decompresses a pixel in a few nanoseconds, so a smaller
// level is done before another thread could be started for it (up to 15 ms under a busy Wine).
constexpr uint64_t kPixelsPerDecodeWorker = uint64_t(1) << 20;

// The balanced fit keeps a block's refined range fit unless its colour is off by more than this
// mean squared error a channel (about 28 dB): the cluster fit is then tried for it.
constexpr double kBalancedMeanSquaredError = 100;

size_t BlockBytes(DxtFormat format) {
    return format == DxtFormat::Dxt1 ? 8 : 16;
}

size_t BlockRowBytes(uint32_t width, DxtFormat format) {
    return (size_t(width) + 3) / 4 * BlockBytes(format);
}

// Rows of four pixel rows, the last one partial; (height + 3) / 4 would wrap near 2^32.
uint32_t BlockRows(uint32_t height) {
    return height / 4 + (height % 4 != 0 ? 1 : 0);
}

// The colour error of a block's decoded pixels, each weighed by the source pixel's alpha, for the
// pixels inside the level (`mask` bit i for pixel i).
double WeightedColourError(const uint8_t* source, const uint8_t* decoded, int mask) {
    double error = 0;
    for (int i = 0; i < 16; ++i) {
        if ((mask & (1 << i)) == 0) continue;
        double pixel = 0;
        for (int c = 0; c < 3; ++c) {
            const double d = double(source[4 * i + c]) - decoded[4 * i + c];
            pixel += d * d;
        }
        error += pixel * source[4 * i + 3] / 255.0;
    }
    return error;
}

// One block row, block by block: the range fit first, its ends then refined for the indices it
// chose; the cluster fit where neither comes close enough. The blocks are those libsquish's
// CompressImage would gather.
void CompressBlockRowBalanced(const LevelImage& level, DxtFormat format, const DxtOptions& options,
                              uint8_t* out, uint32_t firstRow) {
    DxtOptions range = options;
    range.fit = DxtFit::Range;
    DxtOptions cluster = options;
    cluster.fit = DxtFit::Cluster;
    const int rangeFlags = SquishFlags(format, range);
    const int clusterFlags = SquishFlags(format, cluster);
    const size_t colourAt = format == DxtFormat::Dxt1 ? 0 : 8;
    const uint32_t rows = std::min(4u, level.height - firstRow);
    for (uint32_t x = 0; x < level.width; x += 4, out += BlockBytes(format)) {
        const uint32_t columns = std::min(4u, level.width - x);
        uint8_t source[64] = {};
        int mask = 0;
        for (uint32_t py = 0; py < rows; ++py) {
            std::memcpy(source + 16 * py,
                        level.pixels.data() + (size_t(firstRow + py) * level.width + x) * 4,
                        size_t(columns) * 4);
            for (uint32_t px = 0; px < columns; ++px)
                mask |= 1 << (4 * py + px);
        }
        squish::CompressMasked(source, mask, out, rangeFlags, SquishMetric(options));
        uint8_t decoded[64];
        squish::Decompress(decoded, out, rangeFlags);
        double error = WeightedColourError(source, decoded, mask);
        uint8_t candidate[16];
        std::memcpy(candidate, out, BlockBytes(format));
        if (RefineColourBlock(source, mask, out + colourAt, candidate + colourAt)) {
            squish::Decompress(decoded, candidate, rangeFlags);
            const double refined = WeightedColourError(source, decoded, mask);
            if (refined < error) {
                std::memcpy(out + colourAt, candidate + colourAt, 8);
                error = refined;
            }
        }
        const int pixels = int(rows * columns);
        if (error > kBalancedMeanSquaredError * 3 * pixels)
            squish::CompressMasked(source, mask, out, clusterFlags, SquishMetric(options));
    }
}

// One block row of the level: its pixel rows are contiguous, and the last block row may be
// partial, which libsquish masks as it does for the whole level.
void CompressBlockRow(const LevelImage& level, DxtFormat format, const DxtOptions& options,
                      uint8_t* blocks, uint32_t blockRow) {
    const uint32_t firstRow = blockRow * 4;
    uint8_t* const out = blocks + size_t(blockRow) * BlockRowBytes(level.width, format);
    if (options.fit == DxtFit::Balanced) {
        CompressBlockRowBalanced(level, format, options, out, firstRow);
        return;
    }
    squish::CompressImage(level.pixels.data() + size_t(firstRow) * size_t(level.width) * 4,
                          int(level.width), int(std::min(4u, level.height - firstRow)), out,
                          SquishFlags(format, options), SquishMetric(options));
}

} // namespace

unsigned DxtWorkersFor(uint32_t width, uint32_t height) {
    return WorkersFor(uint64_t(width) * height, kPixelsPerWorker);
}

void CompressDxtBands(const LevelImage& level, DxtFormat format, unsigned workers, uint8_t* blocks,
                      const DxtOptions& options) {
    // libsquish addresses pixels and blocks with int arithmetic.
    if (level.pixels.size() > size_t(std::numeric_limits<int>::max())) {
        throw std::length_error("EncodeDxtLevel: level too large for the DXT compressor");
    }
    const uint32_t blockRows = BlockRows(level.height);
    if (blockRows == 0 || level.width == 0) return;
    RunRowsInTurn(blockRows, workers,
                  [&](uint32_t row) { CompressBlockRow(level, format, options, blocks, row); });
}

unsigned DxtDecodeWorkersFor(uint32_t width, uint32_t height) {
    return WorkersFor(uint64_t(width) * height, kPixelsPerDecodeWorker);
}

void DecompressDxtBands(const uint8_t* blocks, uint32_t width, uint32_t height, DxtFormat format,
                        unsigned workers, uint8_t* rgba) {
    const size_t blockRowBytes = BlockRowBytes(width, format);
    const int flags = SquishFlags(format);
    RunRowsInTurn(BlockRows(height), workers, [&](uint32_t row) {
        const uint32_t first = row * 4;
        squish::DecompressImage(rgba + size_t(first) * width * 4, int(width),
                                int(std::min(4u, height - first)), blocks + row * blockRowBytes,
                                flags);
    });
}

} // namespace blp::internal
