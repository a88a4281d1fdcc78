/*
 * Checks each level encoder alone, without a file around it. PaletteLevel, DxtLevel and BgraLevel
 * size a slice with LevelLength, run the encoder through IntoSlice, which catches bytes left out
 * or written out of bounds, and return the payload. The expected bytes come by another route:
 * hand-worked tables, an exhaustive palette search or direct calls to libsquish. DXT encoding at
 * depth 0 changes the level it is given, so some tests copy their input first or inspect the level
 * afterwards.
 */
#include "BLP/internal/Layout.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/Palette.h"
#include "BLP/internal/PaletteReference.h"

#include "RandomLevel.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <random>
#include <string>
#include <vector>

namespace blp {
using blp::internal::MapToPaletteExhaustive;

namespace {

using Bytes = std::vector<uint8_t>;

using blptest::RandomLevel;

// The seed is fixed, so two levels of the same size made here have the same colours and differ
// only in alpha.
LevelImage LevelWithAlpha(int32_t width, int32_t height, uint8_t alpha) {
    LevelImage level = RandomLevel(width, height, 5);
    for (size_t i = 3; i < level.pixels.size(); i += 4)
        level.pixels[i] = alpha;
    return level;
}

// What an encoder writes into a slice of `size` bytes. It runs twice, on slices filled with
// different bytes between guard bytes: every byte of the slice must be written (both runs agree)
// and none outside it.
template <class Encode> Bytes IntoSlice(size_t size, Encode encode) {
    constexpr size_t kGuard = 16;
    Bytes runs[2];
    for (int run = 0; run < 2; ++run) {
        // The two fills are bitwise complements, so a byte that keeps even one bit of the fill
        // differs between the runs.
        const uint8_t fill = run == 0 ? 0x5A : 0xA5;
        Bytes buffer(size + 2 * kGuard, fill);
        encode(buffer.data() + kGuard);
        for (size_t i = 0; i < kGuard; ++i) {
            EXPECT_EQ(buffer[i], fill) << "written before the slice";
            EXPECT_EQ(buffer[kGuard + size + i], fill) << "written past the slice";
        }
        runs[run] = Bytes(buffer.begin() + kGuard, buffer.end() - kGuard);
    }
    EXPECT_EQ(runs[0], runs[1]) << "part of the slice left unwritten";
    return runs[0];
}

size_t Length(uint8_t encoding, int depth, uint8_t alphaType, const LevelImage& level) {
    return size_t(LevelLength(encoding, uint8_t(depth), alphaType, uint32_t(level.width),
                              uint32_t(level.height)));
}

Bytes PaletteLevel(const LevelImage& level, const Palette& palette, int depth) {
    PaletteMapper mapper(palette);
    return IntoSlice(Length(1, depth, 8, level),
                     [&](uint8_t* out) { EncodePaletteLevel(level, mapper, depth, out); });
}

// The level is passed by reference and stays changed after the call: at depth 0 its alpha ends as
// 255, which DepthZeroCompressesAsOpaque looks at.
Bytes DxtLevel(LevelImage& level, int depth, uint8_t alphaType) {
    return IntoSlice(Length(2, depth, alphaType, level),
                     [&](uint8_t* out) { EncodeDxtLevel(level, depth, alphaType, out); });
}

Bytes BgraLevel(const LevelImage& level, int depth) {
    return IntoSlice(Length(3, depth, 8, level),
                     [&](uint8_t* out) { EncodeBgraLevel(level, depth, out); });
}

// Depth 1 sets a bit from 128 up. Depth 4 stores alpha / 17 rounded down, so 16 gives 0 and 17
// gives 1, packed low nibble first as 0x10; 200 and 33 give 11 and 1, hence 0x1B. Pixels that do
// not fill a last byte are dropped, which is why 9 pixels at depth 1 still give one byte.
TEST(PackAlpha, BitAndNibbleOrders) {
    const struct {
        const char* name;
        int depth;
        Bytes alpha;
        Bytes expected;
    } cases[] = {
        {"depth 0 stores nothing", 0, {255, 0, 17}, {}},
        // Bits 0..7: 127 128 0 255 | 200 1 254 129 -> 0b11011010.
        {"depth 1 first pixel is bit 0", 1, {127, 128, 0, 255, 200, 1, 254, 129}, {0xDA}},
        {"depth 1 one set pixel per byte",
         1,
         {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128},
         {0x01, 0x80}},
        {"depth 1 drops a partial group", 1, {255, 255, 255, 255, 255, 255, 255, 255, 255}, {0xFF}},
        {"depth 1 fewer than 8 pixels", 1, {255, 255, 255, 255}, {}},
        {"depth 4 first pixel is the low nibble", 4, {255, 0}, {0x0F}},
        {"depth 4 second pixel is the high nibble", 4, {0, 255}, {0xF0}},
        {"depth 4 16 and 17", 4, {16, 17}, {0x10}},
        {"depth 4 254 and 255", 4, {254, 255}, {0xFE}},
        {"depth 4 200 and 33", 4, {200, 33}, {0x1B}},
        {"depth 4 drops an odd last pixel", 4, {34, 51, 255}, {0x32}},
        {"depth 4 single pixel", 4, {255}, {}},
        {"depth 8 unchanged", 8, {0, 1, 127, 128, 255}, {0, 1, 127, 128, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntoSlice(c.expected.size(),
                            [&](uint8_t* out) {
                                PackAlpha(c.alpha.data(), 1, c.alpha.size(), c.depth, out);
                            }),
                  c.expected)
            << c.name;
        // The same bytes read at a stride of 4, as they lie in RGBA pixels.
        Bytes rgba(c.alpha.size() * 4, 0x33);
        // Alpha goes to byte 3 of each pixel and 0x33 stays in the colour bytes, where a wrong
        // stride or start would pick it up.
        for (size_t i = 0; i < c.alpha.size(); ++i)
            rgba[i * 4 + 3] = c.alpha[i];
        EXPECT_EQ(IntoSlice(c.expected.size(),
                            [&](uint8_t* out) {
                                PackAlpha(rgba.data() + 3, 4, c.alpha.size(), c.depth, out);
                            }),
                  c.expected)
            << c.name << ", stride 4";
    }
}

// One index byte per pixel comes first, then the alpha plane. 4 x 2 at depth 1 takes 8 + 1 = 9
// bytes, while 2 x 2 takes just 4, as four bits do not fill a byte.
TEST(EncodePaletteLevel, IndicesThenPackedAlpha) {
    const struct {
        int32_t width;
        int32_t height;
        int depth;
        size_t expectedSize;
    } cases[] = {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 1, 4, 1}, {1, 1, 8, 2},
                 {4, 2, 1, 9}, {2, 2, 1, 4}, {2, 1, 4, 3}, {4, 4, 8, 32}};
    for (const auto& c : cases) {
        const LevelImage level = RandomLevel(c.width, c.height, 11);
        const Palette palette = MakePalette(level);
        const Bytes payload = PaletteLevel(level, palette, c.depth);
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  " depth " + std::to_string(c.depth);
        ASSERT_EQ(payload.size(), c.expectedSize) << label;

        const size_t n = size_t(c.width) * size_t(c.height);
        Bytes alpha;
        for (size_t i = 0; i < n; ++i)
            alpha.push_back(level.pixels[i * 4 + 3]);
        // Indices are compared, not colours, so the mapper must also agree with the exhaustive
        // search on which entry to take where two are equally near.
        Bytes expected = MapToPaletteExhaustive(level, palette);
        Bytes packed(c.expectedSize - n);
        PackAlpha(alpha.data(), 1, n, c.depth, packed.data());
        expected.insert(expected.end(), packed.begin(), packed.end());
        EXPECT_EQ(payload, expected) << label;
    }
}

// States the format rule a second time instead of calling DxtFormatFor, so an error there cannot
// hide. Type 7 matters only at depth 8: depth 4 with type 7 is still DXT3, as is depth 8 with type
// 8.
int SquishFlags(int depth, uint8_t alphaType) {
    if (depth <= 1) return squish::kDxt1;
    return depth == 8 && alphaType == 7 ? squish::kDxt5 : squish::kDxt3;
}

// Sides round up to whole 4 x 4 blocks, at 8 bytes a block for DXT1 and 16 for DXT3 and DXT5: 1 x
// 8 with DXT5 is 1 * 2 * 16 = 32.
TEST(EncodeDxtLevel, PayloadSizesOfTinyLevels) {
    const struct {
        int32_t width;
        int32_t height;
        int depth;
        uint8_t alphaType;
        size_t expectedSize;
    } cases[] = {{2, 2, 0, 0, 8},  {2, 2, 1, 0, 8},  {2, 2, 4, 1, 16}, {2, 2, 8, 1, 16},
                 {2, 2, 8, 7, 16}, {4, 1, 0, 0, 8},  {4, 1, 8, 7, 16}, {1, 1, 0, 0, 8},
                 {8, 4, 0, 0, 16}, {8, 4, 4, 1, 32}, {1, 8, 8, 7, 32}};
    for (const auto& c : cases) {
        LevelImage level = RandomLevel(c.width, c.height, 3);
        EXPECT_EQ(DxtLevel(level, c.depth, c.alphaType).size(), c.expectedSize)
            << c.width << "x" << c.height << " depth " << c.depth << " type " << int(c.alphaType);
    }
}

// Fully transparent and fully opaque blocks are stored exactly by every block format, and
// DXT1 keeps them through its one-bit transparency.
TEST(EncodeDxtLevel, KeepsBinaryAlphaAndLeavesTheLevelAlone) {
    const struct {
        int depth;
        uint8_t alphaType;
    } cases[] = {{1, 0}, {4, 1}, {8, 1}, {8, 7}, {8, 8}};
    for (const auto& c : cases) {
        LevelImage level = RandomLevel(8, 8, 21);
        // Columns 0 to 3 are transparent and 4 to 7 opaque, so the edge falls between blocks and
        // no block mixes the two.
        for (size_t i = 0; i < 64; ++i)
            level.pixels[i * 4 + 3] = (i % 8) < 4 ? 0 : 255;
        const LevelImage original = level;
        const Bytes blocks = DxtLevel(level, c.depth, c.alphaType);
        EXPECT_EQ(level.pixels, original.pixels) << "only depth 0 touches the level";

        Bytes decoded(original.pixels.size());
        squish::DecompressImage(decoded.data(), 8, 8, blocks.data(),
                                SquishFlags(c.depth, c.alphaType));
        for (size_t i = 0; i < 64; ++i) {
            // Alpha alone is compared, because block compression does not keep random colours
            // exactly.
            ASSERT_EQ(decoded[i * 4 + 3], original.pixels[i * 4 + 3])
                << "pixel " << i << " depth " << c.depth << " type " << int(c.alphaType);
        }
    }
}

TEST(EncodeDxtLevel, DepthZeroCompressesAsOpaque) {
    LevelImage transparent = LevelWithAlpha(4, 4, 0);
    const Bytes asOpaque = DxtLevel(transparent, 0, 0);
    for (size_t i = 3; i < transparent.pixels.size(); i += 4) {
        EXPECT_EQ(transparent.pixels[i], 255) << "alpha byte " << i / 4;
    }

    Bytes decoded(16 * 4);
    squish::DecompressImage(decoded.data(), 4, 4, asOpaque.data(), squish::kDxt1);
    for (size_t i = 3; i < decoded.size(); i += 4)
        EXPECT_EQ(decoded[i], 255);

    LevelImage opaque = LevelWithAlpha(4, 4, 255);
    // Depth 1 also compresses to DXT1 but takes alpha as given, so an opaque level must yield the
    // same blocks as the transparent one did at depth 0.
    EXPECT_EQ(asOpaque, DxtLevel(opaque, 1, 0));
}

// The payload is libsquish's output for the block format of the depth (and alphaType) alone,
// with the perceptual weights, which differ from the uniform ones libsquish uses without a
// metric.
TEST(EncodeDxtLevel, CompressesWithTheFormatFlagAndPerceptualWeights) {
    const struct {
        int depth;
        uint8_t alphaType;
    } cases[] = {{0, 0}, {1, 0}, {4, 1}, {4, 7}, {8, 1}, {8, 7}, {8, 8}};
    bool differsFromUniform = false;
    for (const auto& c : cases) {
        LevelImage level = RandomLevel(16, 8, uint32_t(c.depth * 10 + c.alphaType));
        // Copied before DxtLevel runs, then made opaque by hand at depth 0, so the expected bytes
        // do not rest on the encoder's own change to the level.
        LevelImage input = level;
        if (c.depth == 0) {
            for (size_t i = 3; i < input.pixels.size(); i += 4)
                input.pixels[i] = 255;
        }
        const Bytes payload = DxtLevel(level, c.depth, c.alphaType);

        const int flags = SquishFlags(c.depth, c.alphaType);
        float perceptual[3] = {0.2126f, 0.7152f, 0.0722f};
        Bytes expected(payload.size());
        squish::CompressImage(input.pixels.data(), 16, 8, expected.data(), flags, perceptual);
        EXPECT_EQ(payload, expected) << "depth " << c.depth << " type " << int(c.alphaType);

        Bytes uniform(payload.size());
        squish::CompressImage(input.pixels.data(), 16, 8, uniform.data(), flags);
        // One differing payload is enough. If the weights made no difference for these levels, the
        // comparison above could not tell which ones the encoder used.
        differsFromUniform = differsFromUniform || uniform != payload;
    }
    EXPECT_TRUE(differsFromUniform);
}

// 3 x 2 pixels at 4 bytes are 24 at each depth: rows are not padded, and depths 1 and 4 store 255
// like depth 0 instead of a reduced alpha.
TEST(EncodeBgraLevel, SwapsToBgrAndStoresAlphaOnlyAtDepth8) {
    const LevelImage level = RandomLevel(3, 2, 8);
    for (const int depth : {0, 1, 4, 8}) {
        const Bytes payload = BgraLevel(level, depth);
        ASSERT_EQ(payload.size(), 24u);
        for (size_t i = 0; i < 6; ++i) {
            const uint8_t* rgba = &level.pixels[i * 4];
            const Bytes expected = {rgba[2], rgba[1], rgba[0], depth == 8 ? rgba[3] : uint8_t(255)};
            EXPECT_EQ(Bytes(payload.begin() + long(i) * 4, payload.begin() + long(i) * 4 + 4),
                      expected)
                << "pixel " << i << " depth " << depth;
        }
    }
}

} // namespace
} // namespace blp
