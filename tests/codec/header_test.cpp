/*
 * Pins down the byte layout of the header and the palette, and the rules for block format, level
 * length and level tables. Layouts are checked against bytes placed by hand and by packing and
 * parsing in turn; Fields makes a header into a tuple so that two can be compared. The length and
 * table rules run against worked cases and, for DXT, against the storage size libsquish reports.
 */
#include "BLP/internal/Layout.h"
#include "BLP/Header.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using blp::BLPHeader;

// A field missing from this tuple would go unnoticed when parsed headers are compared, so a new
// header field belongs here too.
auto Fields(const BLPHeader& h) {
    return std::make_tuple(h.magic, h.type, h.encoding, h.alphaDepth, h.alphaType, h.hasMips,
                           h.width, h.height, h.mipOffsets, h.mipSizes);
}

// Low byte first: 0x04030201 is stored as 01 02 03 04. The caller must keep at + 3 inside the 148
// bytes.
void Put32(std::array<uint8_t, blp::kHeaderSize>& bytes, size_t at, uint32_t value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = (value >> 8) & 0xFF;
    bytes[at + 2] = (value >> 16) & 0xFF;
    bytes[at + 3] = value >> 24;
}

// Every field distinct, every table entry distinct, so a swapped or shifted field shows.
BLPHeader DistinctHeader() {
    BLPHeader header;
    header.magic = {'B', 'L', 'P', '2'};
    header.type = 0x04030201;
    header.encoding = 2;
    header.alphaDepth = 8;
    header.alphaType = 7;
    header.hasMips = 0x5A;
    header.width = 0x11223344;
    header.height = 0x55667788;
    // The two tables differ in their upper halves and step by different amounts. Entry 3, for
    // example, is 0xA0B00306 among the offsets and 0xC0D0090C among the sizes.
    for (uint32_t k = 0; k < blp::kMaxLevels; ++k) {
        header.mipOffsets[k] = 0xA0B00000 + k * 0x0102;
        header.mipSizes[k] = 0xC0D00000 + k * 0x0304;
    }
    return header;
}

TEST(HeaderLayout, FieldsSitAtFixedLittleEndianOffsets) {
    const BLPHeader header = DistinctHeader();
    std::array<uint8_t, blp::kHeaderSize> expected{};
    expected[0] = 'B';
    expected[1] = 'L';
    expected[2] = 'P';
    expected[3] = '2';
    Put32(expected, 4, header.type);
    expected[8] = header.encoding;
    expected[9] = header.alphaDepth;
    expected[10] = header.alphaType;
    expected[11] = header.hasMips;
    Put32(expected, 12, header.width);
    Put32(expected, 16, header.height);
    // The 16 offsets take bytes 20 to 83 and the 16 sizes 84 to 147, which ends the 148-byte
    // header.
    for (size_t k = 0; k < blp::kMaxLevels; ++k) {
        Put32(expected, 20 + 4 * k, header.mipOffsets[k]);
        Put32(expected, 84 + 4 * k, header.mipSizes[k]);
    }

    std::array<uint8_t, blp::kHeaderSize> packed{};
    blp::PackHeader(header, packed.data());
    EXPECT_EQ(packed, expected);
    // Parses the hand-placed bytes, not the packed ones, so the same mistake in both functions
    // cannot cancel out.
    EXPECT_EQ(Fields(blp::ParseHeader(expected.data())), Fields(header));
}

TEST(HeaderLayout, ParseThenPackReproducesArbitraryBytes) {
    std::array<uint8_t, blp::kHeaderSize> bytes{};
    // 37 is odd, so the 148 values all differ modulo 256 and a moved byte shows. They do not start
    // with a BLP magic: parsing must carry odd values through, and packing must write each byte
    // back.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    std::array<uint8_t, blp::kHeaderSize> repacked{};
    blp::PackHeader(blp::ParseHeader(bytes.data()), repacked.data());
    EXPECT_EQ(repacked, bytes);
}

// The match is case-sensitive, and the rows spoil each of the four bytes in turn. BLP1 and BLP3
// give 0 as well, not their own numbers.
TEST(HeaderLayout, VersionNeedsEveryMagicByte) {
    const struct {
        std::string magic;
        int32_t version;
    } cases[] = {
        {"BLP2", 2}, {"blp2", 0}, {"bLP2", 0}, {"BlP2", 0}, {"BLp2", 0},
        {"BLP1", 0}, {"BLP3", 0}, {"BLP ", 0}, {"XLP2", 0}, {"2PLB", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magic);
        EXPECT_EQ(blp::GetBLPVersion(reinterpret_cast<const uint8_t*>(c.magic.data())), c.version);
    }
}

TEST(PaletteLayout, EntryBytesAreBlueGreenRedAlpha) {
    std::array<uint8_t, blp::kPaletteSize> bytes{};
    // Entry 9 starts at byte 36. The bytes around it stay zero, so the checks on entries 8 and 10
    // can catch a shifted read.
    bytes[4 * 9] = 0x10;
    bytes[4 * 9 + 1] = 0x20;
    bytes[4 * 9 + 2] = 0x30;
    bytes[4 * 9 + 3] = 0xFF;
    const blp::Palette palette = blp::ParsePalette(bytes.data());
    EXPECT_EQ(palette[9].red, 0x30);
    EXPECT_EQ(palette[9].green, 0x20);
    EXPECT_EQ(palette[9].blue, 0x10);
    EXPECT_EQ(palette[9].alpha, 0xFF);
    EXPECT_EQ(palette[8].red, 0);
    EXPECT_EQ(palette[10].blue, 0);
}

TEST(PaletteLayout, PackWritesEntryIAtFourI) {
    // Each channel follows its own formula and runs through the 256 byte values once. Entry 1, for
    // instance, holds 1, 254, 91 and 7, so swapped channels show.
    blp::Palette palette;
    for (size_t i = 0; i < blp::kPaletteEntries; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                      static_cast<uint8_t>(i ^ 0x5A), static_cast<uint8_t>(i * 7)};
    std::array<uint8_t, blp::kPaletteSize> bytes{};
    blp::PackPalette(palette, bytes.data());
    for (size_t i = 0; i < blp::kPaletteEntries; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bytes[4 * i], palette[i].blue);
        EXPECT_EQ(bytes[4 * i + 1], palette[i].green);
        EXPECT_EQ(bytes[4 * i + 2], palette[i].red);
        EXPECT_EQ(bytes[4 * i + 3], palette[i].alpha);
    }
    const blp::Palette parsed = blp::ParsePalette(bytes.data());
    for (size_t i = 0; i < blp::kPaletteEntries; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::tie(parsed[i].blue, parsed[i].green, parsed[i].red, parsed[i].alpha),
                  std::tie(palette[i].blue, palette[i].green, palette[i].red, palette[i].alpha));
    }
}

// 136 and 200 both have the bit of value 8 set, so the depth must be compared whole, not tested by
// that bit.
TEST(DxtFormat, FollowsAlphaDepthAndOnlyThenAlphaType) {
    using Dxt = blp::DxtFormat;
    const struct {
        uint8_t alphaDepth, alphaType;
        blp::DxtFormat format;
    } cases[] = {
        {0, 0, Dxt::Dxt1},   {0, 7, Dxt::Dxt1}, {1, 0, Dxt::Dxt1}, {1, 7, Dxt::Dxt1},
        {4, 1, Dxt::Dxt3},   {4, 7, Dxt::Dxt3}, {8, 7, Dxt::Dxt5}, {8, 1, Dxt::Dxt3},
        {8, 8, Dxt::Dxt3},   {8, 0, Dxt::Dxt3}, {2, 0, Dxt::None}, {200, 7, Dxt::None},
        {136, 7, Dxt::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "alphaDepth " << int(c.alphaDepth) << " alphaType " << int(c.alphaType));
        EXPECT_EQ(blp::DxtFormatFor(c.alphaDepth, c.alphaType), c.format);
    }
}

TEST(LevelLength, FollowsTheEncodingRules) {
    // 5 x 9 DXT1 rounds up to 2 x 3 blocks of 8 bytes, 48 in all. Alpha planes round down instead:
    // 3 x 1 at 4 bits has 3 indices and 1 alpha byte. An unknown palette depth still counts its
    // indices, while an unknown DXT depth or encoding gives 0. 65536 x 65536 BGRA needs 2^34
    // bytes, so the product must be formed in 64 bits.
    const struct {
        const char* name;
        uint8_t encoding, alphaDepth, alphaType;
        uint32_t w, h;
        uint64_t length;
    } cases[] = {
        {"1x1 palette, no alpha", 1, 0, 8, 1, 1, 1},
        {"4x2 palette, 1-bit alpha", 1, 1, 8, 4, 2, 9},
        {"2x2 palette, 1-bit plane rounds to nothing", 1, 1, 8, 2, 2, 4},
        {"4x2 palette, 4-bit alpha", 1, 4, 8, 4, 2, 12},
        {"3x1 palette, 4-bit plane rounds down", 1, 4, 8, 3, 1, 4},
        {"4x2 palette, 8-bit alpha", 1, 8, 8, 4, 2, 16},
        {"palette, unknown depth has no plane", 1, 2, 8, 4, 2, 8},
        {"2x2 DXT1", 2, 0, 0, 2, 2, 8},
        {"2x2 DXT1 with 1-bit alpha", 2, 1, 0, 2, 2, 8},
        {"2x2 DXT3", 2, 4, 1, 2, 2, 16},
        {"2x2 DXT5", 2, 8, 7, 2, 2, 16},
        {"5x9 DXT1 takes partial blocks", 2, 0, 0, 5, 9, 2 * 3 * 8},
        {"DXT without a format", 2, 2, 0, 4, 4, 0},
        {"4x4 BGRA", 3, 8, 8, 4, 4, 64},
        {"65536x65536 BGRA exceeds 32 bits", 3, 0, 2, 65536, 65536, uint64_t{1} << 34},
        {"unknown encoding", 4, 0, 0, 4, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blp::LevelLength(c.encoding, c.alphaDepth, c.alphaType, c.w, c.h), c.length);
    }
}

TEST(LevelLength, DxtMatchesSquishStorageRequirements) {
    const struct {
        uint8_t alphaDepth, alphaType;
        int flags;
    } formats[] = {{0, 0, squish::kDxt1},
                   {1, 0, squish::kDxt1},
                   {4, 1, squish::kDxt3},
                   {8, 1, squish::kDxt3},
                   {8, 7, squish::kDxt5}};
    for (const auto& format : formats) {
        const int flags = format.flags;
        // Sides 1 to 9 cover each remainder modulo 4 as well as the step from two blocks to three.
        for (uint32_t w = 1; w <= 9; ++w) {
            for (uint32_t h = 1; h <= 9; ++h) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " flags " << flags);
                EXPECT_EQ(blp::LevelLength(2, format.alphaDepth, format.alphaType, w, h),
                          static_cast<uint64_t>(squish::GetStorageRequirements(
                              static_cast<int>(w), static_cast<int>(h), flags)));
            }
        }
    }
}

TEST(LevelTables, LevelsLieBackToBackFrom1172) {
    const struct {
        const char* name;
        std::vector<uint32_t> sizes;
        std::vector<uint32_t> offsets;
    } cases[] = {
        {"1x1 palette", {1}, {1172}},
        {"4x4 DXT1", {8, 8, 8}, {1172, 1180, 1188}},
        {"4x2 then 2x1 with 1-bit alpha", {9, 2}, {1172, 1181}},
        {"no levels", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BLPHeader header;
        // Filled with junk first, so entries past the last level have to be set to 0 and not just
        // left alone. With no levels both tables must be cleared completely.
        header.mipOffsets.fill(0xFFFFFFFF);
        header.mipSizes.fill(0xFFFFFFFF);
        blp::FillLevelTables(header, c.sizes.data(), c.sizes.size());
        std::array<uint32_t, blp::kMaxLevels> offsets{};
        std::array<uint32_t, blp::kMaxLevels> sizes{};
        std::copy(c.offsets.begin(), c.offsets.end(), offsets.begin());
        std::copy(c.sizes.begin(), c.sizes.end(), sizes.begin());
        EXPECT_EQ(header.mipOffsets, offsets);
        EXPECT_EQ(header.mipSizes, sizes);
    }
}

// 18 sizes go in and the last two are dropped. Level 15 is the last one kept, at 1172 + 60 = 1232.
TEST(LevelTables, KeepsOnlyTheLevelsThatFit) {
    const std::vector<uint32_t> sizes(blp::kMaxLevels + 2, 4);
    BLPHeader header;
    blp::FillLevelTables(header, sizes.data(), sizes.size());
    for (size_t k = 0; k < blp::kMaxLevels; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(header.mipOffsets[k], 1172 + 4 * k);
        EXPECT_EQ(header.mipSizes[k], 4u);
    }
}

} // namespace
