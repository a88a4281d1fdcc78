// Opening BLP1 files through the test host: palette and JPEG content delivered as BLP2 is
// (three planes, or four with alpha; 0 bytes raised to 1), where level 0 is taken from, every
// refusal with its code and without allocating what a hostile header claims, and the public
// BLP1 samples against the image their project ships.
#include "Blp1Builder.h"
#include "PluginGlobals.h"
#include "ReadFixtures.h"
#include "Samples.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using blptest::Blp1File;
using readfix::Bytes;
using testhost::TestHost;

namespace {

constexpr size_t kSmallAllocation = 1 << 20;

struct Blp1Image {
    Blp1File file;
    int planes = 0;
    Bytes pixels; // level 0 as the decoder must give it
    Bytes Build() const { return blptest::BuildBlp1(file); }
};

// BLP2's palette fixture in a BLP1 file: the same entries and level bytes decode alike.
// alphaBits without a known plane (2, 9) keep the plane's bytes but decode colours only.
Blp1Image PaletteBlp1(uint32_t alphaBits, uint32_t w, uint32_t h) {
    const bool knownPlane = alphaBits == 0 || alphaBits == 1 || alphaBits == 4 || alphaBits == 8;
    const readfix::TestImage blp2 = readfix::PaletteImage(uint8_t(knownPlane ? alphaBits : 8), w, h,
                                                          knownPlane && alphaBits ? 4 : 3);
    Blp1Image image;
    image.file.compression = blp::kBlp1Palette;
    image.file.alphaBits = alphaBits;
    image.file.width = w;
    image.file.height = h;
    image.file.palette = blp2.file.palette;
    image.file.levels = blp2.file.levels;
    image.planes = blp2.planes;
    image.pixels = blp2.pixels;
    return image;
}

blptest::RgbaLevel Pattern(uint32_t w, uint32_t h) {
    blptest::RgbaLevel level{w, h, {}};
    for (uint32_t i = 0; i < w * h; ++i) // includes bytes that decode to 0
        level.rgba.insert(level.rgba.end(), {uint8_t(i * 37), uint8_t(255 - i * 5),
                                             uint8_t(i % 2 ? 0 : 200), uint8_t(i * 11)});
    return level;
}

// JPEG content with a level 1; level 0's pixels as libjpeg decodes the whole stream alone.
Blp1Image JpegBlp1(uint32_t alphaBits, uint32_t w, uint32_t h) {
    Blp1Image image;
    image.file = blptest::JpegBlp1(
        {Pattern(w, h), Pattern(std::max(1u, w / 2), std::max(1u, h / 2))}, alphaBits, 85);
    image.planes = alphaBits ? 4 : 3;
    image.pixels = blptest::DecodeWholeJpeg(blptest::LevelStream(image.file, 0), image.planes);
    return image;
}

struct DecodeRow {
    std::string name;
    std::function<Blp1Image()> make;
};

TEST(ReadBlp1, EveryContentKindReachesTheHost) {
    const std::vector<DecodeRow> rows = {
        {"palette, alphaBits 0", [] { return PaletteBlp1(0, 4, 3); }},
        {"palette, 1-bit alpha", [] { return PaletteBlp1(1, 5, 3); }},
        {"palette, 4-bit alpha", [] { return PaletteBlp1(4, 3, 3); }},
        {"palette, 8-bit alpha", [] { return PaletteBlp1(8, 4, 2); }},
        {"palette, alphaBits 2: colours only", [] { return PaletteBlp1(2, 3, 2); }},
        {"palette, alphaBits 9: colours only", [] { return PaletteBlp1(9, 2, 5); }},
        {"JPEG, alphaBits 8", [] { return JpegBlp1(8, 16, 8); }},
        {"JPEG, alphaBits 0: alpha dropped", [] { return JpegBlp1(0, 8, 8); }},
        {"JPEG, alphaBits 9: alpha kept", [] { return JpegBlp1(9, 7, 5); }},
        {"JPEG, alphaBits 1: alpha kept", [] { return JpegBlp1(1, 9, 9); }},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Blp1Image image = row.make();
        TestHost host;
        ASSERT_EQ(host.Open(image.Build()), 0);
        EXPECT_EQ(host.ImageSize().h, int32_t(image.file.width));
        EXPECT_EQ(host.ImageSize().v, int32_t(image.file.height));
        EXPECT_EQ(host.receivedPlanes, image.planes);
        EXPECT_EQ(gPlugin.pixelBuffer, image.pixels) << "gPlugin.pixelBuffer keeps the true values";
        EXPECT_EQ(host.received, readfix::RaisedZeros(image.pixels));
    }
}

// Level 0 comes from mipOffsets[0] when that lies past the 156-byte header, else right after
// the palette (1180) or the shared JPEG header (160 + its length).
TEST(ReadBlp1, Level0IsTakenFromItsOffset) {
    struct Case {
        std::string name;
        std::function<Blp1Image()> make;
        uint32_t level0Offset; // where the builder puts level 0 (0: right after)
        uint32_t tableOffset;  // what mipOffsets[0] says
    };
    const std::vector<Case> cases = {
        {"palette at 1180", [] { return PaletteBlp1(8, 4, 4); }, 0, 1180},
        {"palette further on", [] { return PaletteBlp1(8, 4, 4); }, 3000, 3000},
        {"palette, offset inside the header", [] { return PaletteBlp1(8, 4, 4); }, 0, 20},
        {"palette, offset 0", [] { return PaletteBlp1(1, 8, 2); }, 0, 0},
        {"JPEG right after its header", [] { return JpegBlp1(8, 8, 8); }, 0, 0},
        {"JPEG further on", [] { return JpegBlp1(8, 8, 8); }, 2000, 2000},
        {"JPEG, offset inside the header", [] { return JpegBlp1(8, 8, 8); }, 0, 155},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blp1Image image = c.make();
        image.file.level0Offset = c.level0Offset;
        Bytes bytes = image.Build();
        blptest::PutLe32(bytes, 28, c.tableOffset);
        TestHost host;
        ASSERT_EQ(host.Open(bytes), 0);
        EXPECT_EQ(host.received, readfix::RaisedZeros(image.pixels));
    }
}

struct ErrorCase {
    std::string name;
    std::function<Bytes()> file;
    int16_t result;
    // Only an image whose BLP1 and JPEG headers agree on its sides may have its buffer
    // reserved before its data proves short.
    size_t allocationBound = kSmallAllocation;
};

Bytes Modified(Blp1Image image, const std::function<void(Blp1File&)>& change) {
    change(image.file);
    return image.Build();
}

// A JPEG file whose header and JPEG both claim w x h, with only the start of the scan.
Bytes CutJpegClaiming(uint32_t w, uint32_t h) {
    Blp1Image image = JpegBlp1(8, 16, 16);
    Bytes& level = image.file.levels[0];
    level[0] = uint8_t(h >> 8), level[1] = uint8_t(h), level[2] = uint8_t(w >> 8),
    level[3] = uint8_t(w);
    level.resize(level.size() / 2);
    image.file.width = w;
    image.file.height = h;
    return image.Build();
}

const std::vector<ErrorCase>& ErrorTable() {
    auto palette = [] { return PaletteBlp1(8, 4, 4); };
    auto jpeg = [] { return JpegBlp1(8, 16, 16); };
    auto cut = [](std::function<Blp1Image()> make, size_t at) {
        return [make, at] {
            Blp1Image image = make();
            image.file.truncateTo = at;
            return image.Build();
        };
    };
    auto change = [](std::function<Blp1Image()> make, std::function<void(Blp1File&)> edit) {
        return [make, edit] { return Modified(make(), edit); };
    };
    auto claim = [](uint32_t offset, uint32_t size) {
        return [offset, size](Blp1File& f) {
            f.keepTables = true;
            f.mipOffsets[0] = offset;
            f.mipSizes[0] = size;
        };
    };
    static const std::vector<ErrorCase> cases = {
        {"BLP0", change(palette, [](Blp1File& f) { f.magic[3] = '0'; }), formatCannotRead},
        {"compression 2", change(palette, [](Blp1File& f) { f.compression = 2; }),
         formatCannotRead},
        {"compression 2^32 - 1", change(jpeg, [](Blp1File& f) { f.compression = 0xFFFFFFFF; }),
         formatCannotRead},
        {"width 0", change(palette, [](Blp1File& f) { f.width = 0; }), formatCannotRead},
        {"negative height", change(jpeg, [](Blp1File& f) { f.height = 0x80000000u; }),
         formatCannotRead},
        {"N x 4 is 2^31", change(jpeg, [](Blp1File& f) { f.width = 0x8000, f.height = 0x4000; }),
         formatCannotRead},
        {"cut inside the header", cut(palette, 150), readErr},
        {"cut before the magic's read ends", cut(palette, 152), readErr},
        {"cut inside the palette", cut(palette, 1000), readErr},
        {"cut before the JPEG header length", cut(jpeg, 158), readErr},
        {"cut inside the JPEG header", cut(jpeg, 200), eofErr},
        {"JPEG header length of 2 GiB - 16",
         change(jpeg,
                [](Blp1File& f) {
                    f.lieAboutJpegHeaderLength = true;
                    f.jpegHeaderLength = 0x7FFFFFF0;
                }),
         eofErr},
        {"JPEG header length of 4 GiB - 1",
         change(jpeg,
                [](Blp1File& f) {
                    f.lieAboutJpegHeaderLength = true;
                    f.jpegHeaderLength = 0xFFFFFFFF;
                }),
         eofErr},
        {"palette level past the end", change(palette, claim(1180, 0x7FFFFFF0)), eofErr},
        {"palette level at 2 GiB", change(palette, claim(0x80000000u, 32)), eofErr},
        {"palette level one byte short", change(palette, claim(1180, 31)), formatCannotRead},
        {"palette level cut by the file's end", cut(palette, 1180 + 20), eofErr},
        {"JPEG level past the end", change(jpeg, claim(0, 0x7FFFFFF0)), eofErr},
        {"JPEG level of 4 GiB - 1", change(jpeg, claim(0, 0xFFFFFFFF)), eofErr},
        {"JPEG level offset past the end", change(jpeg, claim(1000000, 16)), eofErr},
        {"JPEG level at 4 GiB - 1", change(jpeg, claim(0xFFFFFFFF, 0)), eofErr},
        {"JPEG level of 0 bytes", change(jpeg, claim(0, 0)), formatCannotRead},
        {"JPEG level cut by the file's end", cut(jpeg, 400), eofErr},
        {"JPEG level cut short in its table",
         change(jpeg, [](Blp1File& f) { f.levels[0].resize(f.levels[0].size() - 30); }),
         formatCannotRead},
        {"JPEG of other sides than the header", change(jpeg, [](Blp1File& f) { f.width = 32; }),
         formatCannotRead},
        {"JPEG bytes replaced by noise",
         change(jpeg,
                [](Blp1File& f) {
                    for (size_t i = 0; i < f.levels[0].size(); ++i)
                        f.levels[0][i] = uint8_t(i * 151 + 7);
                }),
         formatCannotRead},
        {"JPEG of 16384 x 16384 whose data ends early",
         [] { return CutJpegClaiming(16384, 16384); }, formatCannotRead, size_t(16384) * 16384 * 4},
    };
    return cases;
}

TEST(ReadBlp1, EachRefusalEndsTheOpenWithItsCode) {
    for (const ErrorCase& c : ErrorTable()) {
        SCOPED_TRACE(c.name);
        const Bytes file = c.file();
        TestHost host;
        readfix::ClearBeforeOpen();
        EXPECT_EQ(host.Open(file), c.result);
        EXPECT_TRUE(host.received.empty()) << "no rows of a refused image";
        EXPECT_TRUE(gPlugin.pixelBuffer.empty());
        EXPECT_LE(readfix::LargestAllocation(), c.allocationBound);
    }
}

// A refused BLP1 file in between does not disturb the next open in the same loaded plug-in.
TEST(ReadBlp1, CleanOpenAfterAFailure) {
    TestHost host;
    const Blp1Image image = JpegBlp1(8, 8, 8);
    EXPECT_EQ(host.Open(ErrorTable().back().file()), formatCannotRead);
    EXPECT_EQ(host.Open(image.Build()), 0);
    EXPECT_EQ(host.received, readfix::RaisedZeros(image.pixels));
}

// Both samples decode to the image their project ships: the palette file exactly, and the
// JPEG file exactly too with Debian's libjpeg-turbo (the image was made from a decode of it).
TEST(ReadBlp1, SamplesMatchTheShippedImage) {
    SKIP_WITHOUT_SAMPLES();
    const samples::RgbaImage png = samples::ReadPngRgba(samples::Dir() / "color.png");
    ASSERT_FALSE(png.rgba.empty()) << "cannot read color.png";
    for (const char* name : {"colorPalettedMip8Blp1.blp", "colorJpg75Mip8Blp1.blp"}) {
        SCOPED_TRACE(name);
        TestHost host;
        ASSERT_EQ(host.Open(samples::ReadWholeFile(samples::Dir() / "blp1" / name)), 0);
        ASSERT_EQ(host.receivedPlanes, 4);
        ASSERT_EQ(host.ImageSize().h, int32_t(png.width));
        ASSERT_EQ(host.ImageSize().v, int32_t(png.height));
        int worst = 0;
        for (size_t i = 0; i < png.rgba.size(); ++i)
            worst = std::max(worst, std::abs(host.received[i] - std::max<int>(png.rgba[i], 1)));
        EXPECT_EQ(worst, 0);
    }
}

} // namespace
