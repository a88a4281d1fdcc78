#include "BLP/Decode.h"
#include "BLP/Encode.h"
#include "BLP/LevelEncoders.h"
#include "BLP/MipChain.h"
#include "BLP/Palette.h"

#include "RandomLevel.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace blp {
namespace {

using Bytes = std::vector<uint8_t>;

using blptest::RandomLevel;

TEST(ChooseEncoding, FollowsTheSaveChoiceTable) {
    const struct {
        int32_t kind;
        int32_t setting;
        SaveChoice expected;
    } cases[] = {
        {0, 0, {1, 0, 8}}, {0, 1, {1, 1, 8}}, {0, 2, {1, 4, 8}}, {0, 3, {1, 8, 8}},
        {1, 0, {2, 0, 0}}, {1, 1, {2, 1, 0}}, {1, 2, {2, 4, 1}}, {1, 3, {2, 8, 1}},
        {2, 0, {2, 8, 7}}, {2, 1, {2, 8, 7}}, {2, 2, {2, 8, 7}}, {2, 3, {2, 8, 7}},
        {3, 0, {3, 0, 2}}, {3, 1, {3, 0, 2}}, {3, 2, {3, 0, 2}}, {3, 3, {3, 8, 8}},
    };
    for (const auto& c : cases) {
        const SaveChoice choice = ChooseEncoding(c.kind, c.setting);
        EXPECT_EQ(choice.encoding, c.expected.encoding) << c.kind << "/" << c.setting;
        EXPECT_EQ(choice.alphaDepth, c.expected.alphaDepth) << c.kind << "/" << c.setting;
        EXPECT_EQ(choice.alphaType, c.expected.alphaType) << c.kind << "/" << c.setting;
    }
    for (const auto& outside : {std::make_pair(4, 0), std::make_pair(0, -1)}) {
        const SaveChoice choice = ChooseEncoding(outside.first, outside.second);
        EXPECT_EQ(EncodeImage(RandomLevel(4, 4, 1), choice).status, Status::BadChoice)
            << outside.first << "/" << outside.second;
    }
}

TEST(EncodeImage, LaysOutHeaderTablesAndFile) {
    const struct {
        const char* name;
        int32_t width;
        int32_t height;
        int32_t kind;
        int32_t setting;
        std::vector<uint32_t> sizes;
    } cases[] = {
        {"1x1 indexed, no alpha", 1, 1, 0, 0, {1}},
        {"4x4 DXT1", 4, 4, 1, 0, {8, 8, 8}},
        {"4x2 indexed, 1-bit alpha", 4, 2, 0, 1, {9, 2, 1}},
        {"256x64 DXT5", 256, 64, 2, 0, {16384, 4096, 1024, 256, 64, 32, 16, 16, 16}},
        {"64x256 BGRA", 64, 256, 3, 3, {65536, 16384, 4096, 1024, 256, 64, 16, 8, 4}},
        {"8x2 indexed, 4-bit alpha", 8, 2, 0, 2, {24, 6, 3, 1}},
    };
    for (const auto& c : cases) {
        const SaveChoice choice = ChooseEncoding(c.kind, c.setting);
        const EncodedImage image = EncodeImage(RandomLevel(c.width, c.height, 4), choice);
        const Bytes& file = image.bytes;

        ASSERT_GE(file.size(), kLevel0Offset) << c.name;
        const BLPHeader header = ParseHeader(file.data());
        EXPECT_EQ(std::string(header.magic.begin(), header.magic.end()), "BLP2") << c.name;
        EXPECT_EQ(header.type, 1u) << c.name;
        EXPECT_EQ(header.hasMips, 1) << c.name;
        EXPECT_EQ(header.encoding, choice.encoding) << c.name;
        EXPECT_EQ(header.alphaDepth, choice.alphaDepth) << c.name;
        EXPECT_EQ(header.alphaType, choice.alphaType) << c.name;
        EXPECT_EQ(header.width, uint32_t(c.width)) << c.name;
        EXPECT_EQ(header.height, uint32_t(c.height)) << c.name;

        uint32_t offset = kLevel0Offset;
        for (size_t k = 0; k < kMaxLevels; ++k) {
            const bool used = k < c.sizes.size();
            EXPECT_EQ(header.mipSizes[k], used ? c.sizes[k] : 0) << c.name << " level " << k;
            EXPECT_EQ(header.mipOffsets[k], used ? offset : 0) << c.name << " level " << k;
            EXPECT_EQ(image.header.mipSizes[k], header.mipSizes[k]) << c.name << " level " << k;
            EXPECT_EQ(image.header.mipOffsets[k], header.mipOffsets[k]) << c.name << " level " << k;
            if (used) offset += c.sizes[k];
        }
        EXPECT_EQ(file.size(), offset) << c.name << ": nothing after the last level";
    }
}

TEST(EncodeImage, RefusesMalformedInput) {
    LevelImage empty = RandomLevel(4, 4, 1);
    empty.width = 0;
    LevelImage shortLevel = RandomLevel(4, 4, 1);
    shortLevel.pixels.pop_back();
    LevelImage rgb = RandomLevel(4, 4, 1);
    rgb.planes = 3; // with RGBA's byte count: only the planes say it is not RGBA
    const struct {
        const char* name;
        LevelImage level;
        SaveChoice choice;
        Status status;
    } cases[] = {
        {"zero width", empty, ChooseEncoding(0, 0), Status::BadDimensions},
        {"short pixel buffer", shortLevel, ChooseEncoding(3, 3), Status::BadDimensions},
        {"3 planes", rgb, ChooseEncoding(3, 3), Status::BadDimensions},
        {"encoding 0", RandomLevel(4, 4, 1), SaveChoice{0, 0, 0}, Status::BadChoice},
        {"encoding 4", RandomLevel(4, 4, 1), SaveChoice{4, 8, 8}, Status::BadChoice},
        {"6 x 4", RandomLevel(6, 4, 1), ChooseEncoding(1, 0), Status::NotPowerOfTwo},
        {"4 x 12", RandomLevel(4, 12, 1), ChooseEncoding(0, 0), Status::NotPowerOfTwo},
    };
    for (const auto& c : cases) {
        const EncodedImage image = EncodeImage(c.level, c.choice);
        EXPECT_EQ(image.status, c.status) << c.name;
        EXPECT_TRUE(image.bytes.empty()) << c.name;
    }
}

TEST(EncodeImage, OneByOneIndexedFileEndsWithItsIndex) {
    const Bytes file = EncodeImage(RandomLevel(1, 1, 9), ChooseEncoding(0, 0)).bytes;
    ASSERT_EQ(file.size(), 1173u);
    // A single colour becomes entry 0, so the one index is 0.
    EXPECT_EQ(file.back(), 0);
    EXPECT_EQ(file[148 + 3], 255);
}

TEST(EncodeImage, PaletteBlockIsZeroUnlessIndexed) {
    for (const int32_t kind : {1, 2, 3}) {
        const Bytes file = EncodeImage(RandomLevel(8, 8, 1), ChooseEncoding(kind, 3)).bytes;
        EXPECT_EQ(Bytes(file.begin() + 148, file.begin() + 1172), Bytes(1024, 0))
            << "kind " << kind;
    }
}

// Level k of the file is the level encoder's payload for level k of the mip chain: the level
// table, the slices and the chain halved level by level agree with the encoders on their own.
TEST(EncodeImage, EveryLevelIsItsEncoderPayloadOfTheMipChain) {
    const LevelImage level0 = RandomLevel(16, 8, 12);
    const Palette palette = MakePalette(level0);
    const std::vector<LevelImage> chain = BuildMipChain(level0);
    const struct {
        const char* name;
        SaveChoice choice;
    } cases[] = {{"indexed, 4-bit alpha", ChooseEncoding(0, 2)},
                 {"indexed without alpha", ChooseEncoding(0, 0)},
                 {"DXT1 without alpha", ChooseEncoding(1, 0)},
                 {"DXT5", ChooseEncoding(2, 0)},
                 {"BGRA", ChooseEncoding(3, 3)}};
    for (const auto& c : cases) {
        const EncodedImage image = EncodeImage(level0, c.choice);
        Bytes block(kPaletteSize, 0);
        if (c.choice.encoding == 1) PackPalette(palette, block.data());
        EXPECT_EQ(Bytes(image.bytes.begin() + kHeaderSize, image.bytes.begin() + kLevel0Offset),
                  block)
            << c.name;

        PaletteMapper mapper(palette);
        for (size_t k = 0; k < chain.size(); ++k) {
            LevelImage level = chain[k];
            Bytes payload(image.header.mipSizes[k]);
            if (c.choice.encoding == 1) {
                EncodePaletteLevel(level, mapper, c.choice.alphaDepth, payload.data());
            } else if (c.choice.encoding == 2) {
                EncodeDxtLevel(level, c.choice.alphaDepth, c.choice.alphaType, payload.data());
            } else {
                EncodeBgraLevel(level, c.choice.alphaDepth, payload.data());
            }
            const auto at = image.bytes.begin() + image.header.mipOffsets[k];
            EXPECT_EQ(Bytes(at, at + long(payload.size())), payload) << c.name << " level " << k;
        }
    }
}

TEST(EncodeImage, UncompressedWithoutEightBitAlphaStoresOpaquePixels) {
    const EncodedImage image = EncodeImage(RandomLevel(8, 4, 2), ChooseEncoding(3, 1));
    EXPECT_EQ(image.header.alphaDepth, 0);
    EXPECT_EQ(image.header.alphaType, 2);
    for (size_t k = 0; k < kMaxLevels && image.header.mipSizes[k] != 0; ++k) {
        for (size_t i = 3; i < image.header.mipSizes[k]; i += 4) {
            ASSERT_EQ(image.bytes[image.header.mipOffsets[k] + i], 255)
                << "level " << k << " byte " << i;
        }
    }
}

TEST(EncodeImage, DxtWithoutAlphaIgnoresTheAlphaPlane) {
    LevelImage transparent = RandomLevel(8, 8, 6);
    LevelImage opaque = transparent;
    for (size_t i = 3; i < transparent.pixels.size(); i += 4) {
        transparent.pixels[i] = 0;
        opaque.pixels[i] = 255;
    }
    EXPECT_EQ(EncodeImage(transparent, ChooseEncoding(1, 0)).bytes,
              EncodeImage(opaque, ChooseEncoding(1, 0)).bytes);
}

// The reader's level-0 decode gives back what the writer stored: the exact pixels for BGRA
// with 8-bit alpha, and for an image of few colours, its colours with alpha quantised to 4 bits.
TEST(EncodeImage, ReaderDecodesLevelZeroBack) {
    const LevelImage raw = RandomLevel(8, 4, 13);

    LevelImage fewColours = RandomLevel(8, 4, 14);
    for (size_t i = 0; i < fewColours.pixels.size(); i += 4) {
        fewColours.pixels[i + 0] = uint8_t((i / 4 % 3) * 100 + 1);
        fewColours.pixels[i + 1] = uint8_t((i / 4 % 5) * 50 + 1);
        fewColours.pixels[i + 2] = 77;
    }
    const struct {
        const char* name;
        const LevelImage* level;
        SaveChoice choice;
    } cases[] = {{"BGRA 8-bit alpha", &raw, ChooseEncoding(3, 3)},
                 {"indexed 4-bit alpha", &fewColours, ChooseEncoding(0, 2)}};
    for (const auto& c : cases) {
        const Bytes file = EncodeImage(*c.level, c.choice).bytes;
        const BLPHeader header = ParseHeader(file.data());
        std::vector<uint8_t> decoded;
        ASSERT_EQ(DecodeLevel0(header, ParsePalette(file.data() + kHeaderSize),
                               file.data() + kLevel0Offset, header.mipSizes[0], decoded),
                  Status::Ok)
            << c.name;
        Bytes expected = c.level->pixels;
        if (c.choice.alphaDepth == 4) {
            for (size_t i = 3; i < expected.size(); i += 4)
                expected[i] = expected[i] / 17 * 17;
        }
        EXPECT_EQ(decoded, expected) << c.name;
    }
}

} // namespace
} // namespace blp
