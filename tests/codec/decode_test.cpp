#include "BLP/internal/Layout.h"
#include "BLP/internal/Decode.h"
#include "BLP/internal/Locate.h"
#include "BlpBuilder.h"
#include "DxtBlocks.h"
#include "Samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

using blp::BLPHeader;
using blp::Status;
using blptest::MakeHeader;
using Bytes = std::vector<uint8_t>;

// Level 0 where the reader finds it in a file of at least 148 bytes, cut to the bytes present.
struct Level0View {
    BLPHeader header;
    blp::Palette palette{};
    const uint8_t* level = nullptr;
    size_t levelSize = 0; // the bytes present, at most mipSizes[0]
};

Level0View OpenLevel0(const Bytes& file) {
    Level0View view;
    view.header = blp::ParseHeader(file.data());
    const blp::LevelLocation at = blp::LocateLevel0(view.header, file.size());
    if (at.offset >= blp::kLevel0Offset && file.size() >= blp::kLevel0Offset)
        view.palette = blp::ParsePalette(file.data() + blp::kHeaderSize);
    if (at.offset < file.size()) {
        view.level = file.data() + at.offset;
        view.levelSize = std::min<size_t>(file.size() - at.offset, at.length);
    }
    return view;
}

// The view points into the file's bytes, which must outlive it.
Level0View OpenLevel0(Bytes&& file) = delete;

uint64_t Needed(const BLPHeader& h) {
    return blp::LevelLength(h.encoding, h.alphaDepth, h.alphaType, h.width, h.height);
}

Status Decode(const Level0View& view, Bytes& out) {
    return blp::DecodeLevel0(view.header, view.palette, view.level, view.levelSize, out);
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Palette fixture: every entry distinct, its alpha byte a value no decoded pixel may show.
blp::PaletteEntry FixtureEntry(uint8_t i) {
    return {static_cast<uint8_t>(3 * i + 1), static_cast<uint8_t>(5 * i + 2),
            static_cast<uint8_t>(7 * i + 3), 0x42};
}

blp::Palette FixturePalette() {
    blp::Palette palette;
    for (size_t i = 0; i < blp::kPaletteEntries; ++i)
        palette[i] = FixtureEntry(static_cast<uint8_t>(i));
    return palette;
}

// The index bytes of a 4x2 palette level; 255 and 200 catch a signed index.
const Bytes kIndices = {3, 0, 255, 1, 6, 2, 200, 4};

// The colours of kIndices, with `alpha` as a fourth plane unless it is empty.
Bytes PaletteImage(const Bytes& alpha) {
    Bytes image;
    for (size_t i = 0; i < kIndices.size(); ++i) {
        const blp::PaletteEntry entry = FixtureEntry(kIndices[i]);
        image.insert(image.end(), {entry.red, entry.green, entry.blue});
        if (!alpha.empty()) image.push_back(alpha[i]);
    }
    return image;
}

// DXT colour block in 4-colour mode: colour0 red (0xF800) above colour1 blue (0x001F).
const blptest::DxtIndices kColourBlockIndices = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
const Bytes kColourBlock = blptest::DxtColourBlock(0xF800, 0x001F, kColourBlockIndices);
// Red, blue, and the two thirds between them (exact in 8 bits).
const uint8_t kFourColours[4][3] = {{255, 0, 0}, {0, 0, 255}, {170, 0, 85}, {85, 0, 170}};

// DXT1 in 3-colour mode (colour0 blue not above colour1 red): index 3 is transparent black.
const blptest::DxtIndices kTransparentIndices = {0, 1, 3, 0, 3, 3, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
const Bytes kTransparentBlock = blptest::DxtColourBlock(0x001F, 0xF800, kTransparentIndices);
const uint8_t kThreeColours[4][3] = {{0, 0, 255}, {255, 0, 0}, {127, 0, 127}, {0, 0, 0}};
const Bytes kTransparentAlpha = {255, 255, 0,   255, 0,   0,   255, 255,
                                 255, 255, 255, 255, 255, 255, 255, 255};

// Eight alpha bytes that read differently as DXT3 and as DXT5. As DXT3's 4-bit values, pixel 1
// is 4 (alpha 68), pixel 3 is 8 (136) and the rest 0; as DXT5, endpoints 64 and 128 with every
// index 0 give 64 everywhere.
const Bytes kAlphaBlock = blptest::Dxt5AlphaBlock(64, 128, {});
const Bytes kDxt3Alpha = {0, 68, 0, 136, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kDxt5Alpha(16, 64);

Bytes BlockImage(const blptest::DxtIndices& indices, const uint8_t (&colours)[4][3],
                 const Bytes& alpha) {
    Bytes image;
    for (size_t i = 0; i < 16; ++i) {
        const uint8_t* colour = colours[indices[i]];
        image.insert(image.end(), colour, colour + 3);
        if (!alpha.empty()) image.push_back(alpha[i]);
    }
    return image;
}

// Four BGRA pixels of a 2x2 level.
const Bytes kBgra = {10, 20, 30, 40, 11, 21, 31, 0, 12, 22, 32, 255, 13, 23, 33, 128};
const Bytes kBgraAsRgb = {30, 20, 10, 31, 21, 11, 32, 22, 12, 33, 23, 13};
const Bytes kBgraAsRgba = {30, 20, 10, 40, 31, 21, 11, 0, 32, 22, 12, 255, 33, 23, 13, 128};

struct DecodeCase {
    const char* name;
    uint8_t encoding, alphaDepth, alphaType;
    uint32_t width, height;
    Bytes level;
    int planes;
    Bytes expected;
};

std::vector<DecodeCase> DecodeCases() {
    const Bytes oneBit = {0x35}; // pixels 0, 2, 4, 5 set
    const Bytes fourBit = {0x1F, 0x80, 0x3C, 0xE2};
    const Bytes eightBit = {9, 0, 255, 128, 1, 77, 200, 13};
    const Bytes dxt35 = Concat(kAlphaBlock, kColourBlock);
    return {
        {"palette, no alpha", 1, 0, 8, 4, 2, kIndices, 3, PaletteImage({})},
        {"palette, 1-bit alpha", 1, 1, 8, 4, 2, Concat(kIndices, oneBit), 4,
         PaletteImage({255, 0, 255, 0, 255, 255, 0, 0})},
        {"palette, 4-bit alpha", 1, 4, 8, 4, 2, Concat(kIndices, fourBit), 4,
         PaletteImage({255, 17, 0, 136, 204, 51, 34, 238})},
        {"palette, 8-bit alpha", 1, 8, 8, 4, 2, Concat(kIndices, eightBit), 4,
         PaletteImage(eightBit)},
        {"palette, alphaDepth 2: alpha stays 0", 1, 2, 8, 4, 2, kIndices, 4,
         PaletteImage(Bytes(8, 0))},
        {"palette, alphaDepth 200 is negative: no alpha", 1, 200, 8, 4, 2, kIndices, 3,
         PaletteImage({})},
        {"DXT1 without alpha", 2, 0, 0, 4, 4, kColourBlock, 3,
         BlockImage(kColourBlockIndices, kFourColours, {})},
        {"DXT1 without alpha ignores alphaType 7", 2, 0, 7, 4, 4, kColourBlock, 3,
         BlockImage(kColourBlockIndices, kFourColours, {})},
        {"DXT1 with 1-bit alpha", 2, 1, 0, 4, 4, kTransparentBlock, 4,
         BlockImage(kTransparentIndices, kThreeColours, kTransparentAlpha)},
        {"DXT3 from alphaDepth 4", 2, 4, 0, 4, 4, dxt35, 4,
         BlockImage(kColourBlockIndices, kFourColours, kDxt3Alpha)},
        {"DXT5 from alphaDepth 8, alphaType 7", 2, 8, 7, 4, 4, dxt35, 4,
         BlockImage(kColourBlockIndices, kFourColours, kDxt5Alpha)},
        {"DXT3 from alphaDepth 8, alphaType 1", 2, 8, 1, 4, 4, dxt35, 4,
         BlockImage(kColourBlockIndices, kFourColours, kDxt3Alpha)},
        {"DXT, alphaDepth 2: nothing decoded", 2, 2, 0, 4, 4, dxt35, 4, Bytes(16 * 4, 0)},
        {"DXT, alphaDepth 200: nothing decoded", 2, 200, 7, 4, 4, dxt35, 3, Bytes(16 * 3, 0)},
        {"BGRA without alpha", 3, 0, 2, 2, 2, kBgra, 3, kBgraAsRgb},
        {"BGRA with 8-bit alpha", 3, 8, 8, 2, 2, kBgra, 4, kBgraAsRgba},
        {"BGRA with alphaDepth 1 keeps its fourth byte", 3, 1, 8, 2, 2, kBgra, 4, kBgraAsRgba},
        {"BGRA with alphaDepth 136 is negative: colours only", 3, 136, 8, 2, 2, kBgra, 3,
         kBgraAsRgb},
        {"encoding 4: nothing decoded", 4, 0, 0, 2, 2, kBgra, 3, Bytes(4 * 3, 0)},
        {"encoding 0 with alpha: nothing decoded", 0, 8, 8, 2, 2, Bytes(), 4, Bytes(4 * 4, 0)},
    };
}

TEST(DecodeLevel0, EveryEncodingAndAlphaCombination) {
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        blptest::BlpFile file;
        file.header = MakeHeader(c.encoding, c.alphaDepth, c.alphaType, c.width, c.height);
        file.palette = FixturePalette();
        file.levels = {c.level};
        const Bytes bytes = blptest::BuildBlp(file);
        const Level0View view = OpenLevel0(bytes);
        EXPECT_EQ(blp::DecodedPlanes(view.header), c.planes);
        Bytes out(100, 0xEE); // whatever was there must go
        EXPECT_EQ(Decode(view, out), Status::Ok);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(DecodeLevel0, AlphaPlaneBitAndNibbleOrder) {
    const struct {
        const char* name;
        uint8_t alphaDepth;
        uint32_t width, height;
        Bytes plane;
        Bytes alpha;
    } cases[] = {
        {"1-bit: byte j holds pixels 8j to 8j + 7, bit 0 first", 1, 8, 2, Bytes{0x01, 0x80},
         Bytes{255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}},
        {"1-bit: a 2x2 level has no whole byte, all alpha 0", 1, 2, 2, Bytes{}, Bytes{0, 0, 0, 0}},
        {"1-bit: the ninth pixel has no bit", 1, 9, 1, Bytes{0xFF},
         Bytes{255, 255, 255, 255, 255, 255, 255, 255, 0}},
        {"4-bit: low nibble first, v reads as 17v", 4, 2, 1, Bytes{0x0F}, Bytes{255, 0}},
        {"4-bit: an odd last pixel has no nibble", 4, 3, 1, Bytes{0xB5}, Bytes{85, 187, 0}},
        {"8-bit: stored unchanged", 8, 3, 1, Bytes{0, 127, 255}, Bytes{0, 127, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BLPHeader header = MakeHeader(1, c.alphaDepth, 8, c.width, c.height);
        const Bytes level = Concat(Bytes(c.width * c.height, 0), c.plane);
        Bytes out(64, 0xEE); // a reused buffer: pixels without alpha bits must still read 0
        ASSERT_EQ(blp::DecodeLevel0(header, FixturePalette(), level.data(), level.size(), out),
                  Status::Ok);
        Bytes alpha;
        for (size_t i = 3; i < out.size(); i += 4)
            alpha.push_back(out[i]);
        EXPECT_EQ(alpha, c.alpha);
    }
}

TEST(DecodeLevel0, NeedsExactlyTheLevelLength) {
    const struct {
        const char* name;
        BLPHeader header;
        uint64_t needed;
    } cases[] = {
        {"4x2 palette, no alpha", MakeHeader(1, 0, 8, 4, 2), 8},
        {"4x2 palette, 1-bit", MakeHeader(1, 1, 8, 4, 2), 9},
        {"2x2 palette, 1-bit plane is empty", MakeHeader(1, 1, 8, 2, 2), 4},
        {"4x2 palette, 4-bit", MakeHeader(1, 4, 8, 4, 2), 12},
        {"4x2 palette, 8-bit", MakeHeader(1, 8, 8, 4, 2), 16},
        {"4x2 palette, alphaDepth 2 has no plane", MakeHeader(1, 2, 8, 4, 2), 8},
        {"4x2 palette, alphaDepth 200 has no plane", MakeHeader(1, 200, 8, 4, 2), 8},
        {"5x5 DXT1", MakeHeader(2, 0, 0, 5, 5), 32},
        {"5x5 DXT1 with 1-bit alpha", MakeHeader(2, 1, 0, 5, 5), 32},
        {"5x5 DXT3", MakeHeader(2, 4, 0, 5, 5), 64},
        {"5x5 DXT5", MakeHeader(2, 8, 7, 5, 5), 64},
        {"5x5 DXT3 from alphaType 1", MakeHeader(2, 8, 1, 5, 5), 64},
        {"DXT with alphaDepth 2 decodes nothing", MakeHeader(2, 2, 0, 5, 5), 0},
        {"3x3 BGRA", MakeHeader(3, 0, 2, 3, 3), 36},
        {"3x3 BGRA, alphaDepth 136", MakeHeader(3, 136, 8, 3, 3), 36},
        {"encoding 4 decodes nothing", MakeHeader(4, 0, 0, 3, 3), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Needed(c.header), c.needed);
        const Bytes level(c.needed, 0x11);
        Bytes out;
        EXPECT_EQ(blp::CheckLevel0(c.header, level.size()), Status::Ok);
        EXPECT_EQ(blp::DecodeLevel0(c.header, FixturePalette(), level.data(), level.size(), out),
                  Status::Ok);
        if (c.needed == 0) continue;

        // One byte less is refused, and the output is left as it was.
        const Bytes shorter(level.begin(), level.end() - 1);
        Bytes untouched = {7, 7, 7};
        EXPECT_EQ(blp::CheckLevel0(c.header, shorter.size()), Status::LevelTooShort);
        EXPECT_EQ(blp::DecodeLevel0(c.header, FixturePalette(), shorter.data(), shorter.size(),
                                    untouched),
                  Status::LevelTooShort);
        EXPECT_EQ(untouched, Bytes({7, 7, 7}));
    }
}

TEST(DecodeLevel0, RefusesTruncatedFiles) {
    const struct {
        const char* name;
        BLPHeader header;
        size_t levelBytes;
        uint32_t level0Offset;
        size_t keptBytes; // of level 0
    } cases[] = {
        {"palette ending in the index bytes", MakeHeader(1, 8, 8, 4, 2), 16, 1172, 5},
        {"palette ending where the 1-bit plane begins", MakeHeader(1, 1, 8, 8, 2), 18, 1172, 16},
        {"palette ending in the 4-bit plane", MakeHeader(1, 4, 8, 4, 2), 12, 1172, 10},
        {"palette ending in the 8-bit plane", MakeHeader(1, 8, 8, 4, 2), 16, 1172, 12},
        {"DXT1 ending in the second block row", MakeHeader(2, 0, 0, 8, 8), 32, 1172, 24},
        {"DXT5 at 148 ending in its block row", MakeHeader(2, 8, 7, 8, 4), 32, 148, 20},
        {"BGRA ending in the last pixel", MakeHeader(3, 8, 8, 2, 2), 16, 1172, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        blptest::BlpFile file;
        file.header = c.header;
        file.palette = FixturePalette();
        file.levels = {Bytes(c.levelBytes, 0x11)};
        file.level0Offset = c.level0Offset;
        const Bytes whole = blptest::BuildBlp(file);
        Bytes out;
        EXPECT_EQ(Decode(OpenLevel0(whole), out), Status::Ok);

        file.truncateTo = c.level0Offset + c.keptBytes;
        const Bytes truncated = blptest::BuildBlp(file);
        const Level0View view = OpenLevel0(truncated);
        ASSERT_EQ(view.levelSize, c.keptBytes);
        EXPECT_EQ(blp::CheckLevel0(view.header, view.levelSize), Status::LevelTooShort);
        Bytes untouched = {7, 7, 7};
        EXPECT_EQ(Decode(view, untouched), Status::LevelTooShort);
        EXPECT_EQ(untouched, Bytes({7, 7, 7}));
    }
}

TEST(DecodeLevel0, RefusesBadDimensionsBeforeLookingAtTheLevel) {
    const struct {
        const char* name;
        uint32_t width, height;
    } cases[] = {
        {"zero width", 0, 4},
        {"zero height", 4, 0},
        {"negative width", 0x80000000, 1},
        {"negative height", 1, 0xFFFFFFFF},
        {"N x 4 is 2^31", 536870912, 1},
        {"N x 4 is 2^31, both sides large", 32768, 16384},
        {"N x 4 beyond 32 bits", 65536, 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BLPHeader header = MakeHeader(1, 8, 8, c.width, c.height);
        EXPECT_EQ(blp::CheckLevel0(header, 0), Status::BadDimensions);
        EXPECT_EQ(blp::CheckLevel0(header, std::numeric_limits<size_t>::max()),
                  Status::BadDimensions);
        Bytes untouched = {7, 7, 7};
        EXPECT_EQ(blp::DecodeLevel0(header, FixturePalette(), nullptr, 0, untouched),
                  Status::BadDimensions);
        EXPECT_EQ(untouched, Bytes({7, 7, 7}));
    }
}

TEST(DecodeLevel0, AcceptsTheLargestSizesThatFit) {
    // N x 4 = 2^31 - 4: checked only, never decoded (that would take 2 GiB).
    const BLPHeader cases[] = {MakeHeader(1, 8, 8, 536870911, 1),
                               MakeHeader(1, 8, 8, 1, 536870911)};
    for (const BLPHeader& header : cases) {
        EXPECT_EQ(Needed(header), uint64_t{2} * 536870911);
        EXPECT_EQ(blp::CheckLevel0(header, 0), Status::LevelTooShort);
        EXPECT_EQ(blp::CheckLevel0(header, std::numeric_limits<size_t>::max()), Status::Ok);
    }
}

TEST(DecodeLevel, DecodesAMipLevelAtTheSizeGiven) {
    const Bytes alpha = {9, 0, 255, 128, 1, 77, 200, 13};
    blptest::BlpFile file;
    file.header = MakeHeader(1, 8, 8, 8, 4);
    file.palette = FixturePalette();
    file.levels = {Bytes(64, 0x11), Concat(kIndices, alpha)};
    const Bytes bytes = blptest::BuildBlp(file);
    const BLPHeader header = blp::ParseHeader(bytes.data());
    const uint8_t* level1 = bytes.data() + header.mipOffsets[1];

    Bytes out;
    EXPECT_EQ(blp::DecodeLevel(header, FixturePalette(), 4, 2, level1, header.mipSizes[1], out),
              Status::Ok);
    EXPECT_EQ(out, PaletteImage(alpha));
    EXPECT_EQ(blp::DecodeLevel0(header, FixturePalette(), level1, header.mipSizes[1], out),
              Status::LevelTooShort);
}

// Largest difference over the decoded planes (RGB, or RGBA with four planes).
int LargestDifference(const Bytes& decoded, int planes, const Bytes& rgba) {
    int largest = 0;
    for (size_t i = 0; i < rgba.size() / 4; ++i)
        for (int c = 0; c < planes; ++c)
            largest = std::max(largest, std::abs(decoded[i * planes + c] - rgba[4 * i + c]));
    return largest;
}

TEST(PublicSamples, DecodeAndMatchTheirReferenceImages) {
    SKIP_WITHOUT_SAMPLES();
    const struct {
        const char* blp;
        const char* png; // nullptr: none shipped
        int tolerance;
    } cases[] = {
        {"blp2_raw.blp", "blp2_raw.png", 0},
        {"colorPalettedMip8Blp2.blp", "color.png", 0},
        // The DXT references expand 5/6-bit colours by shifting only: up to 3 (6 with
        // transparency) levels away from squish.
        {"blp2_dxt1.blp", "blp2_dxt1.png", 3},
        {"blp2_dxt1a.blp", "blp2_dxt1a.png", 6},
        {"colorDxtMip8Blp2.blp", "color.png", 0},
        {"pala1.blp", nullptr, 0},
        {"pala4.blp", nullptr, 0},
        {"pala8.blp", nullptr, 0},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.blp);
        const Bytes file = samples::ReadWholeFile(samples::Dir() / sample.blp);
        ASSERT_GE(file.size(), blp::kHeaderSize);
        const Level0View view = OpenLevel0(file);
        ASSERT_EQ(view.levelSize, view.header.mipSizes[0]) << "level 0 runs past the file's end";
        Bytes out;
        ASSERT_EQ(Decode(view, out), Status::Ok);
        if (sample.png == nullptr) continue;

        const samples::RgbaImage png = samples::ReadPngRgba(samples::Dir() / sample.png);
        ASSERT_FALSE(png.rgba.empty()) << sample.png;
        ASSERT_EQ(png.width, view.header.width);
        ASSERT_EQ(png.height, view.header.height);
        EXPECT_LE(LargestDifference(out, blp::DecodedPlanes(view.header), png.rgba),
                  sample.tolerance);
    }
}

TEST(PublicSamples, PaletteAlphaTakesTheValuesOfItsDepth) {
    SKIP_WITHOUT_SAMPLES();
    const struct {
        const char* blp;
        int step; // every alpha is a multiple of it
    } cases[] = {{"pala1.blp", 255}, {"pala4.blp", 17}, {"pala8.blp", 1}};
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.blp);
        const Bytes file = samples::ReadWholeFile(samples::Dir() / sample.blp);
        ASSERT_GE(file.size(), blp::kHeaderSize);
        const Level0View view = OpenLevel0(file);
        Bytes out;
        ASSERT_EQ(Decode(view, out), Status::Ok);
        ASSERT_EQ(blp::DecodedPlanes(view.header), 4);
        std::vector<bool> seen(256, false);
        for (size_t i = 3; i < out.size(); i += 4) {
            EXPECT_EQ(out[i] % sample.step, 0) << "pixel " << i / 4;
            seen[out[i]] = true;
        }
        EXPECT_GT(std::count(seen.begin(), seen.end(), true), 1) << "the plane was not decoded";
    }
}

TEST(PublicSamples, HostileFilesAreRefusedWithoutDecoding) {
    SKIP_WITHOUT_SAMPLES();
    const std::filesystem::path dir = samples::Dir() / "hostile";
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".blp") paths.push_back(entry.path());
    ASSERT_FALSE(paths.empty()) << "no .blp files in " << dir;

    for (const std::filesystem::path& path : paths) {
        SCOPED_TRACE(path.filename().string());
        const Bytes file = samples::ReadWholeFile(path);
        ASSERT_GE(file.size(), blp::kHeaderSize);
        const Level0View view = OpenLevel0(file);
        const Status status = blp::CheckLevel0(view.header, view.levelSize);
        EXPECT_NE(status, Status::Ok);
        if (status == Status::Ok) continue; // decoding it could ask for gigabytes

        Bytes out;
        EXPECT_EQ(Decode(view, out), status);
        EXPECT_EQ(out.capacity(), 0u);
    }
}

} // namespace
