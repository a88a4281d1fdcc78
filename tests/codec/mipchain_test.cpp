/*
 * Tests how an RGBA level is halved and how repeated halving builds a mip chain. The HalveLevel
 * tests fix the arithmetic and which source pixels feed each output pixel. The BuildMipChain tests
 * then check sizes, the cap on the number of levels, and that each level equals HalveLevel of the
 * one before, so they lean on the first group for the pixel values.
 */
#include "BLP/internal/MipChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace blp {
namespace {

// The sizes are not checked against the buffer, so the caller must pass width x height x 4 bytes.
LevelImage MakeLevel(int32_t width, int32_t height, std::vector<uint8_t> pixels) {
    LevelImage level;
    level.width = width;
    level.height = height;
    level.pixels = std::move(pixels);
    return level;
}

// Every pixel's four bytes derived from its position, distinct across the level.
LevelImage PatternLevel(int32_t width, int32_t height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    // The cast wraps modulo 256: byte 7 is 7 * 37 + 7 / 4 = 260, stored as 4.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 37 + i / 4);
    return MakeLevel(width, height, pixels);
}

TEST(HalveLevel, TruncatesEveryChannel) {
    // Each channel sees the bytes of the 2 x 2 block in the pixel order shown.
    const struct {
        const char* name;
        uint8_t bytes[4];
        // The sum divided by four with the fraction dropped: 255 * 3 + 254 = 1019 gives 254.75, so
        // 254, and 1 + 2 + 3 + 4 = 10 gives 2.
        uint8_t expected;
    } cases[] = {{"255,255,255,254", {255, 255, 255, 254}, 254},
                 {"0,0,0,3", {0, 0, 0, 3}, 0},
                 {"1,2,3,4", {1, 2, 3, 4}, 2},
                 {"255x4", {255, 255, 255, 255}, 255}};
    for (const auto& c : cases) {
        for (int channel = 0; channel < 4; ++channel) {
            // Four 99s average to 99, so the channels not under test must come out as 99; any
            // other value means that channels were mixed.
            std::vector<uint8_t> pixels(16, 99);
            for (int p = 0; p < 4; ++p)
                pixels[size_t(p) * 4 + channel] = c.bytes[p];
            const LevelImage half = HalveLevel(MakeLevel(2, 2, pixels));
            ASSERT_EQ(half.width, 1);
            ASSERT_EQ(half.height, 1);
            for (int other = 0; other < 4; ++other) {
                EXPECT_EQ(half.pixels[size_t(other)], other == channel ? c.expected : 99)
                    << c.name << " in channel " << channel;
            }
        }
    }
}

TEST(HalveLevel, SideOfOneAveragesNeighbouringPairs) {
    // 255 + 254 -> 254; 0 + 3 -> 1; 1 + 2 -> 1; 200 + 100 -> 150.
    const std::vector<uint8_t> pixels = {255, 0,  1,  200, 254, 3,  2,  100,
                                         10,  20, 30, 40,  11,  21, 31, 41};
    const std::vector<uint8_t> expected = {254, 1, 1, 150, 10, 20, 30, 40};
    // The same bytes serve as a 4 x 1 row and a 1 x 4 column. In both, the pixels to be averaged
    // lie next to each other in memory, so one expected list fits both.
    for (const bool horizontal : {true, false}) {
        const LevelImage half =
            HalveLevel(MakeLevel(horizontal ? 4 : 1, horizontal ? 1 : 4, pixels));
        EXPECT_EQ(half.width, horizontal ? 2 : 1);
        EXPECT_EQ(half.height, horizontal ? 1 : 2);
        EXPECT_EQ(half.pixels, expected);
    }
}

TEST(HalveLevel, TakesEachOutputPixelFromItsOwnBlock) {
    // Red channel of a 4 x 2 level: row 0 = 0 4 8 12, row 1 = 16 20 24 28.
    std::vector<uint8_t> pixels(4 * 2 * 4, 0);
    for (int i = 0; i < 8; ++i)
        pixels[size_t(i) * 4] = uint8_t(4 * i);
    const LevelImage half = HalveLevel(MakeLevel(4, 2, pixels));
    ASSERT_EQ(half.pixels.size(), 8u);
    // Bytes 0 and 4 are the red of the two output pixels: 40 / 4 = 10 and 72 / 4 = 18.
    EXPECT_EQ(half.pixels[0], (0 + 4 + 16 + 20) / 4);
    EXPECT_EQ(half.pixels[4], (8 + 12 + 24 + 28) / 4);
}

TEST(BuildMipChain, LevelListsRunDownToOneByOne) {
    using Sizes = std::vector<std::pair<int32_t, int32_t>>;
    const struct {
        int32_t width;
        int32_t height;
        Sizes expected;
    } cases[] = {
        {1, 1, {{1, 1}}},
        {4, 4, {{4, 4}, {2, 2}, {1, 1}}},
        {256,
         64,
         {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {64,
         256,
         {{64, 256}, {32, 128}, {16, 64}, {8, 32}, {4, 16}, {2, 8}, {1, 4}, {1, 2}, {1, 1}}},
        {1,
         512,
         {{1, 512}, {1, 256}, {1, 128}, {1, 64}, {1, 32}, {1, 16}, {1, 8}, {1, 4}, {1, 2}, {1, 1}}},
        {4, 1, {{4, 1}, {2, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        const std::vector<LevelImage> levels = BuildMipChain(PatternLevel(c.width, c.height));
        Sizes sizes;
        for (const LevelImage& level : levels) {
            sizes.emplace_back(level.width, level.height);
            EXPECT_EQ(level.pixels.size(), size_t(level.width) * size_t(level.height) * 4);
        }
        EXPECT_EQ(sizes, c.expected) << c.width << " x " << c.height;
        // The count is computed from the sizes alone and must agree with the chain really built.
        EXPECT_EQ(MipLevelCount(c.width, c.height), c.expected.size());
    }
}

TEST(BuildMipChain, KeepsLevelZeroAndHalvesEachLevelFromThePrevious) {
    const LevelImage level0 = PatternLevel(8, 2);
    const std::vector<LevelImage> levels = BuildMipChain(level0);
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0].pixels, level0.pixels);
    // Truncation adds up from level to level, so averaging straight from level 0 could give other
    // bytes than halving the previous level.
    for (size_t k = 1; k < levels.size(); ++k) {
        EXPECT_EQ(levels[k].pixels, HalveLevel(levels[k - 1]).pixels) << "level " << k;
    }
}

TEST(BuildMipChain, KeepsTheSixteenLargestLevelsOfHugeImages) {
    const struct {
        int32_t width;
        int32_t height;
        size_t fullCount;
    } cases[] = {{65536, 1, 17}, {1, 131072, 18}, {32768, 1, 16}};
    for (const auto& c : cases) {
        // 65536 is 2 to the 16th, which makes 17 levels down to 1; the cap drops the smallest, so
        // that chain ends at 65536 >> 15 = 2. A side of 32768 needs exactly 16 and still reaches
        // 1.
        EXPECT_EQ(MipLevelCount(c.width, c.height), std::min<size_t>(c.fullCount, 16));
        const std::vector<LevelImage> levels = BuildMipChain(PatternLevel(c.width, c.height));
        ASSERT_EQ(levels.size(), 16u);
        for (size_t k = 0; k < levels.size(); ++k) {
            EXPECT_EQ(levels[k].width, std::max(1, c.width >> k));
            EXPECT_EQ(levels[k].height, std::max(1, c.height >> k));
        }
    }
    // Asks for the count alone: a level of this size would take 65536 x 65536 x 4 bytes, or 16
    // GiB.
    EXPECT_EQ(MipLevelCount(65536, 65536), 16u);
}

} // namespace
} // namespace blp
