// DXT compression in bands of block rows on worker threads: the same bytes as one pass over
// the level, whatever the number of workers.
#include "BLP/Encode.h"
#include "BLP/internal/Decode.h"
#include "BLP/internal/DxtBands.h"
#include "BLP/internal/Encode.h"
#include "BLP/internal/Layout.h"

#include "DialogRequest.h"
#include "Fnv1a.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace blp {
namespace {

using blptest::Blp2Request;
using Bytes = std::vector<uint8_t>;
using blptest::Fnv1a64;

uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

// Integer arithmetic only, so that every build makes the same pixels: ramps, a flat square
// (libsquish's single-colour fit), hard diagonal edges and noise, and an alpha channel with
// clear, opaque and soft parts.
LevelImage SyntheticLevel(int32_t width, int32_t height, uint32_t seed) {
    LevelImage level;
    level.width = width;
    level.height = height;
    level.pixels.resize(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &level.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const uint32_t noise = Mix(uint32_t(y * width + x) * 2654435761u + seed);
            const bool flat = x >= width / 4 && x < width / 2 && y >= height / 4 && y < height / 2;
            const bool edge = ((x + y) / 8) % 2 == 0;
            p[0] = flat ? 40 : uint8_t(x * 255 / width + (noise & 15));
            p[1] = flat ? 180 : uint8_t(y * 255 / height + (edge ? 60 : 0) + ((noise >> 4) & 7));
            p[2] = flat ? 90 : uint8_t((x ^ y) * 3 + ((noise >> 8) & 31));
            const uint32_t ramp = uint32_t((x - width / 4) * 2 * 250 / width);
            p[3] = x < width / 4 ? 0 : x >= width * 3 / 4 ? 255 : uint8_t(ramp + (noise >> 24) % 5);
        }
    }
    return level;
}

// FNV-1a 64 of whole files, recorded from the single-threaded encoder before DXT compression
// was split into bands (one libsquish pass per level): banding must not change a byte. The
// 1024 x 600 level 0 is large enough to be split on a machine of two cores or more.
TEST(DxtBands, FilesMatchTheSingleThreadedEncoder) {
    const struct {
        int32_t width;
        int32_t height;
        uint32_t seed;
        uint8_t alphaDepth, alphaType;
        uint64_t hash;
    } cases[] = {
        {300, 200, 1, 0, 0, 0xa64b5af714c38097},  {300, 200, 1, 1, 0, 0xab2b789c3647c261},
        {300, 200, 1, 4, 1, 0x692572fac117dae8},  {300, 200, 1, 8, 1, 0x2472f6c6d178cc34},
        {300, 200, 1, 8, 7, 0x11b0cf1c7da00fba},  {257, 129, 2, 0, 0, 0xfaaa34bec0813aba},
        {257, 129, 2, 8, 7, 0x1e78eaf614cbed83},  {13, 513, 3, 1, 0, 0x00b1c28a808852a2},
        {13, 513, 3, 8, 1, 0xea614370f5cf3a5e},   {1024, 3, 4, 8, 7, 0xa3e6a0d78782d615},
        {7, 5, 5, 0, 0, 0x68c492e48057f9df},      {640, 360, 6, 0, 0, 0x8db47324b1c350c5},
        {640, 360, 6, 4, 1, 0xa894a8f193c437e9},  {640, 360, 6, 8, 7, 0xa803d18497114c0f},
        {1024, 600, 8, 0, 0, 0x617d48368ee362dc}, {1024, 600, 8, 8, 7, 0x838e30d2e1efa642},
    };
    for (const auto& c : cases) {
        const Bytes file =
            internal::EncodeAnySides(SyntheticLevel(c.width, c.height, c.seed),
                                     Blp2Request(Encoding::Dxt, c.alphaDepth, c.alphaType))
                .bytes;
        char hash[19];
        std::snprintf(hash, sizeof hash, "0x%016llx",
                      static_cast<unsigned long long>(Fnv1a64(file)));
        EXPECT_EQ(Fnv1a64(file), c.hash)
            << c.width << "x" << c.height << " depth " << int(c.alphaDepth) << " type "
            << int(c.alphaType) << ": " << hash;
    }
}

// Any number of workers, more than the level has block rows too, gives the bytes of one
// libsquish pass over the whole level.
TEST(DxtBands, SameBlocksForAnyWorkerCount) {
    const struct {
        int32_t width;
        int32_t height;
    } shapes[] = {{64, 64}, {130, 67}, {13, 10}, {37, 1}, {3, 150}, {5, 9}, {1, 1}};
    const struct {
        const char* name;
        DxtFormat format;
        int flags;
    } formats[] = {{"DXT1", DxtFormat::Dxt1, squish::kDxt1},
                   {"DXT3", DxtFormat::Dxt3, squish::kDxt3},
                   {"DXT5", DxtFormat::Dxt5, squish::kDxt5}};
    for (const auto& shape : shapes) {
        const LevelImage level = SyntheticLevel(shape.width, shape.height, 7);
        for (const auto& format : formats) {
            float perceptual[3] = {0.2126f, 0.7152f, 0.0722f};
            Bytes whole(
                size_t(squish::GetStorageRequirements(shape.width, shape.height, format.flags)));
            squish::CompressImage(level.pixels.data(), shape.width, shape.height, whole.data(),
                                  format.flags, perceptual);
            for (const unsigned workers : {1u, 2u, 7u}) {
                Bytes blocks(whole.size());
                internal::CompressDxtBands(level, format.format, workers, blocks.data());
                EXPECT_EQ(blocks, whole) << shape.width << "x" << shape.height << " " << format.name
                                         << ", " << workers << " workers";
            }
        }
    }
}

TEST(DxtBands, WorkersPerCoreButOneForSmallLevels) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const struct {
        int32_t width;
        int32_t height;
        unsigned expected;
    } cases[] = {{1, 1, 1}, {64, 64, 1}, {255, 255, 1}, {4096, 4096, cores}, {1, 1 << 24, cores}};
    for (const auto& c : cases) {
        EXPECT_EQ(internal::DxtWorkersFor(c.width, c.height), c.expected)
            << c.width << "x" << c.height;
    }
}

size_t ThreadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return size_t(std::distance(tasks, std::filesystem::directory_iterator()));
}

// A worker (or a pool inside libsquish) left behind would stay in the host after the save or
// open that started it. A joined thread can linger in /proc for a moment, hence the wait.
TEST(DxtBands, NoThreadOutlivesTheCall) {
    if (!std::filesystem::exists("/proc/self/task")) GTEST_SKIP() << "no /proc/self/task here";
    const size_t before = ThreadCount();

    const EncodedImage image =
        EncodeImage(SyntheticLevel(1024, 512, 9), RequestFor(Compression::Dxt5, 8));
    std::vector<uint8_t> pixels;
    ASSERT_EQ(DecodeLevel0(image.header, Palette{}, image.bytes.data() + kLevel0Offset,
                           image.header.mipSizes[0], pixels),
              Status::Ok);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ThreadCount() != before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ThreadCount(), before);
}

// Decompression in bands of block rows gives the pixels of one libsquish pass, for any number of
// workers, partial blocks at the edges included.
TEST(DxtBands, SamePixelsDecompressedOnAnyWorkerCount) {
    const struct {
        uint32_t width, height;
    } shapes[] = {{64, 64}, {130, 67}, {13, 10}, {37, 1}, {3, 150}, {1, 1}};
    const struct {
        DxtFormat format;
        int flags;
    } formats[] = {{DxtFormat::Dxt1, squish::kDxt1},
                   {DxtFormat::Dxt3, squish::kDxt3},
                   {DxtFormat::Dxt5, squish::kDxt5}};
    for (const auto& shape : shapes) {
        const LevelImage level = SyntheticLevel(int32_t(shape.width), int32_t(shape.height), 11);
        const int w = int(shape.width), h = int(shape.height);
        for (const auto& format : formats) {
            Bytes blocks(size_t(squish::GetStorageRequirements(w, h, format.flags)));
            squish::CompressImage(level.pixels.data(), w, h, blocks.data(), format.flags);
            Bytes whole(level.pixels.size());
            squish::DecompressImage(whole.data(), w, h, blocks.data(), format.flags);
            for (const unsigned workers : {1u, 2u, 7u}) {
                Bytes banded(whole.size(), 0xA5);
                internal::DecompressDxtBands(blocks.data(), shape.width, shape.height,
                                             format.format, workers, banded.data());
                EXPECT_EQ(banded, whole)
                    << w << "x" << h << " flags " << format.flags << ", " << workers << " workers";
            }
        }
    }
}

} // namespace
} // namespace blp
