/*
 * Checks whole BLP2 files, from the choice made in a save dialog down to the bytes of the levels.
 * DialogRequest turns a kind and a setting into a SaveRequest, RandomLevel supplies repeatable
 * RGBA pixels, and EncodeImage halves them into a mip chain, while EncodeLevels takes a chain as
 * given. The tests read the file back through its header and level tables, or rebuild it from the
 * palette and level encoders, and compare. Malformed input must come back as a status without
 * bytes.
 */
#include "BLP/internal/Layout.h"
#include "BLP/internal/Decode.h"
#include "BLP/Encode.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/MipChain.h"
#include "BLP/internal/Palette.h"

#include "DialogRequest.h"
#include "RandomLevel.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace blp {
namespace {

using Bytes = std::vector<uint8_t>;

using blptest::Blp2Request;
using blptest::DialogRequest;
using blptest::RandomLevel;

// The setting picks the alpha depth for kinds 0 and 1, has no effect for kind 2, and for kind 3
// matters only at 3. Setting 2 therefore means 4-bit alpha in row {0, 2} but depth 0 in row {3,
// 2}.
TEST(RequestFor, FollowsTheSaveChoiceTable) {
    const struct {
        int32_t kind;
        int32_t setting;
        Encoding encoding;
        uint8_t alphaDepth, alphaType;
    } cases[] = {
        {0, 0, Encoding::Palette, 0, 8}, {0, 1, Encoding::Palette, 1, 8},
        {0, 2, Encoding::Palette, 4, 8}, {0, 3, Encoding::Palette, 8, 8},
        {1, 0, Encoding::Dxt, 0, 0},     {1, 1, Encoding::Dxt, 1, 0},
        {1, 2, Encoding::Dxt, 4, 1},     {1, 3, Encoding::Dxt, 8, 1},
        {2, 0, Encoding::Dxt, 8, 7},     {2, 1, Encoding::Dxt, 8, 7},
        {2, 2, Encoding::Dxt, 8, 7},     {2, 3, Encoding::Dxt, 8, 7},
        {3, 0, Encoding::Bgra, 0, 2},    {3, 1, Encoding::Bgra, 0, 2},
        {3, 2, Encoding::Bgra, 0, 2},    {3, 3, Encoding::Bgra, 8, 8},
    };
    for (const auto& c : cases) {
        const SaveRequest request = DialogRequest(c.kind, c.setting);
        EXPECT_EQ(request.version, Version::Blp2) << c.kind << "/" << c.setting;
        EXPECT_EQ(request.encoding, c.encoding) << c.kind << "/" << c.setting;
        EXPECT_EQ(request.alphaDepth, c.alphaDepth) << c.kind << "/" << c.setting;
        EXPECT_EQ(request.alphaType, c.alphaType) << c.kind << "/" << c.setting;
    }
    // A kind outside the list, or a depth no plane has.
    for (const SaveRequest& outside :
         {RequestFor(Compression(4), 0), RequestFor(Compression::Indexed, 2),
          RequestFor(Compression::Dxt5, 3)}) {
        // RequestFor takes the depth itself, not the setting: Indexed with 2 asks for a 2-bit
        // plane, while DialogRequest(0, 2) asks for 4 bits. It hands such a choice on, and
        // EncodeImage is what refuses it.
        EXPECT_EQ(EncodeImage(RandomLevel(4, 4, 1), outside).status, Status::BadChoice);
    }
}

// The sizes are worked by hand. 8 x 2 with 4-bit alpha has 16 indices and 8 alpha bytes, then 4 +
// 2, 2 + 1 and 1 + 0, since a lone pixel fills no alpha byte: 24, 6, 3, 1. DXT levels stop
// shrinking at one block, 8 bytes for DXT1 and 16 for DXT5.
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
        const SaveRequest request = DialogRequest(c.kind, c.setting);
        const EncodedImage image = EncodeImage(RandomLevel(c.width, c.height, 4), request);
        const Bytes& file = image.bytes;

        ASSERT_GE(file.size(), kLevel0Offset) << c.name;
        const BLPHeader header = ParseHeader(file.data());
        EXPECT_EQ(std::string(header.magic.begin(), header.magic.end()), "BLP2") << c.name;
        EXPECT_EQ(header.type, 1u) << c.name;
        EXPECT_EQ(header.hasMips, 1) << c.name;
        EXPECT_EQ(header.encoding, Blp2EncodingOf(request.encoding)) << c.name;
        EXPECT_EQ(header.alphaDepth, request.alphaDepth) << c.name;
        EXPECT_EQ(header.alphaType, request.alphaType) << c.name;
        EXPECT_EQ(header.width, uint32_t(c.width)) << c.name;
        EXPECT_EQ(header.height, uint32_t(c.height)) << c.name;

        // Offsets count from the start of the file. Entries past the last level must be 0 in both
        // tables, and offset stops growing there, so it ends as the expected file size: for 4 x 4
        // DXT1, 1172 + 3 * 8 = 1196.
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

// A refusal must leave bytes empty, so that a caller has no partial file to write out. The two
// NotPowerOfTwo cases put the bad side once in the width and once in the height.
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
        SaveRequest request;
        Status status;
    } cases[] = {
        {"zero width", empty, DialogRequest(0, 0), Status::BadDimensions},
        {"short pixel buffer", shortLevel, DialogRequest(3, 3), Status::BadDimensions},
        {"3 planes", rgb, DialogRequest(3, 3), Status::BadDimensions},
        {"JPEG in BLP2", RandomLevel(4, 4, 1), Blp2Request(Encoding::Jpeg, 0, 0),
         Status::BadChoice},
        {"encoding outside the list", RandomLevel(4, 4, 1), Blp2Request(Encoding(4), 8, 8),
         Status::BadChoice},
        {"6 x 4", RandomLevel(6, 4, 1), DialogRequest(1, 0), Status::NotPowerOfTwo},
        {"4 x 12", RandomLevel(4, 12, 1), DialogRequest(0, 0), Status::NotPowerOfTwo},
    };
    for (const auto& c : cases) {
        const EncodedImage image = EncodeImage(c.level, c.request);
        EXPECT_EQ(image.status, c.status) << c.name;
        EXPECT_TRUE(image.bytes.empty()) << c.name;
    }
}

TEST(EncodeImage, OneByOneIndexedFileEndsWithItsIndex) {
    const Bytes file = EncodeImage(RandomLevel(1, 1, 9), DialogRequest(0, 0)).bytes;
    ASSERT_EQ(file.size(), 1173u);
    // A single colour becomes entry 0, so the one index is 0.
    EXPECT_EQ(file.back(), 0);
    // Entry 0 starts right after the 148-byte header, and its fourth byte is alpha. It must be 255
    // although the request stores no alpha.
    EXPECT_EQ(file[148 + 3], 255);
}

// The 1024 palette bytes stay in the file for the other encodings too, so level 0 begins at 1172
// whichever encoding is used.
TEST(EncodeImage, PaletteBlockIsZeroUnlessIndexed) {
    for (const int32_t kind : {1, 2, 3}) {
        const Bytes file = EncodeImage(RandomLevel(8, 8, 1), DialogRequest(kind, 3)).bytes;
        EXPECT_EQ(Bytes(file.begin() + 148, file.begin() + 1172), Bytes(1024, 0))
            << "kind " << kind;
    }
}

// Level k of the file is the level encoder's payload for level k of the mip chain: the level
// table, the slices and the chain halved level by level agree with the encoders on their own.
TEST(EncodeImage, EveryLevelIsItsEncoderPayloadOfTheMipChain) {
    // 16 x 8 halves to 5 levels. The palette is made from level 0 alone, so the smaller levels are
    // mapped onto entries chosen without them.
    const LevelImage level0 = RandomLevel(16, 8, 12);
    const Palette palette = MakePalette(level0);
    const std::vector<LevelImage> chain = BuildMipChain(level0);
    const struct {
        const char* name;
        SaveRequest request;
    } cases[] = {{"indexed, 4-bit alpha", DialogRequest(0, 2)},
                 {"indexed without alpha", DialogRequest(0, 0)},
                 {"DXT1 without alpha", DialogRequest(1, 0)},
                 {"DXT5", DialogRequest(2, 0)},
                 {"BGRA", DialogRequest(3, 3)}};
    for (const auto& c : cases) {
        const EncodedImage image = EncodeImage(level0, c.request);
        Bytes block(kPaletteSize, 0);
        if (c.request.encoding == Encoding::Palette) PackPalette(palette, block.data());
        EXPECT_EQ(Bytes(image.bytes.begin() + kHeaderSize, image.bytes.begin() + kLevel0Offset),
                  block)
            << c.name;

        PaletteMapper mapper(palette);
        for (size_t k = 0; k < chain.size(); ++k) {
            // A copy, because EncodeDxtLevel overwrites the alpha of its level at depth 0. Run on
            // the chain itself, the DXT1 case would leave it opaque, and the DXT5 and BGRA cases
            // after it would expect the wrong alpha.
            LevelImage level = chain[k];
            Bytes payload(image.header.mipSizes[k]);
            if (c.request.encoding == Encoding::Palette) {
                EncodePaletteLevel(level, mapper, c.request.alphaDepth, payload.data());
            } else if (c.request.encoding == Encoding::Dxt) {
                EncodeDxtLevel(level, c.request.alphaDepth, c.request.alphaType, payload.data());
            } else {
                EncodeBgraLevel(level, c.request.alphaDepth, payload.data());
            }
            const auto at = image.bytes.begin() + image.header.mipOffsets[k];
            EXPECT_EQ(Bytes(at, at + long(payload.size())), payload) << c.name << " level " << k;
        }
    }
}

// Setting 1 under kind 3 yields depth 0, yet a pixel still takes 4 bytes, so the fourth has to
// hold something: 255, not the source alpha.
TEST(EncodeImage, UncompressedWithoutEightBitAlphaStoresOpaquePixels) {
    const EncodedImage image = EncodeImage(RandomLevel(8, 4, 2), DialogRequest(3, 1));
    EXPECT_EQ(image.header.alphaDepth, 0);
    EXPECT_EQ(image.header.alphaType, 2);
    for (size_t k = 0; k < kMaxLevels && image.header.mipSizes[k] != 0; ++k) {
        for (size_t i = 3; i < image.header.mipSizes[k]; i += 4) {
            ASSERT_EQ(image.bytes[image.header.mipOffsets[k] + i], 255)
                << "level " << k << " byte " << i;
        }
    }
}

// The two inputs share their colours and differ in each alpha byte. Comparing whole files covers
// the smaller levels too, so alpha must not influence the colours when the chain is halved either.
TEST(EncodeImage, DxtWithoutAlphaIgnoresTheAlphaPlane) {
    LevelImage transparent = RandomLevel(8, 8, 6);
    LevelImage opaque = transparent;
    for (size_t i = 3; i < transparent.pixels.size(); i += 4) {
        transparent.pixels[i] = 0;
        opaque.pixels[i] = 255;
    }
    EXPECT_EQ(EncodeImage(transparent, DialogRequest(1, 0)).bytes,
              EncodeImage(opaque, DialogRequest(1, 0)).bytes);
}

// The reader's level-0 decode gives back what the writer stored: the exact pixels for BGRA
// with 8-bit alpha, and for an image of few colours, its colours with alpha quantised to 4 bits.
TEST(EncodeImage, ReaderDecodesLevelZeroBack) {
    const LevelImage raw = RandomLevel(8, 4, 13);

    LevelImage fewColours = RandomLevel(8, 4, 14);
    // Red takes 3 values (1, 101, 201) and green 5 (1 to 201 in steps of 50), with blue fixed. As
    // 3 and 5 share no factor, the 32 pixels run through 15 colours, few enough for each to have
    // its own palette entry and come back exact.
    for (size_t i = 0; i < fewColours.pixels.size(); i += 4) {
        fewColours.pixels[i + 0] = uint8_t((i / 4 % 3) * 100 + 1);
        fewColours.pixels[i + 1] = uint8_t((i / 4 % 5) * 50 + 1);
        fewColours.pixels[i + 2] = 77;
    }
    const struct {
        const char* name;
        const LevelImage* level;
        SaveRequest request;
    } cases[] = {{"BGRA 8-bit alpha", &raw, DialogRequest(3, 3)},
                 {"indexed 4-bit alpha", &fewColours, DialogRequest(0, 2)}};
    for (const auto& c : cases) {
        const Bytes file = EncodeImage(*c.level, c.request).bytes;
        const BLPHeader header = ParseHeader(file.data());
        std::vector<uint8_t> decoded;
        ASSERT_EQ(DecodeLevel0(header, ParsePalette(file.data() + kHeaderSize),
                               file.data() + kLevel0Offset, header.mipSizes[0], decoded),
                  Status::Ok)
            << c.name;
        Bytes expected = c.level->pixels;
        // The writer keeps alpha / 17 rounded down and the reader multiplies by 17 again: 200
        // becomes 11, then 187. Colour bytes are expected unchanged.
        if (c.request.alphaDepth == 4) {
            for (size_t i = 3; i < expected.size(); i += 4)
                expected[i] = expected[i] / 17 * 17;
        }
        EXPECT_EQ(decoded, expected) << c.name;
    }
}

// Levels given whole (an editor's layers) are written as given: the halved chain gives the file
// EncodeImage writes, and a level of other pixels lands in its slice unchanged.
TEST(EncodeLevels, WritesTheLevelsAsGiven) {
    const LevelImage level0 = RandomLevel(8, 4, 21);
    for (const SaveRequest& request :
         {DialogRequest(0, 1), DialogRequest(1, 0), DialogRequest(2, 3), DialogRequest(3, 3)}) {
        EXPECT_EQ(EncodeLevels(BuildMipChain(level0), request).bytes,
                  EncodeImage(level0, request).bytes);
    }
    std::vector<LevelImage> chain = BuildMipChain(level0);
    // Level 2 of 8 x 4 is 2 x 1, so the replacement has the right sides but pixels unrelated to
    // level 0. If EncodeLevels halved level 0 again, they would be lost.
    chain[2] = RandomLevel(2, 1, 22);
    const EncodedImage image = EncodeLevels(chain, DialogRequest(3, 3));
    ASSERT_EQ(image.status, Status::Ok);
    const auto at = image.bytes.begin() + image.header.mipOffsets[2];
    const Bytes& p = chain[2].pixels;
    EXPECT_EQ(Bytes(at, at + 8), (Bytes{p[2], p[1], p[0], p[3], p[6], p[5], p[4], p[7]}));
}

// The good chain is 8 x 4, 4 x 2, 2 x 1, 1 x 1. The request is DXT1 without alpha, and a level
// that lacks the alpha plane is refused all the same.
TEST(EncodeLevels, RefusesLevelsThatAreNotTheChain) {
    const std::vector<LevelImage> chain = BuildMipChain(RandomLevel(8, 4, 23));
    auto with = [&chain](size_t k, LevelImage level) {
        std::vector<LevelImage> changed = chain;
        changed[k] = std::move(level);
        return changed;
    };
    std::vector<LevelImage> longer = chain;
    longer.push_back(chain.back());
    LevelImage rgb = chain[1];
    rgb.planes = 3;
    // With a 6 x 4 level 0 the later levels do not fit either, yet the status must be
    // NotPowerOfTwo: the sides of level 0 are judged before the chain is compared with them. An
    // empty list likewise reports BadDimensions, not a mismatch.
    const struct {
        const char* name;
        std::vector<LevelImage> levels;
        Status status;
        const char* reason;
    } cases[] = {
        {"one level short", std::vector<LevelImage>(chain.begin(), chain.end() - 1),
         Status::ChainMismatch, "3 levels given; 8 x 4 halves to 1 x 1 in 4"},
        {"one level more", longer, Status::ChainMismatch,
         "5 levels given; 8 x 4 halves to 1 x 1 in 4"},
        {"a level of other sides", with(2, RandomLevel(1, 2, 1)), Status::ChainMismatch,
         "level 2 is 1 x 2; halving 8 x 4 gives 2 x 1 there"},
        {"a level without alpha", with(1, rgb), Status::ChainMismatch,
         "level 1 does not hold 4 x 2 RGBA pixels"},
        {"level 0 not a power of two", with(0, RandomLevel(6, 4, 1)), Status::NotPowerOfTwo,
         "power of two! (6 x 4)"},
        {"nothing given", {}, Status::BadDimensions, "no decodable size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EncodedImage image = EncodeLevels(c.levels, DialogRequest(1, 0));
        EXPECT_EQ(image.status, c.status);
        // Just a part of the reason is compared, so the wording around it may change, but the
        // level number and sizes in it may not.
        EXPECT_NE(image.reason.find(c.reason), std::string::npos) << image.reason;
        EXPECT_TRUE(image.bytes.empty());
    }
}

} // namespace
} // namespace blp
