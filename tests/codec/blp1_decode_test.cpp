// The BLP1 part of the codec: header fields, where level 0 lies, planes, palette levels and
// JPEG levels (against libjpeg decoding the whole stream on its own), and every refusal.
#include "BLP/Blp1Header.h"
#include "BLP/internal/Blp1Decode.h"
#include "BLP/internal/Layout.h"
#include "Blp1Builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using blptest::Blp1File;
using blptest::RgbaLevel;
using Bytes = std::vector<uint8_t>;

// Distinct, smooth channels, so that a swapped or shifted channel shows at once.
RgbaLevel Pattern(uint32_t w, uint32_t h) {
    RgbaLevel level{w, h, {}};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            level.rgba.insert(level.rgba.end(),
                              {uint8_t(40 + 160 * x / w), uint8_t(200 - 150 * y / h),
                               uint8_t(230 - 100 * x / w), uint8_t(60 + 120 * (x + y) / (w + h))});
    return level;
}

blp::Blp1Header HeaderOf(const Blp1File& file) {
    return blp::ParseBlp1Header(blptest::BuildBlp1(file).data());
}

TEST(Blp1Header, FieldsAreReadAtTheirOffsets) {
    Blp1File file;
    file.compression = 0x01020304;
    file.alphaBits = 9;
    file.width = 0x11223344;
    file.height = 7;
    file.extra = 5;
    file.hasMipmaps = 0xFFFFFFFF;
    file.keepTables = true;
    for (size_t k = 0; k < blp::kBlp1MaxLevels; ++k) {
        file.mipOffsets[k] = uint32_t(1000 + k);
        file.mipSizes[k] = uint32_t(0xA0000000u + k);
    }
    const blp::Blp1Header h = blp::ParseBlp1Header(blptest::BuildBlp1(file).data());
    EXPECT_EQ(h.compression, 0x01020304u);
    EXPECT_EQ(h.alphaBits, 9u);
    EXPECT_EQ(h.width, 0x11223344u);
    EXPECT_EQ(h.height, 7u);
    EXPECT_EQ(h.extra, 5u);
    EXPECT_EQ(h.hasMipmaps, 0xFFFFFFFFu);
    EXPECT_EQ(h.mipOffsets, file.mipOffsets);
    EXPECT_EQ(h.mipSizes, file.mipSizes);
}

TEST(Blp1Header, MagicLevel0OffsetAndPlanes) {
    EXPECT_TRUE(blp::IsBlp1Magic(reinterpret_cast<const uint8_t*>("BLP1")));
    EXPECT_FALSE(blp::IsBlp1Magic(reinterpret_cast<const uint8_t*>("BLP2")));
    EXPECT_FALSE(blp::IsBlp1Magic(reinterpret_cast<const uint8_t*>("blp1")));
    EXPECT_TRUE(blp::IsBlp0Magic(reinterpret_cast<const uint8_t*>("BLP0")));

    struct Case {
        uint32_t compression, offset0, jpegHeaderLength;
        uint64_t expected;
    };
    for (const Case c : {Case{1, 0, 0, 1180}, Case{1, 155, 0, 1180}, Case{1, 156, 0, 156},
                         Case{1, 5000, 0, 5000}, Case{0, 0, 292, 452}, Case{0, 100, 10, 170},
                         Case{0, 156, 292, 156}, Case{0, 0, 0xFFFFFFFF, 0x10000009F}}) {
        blp::Blp1Header h;
        h.compression = c.compression;
        h.mipOffsets[0] = c.offset0;
        EXPECT_EQ(blp::Blp1Level0Offset(h, c.jpegHeaderLength), c.expected)
            << c.compression << " " << c.offset0;
    }

    struct Planes {
        uint32_t compression, alphaBits;
        int planes;
    };
    for (const Planes p : {Planes{1, 0, 3}, Planes{1, 1, 4}, Planes{1, 4, 4}, Planes{1, 8, 4},
                           Planes{1, 2, 3}, Planes{1, 9, 3}, Planes{1, 264, 3}, Planes{0, 0, 3},
                           Planes{0, 8, 4}, Planes{0, 9, 4}, Planes{0, 1, 4}}) {
        blp::Blp1Header h;
        h.compression = p.compression;
        h.alphaBits = p.alphaBits;
        EXPECT_EQ(blp::Blp1DecodedPlanes(h), p.planes) << p.compression << " " << p.alphaBits;
    }
}

// Palette content shares BLP2's packing; a depth without a known plane decodes colours only
// and needs only the index bytes.
TEST(Blp1Palette, AlphaBitsChooseThePlaneAndTheLength) {
    struct Case {
        uint32_t alphaBits;
        uint64_t needed; // for 5 x 3
        int planes;
    };
    blp::Palette palette{};
    for (size_t k = 0; k < palette.size(); ++k)
        palette[k] = {uint8_t(k), uint8_t(255 - k), uint8_t(3 * k), 0x55};
    for (const Case c : {Case{0, 15, 3}, Case{1, 16, 4}, Case{4, 22, 4}, Case{8, 30, 4},
                         Case{2, 15, 3}, Case{9, 15, 3}}) {
        SCOPED_TRACE(c.alphaBits);
        blp::Blp1Header h;
        h.compression = blp::kBlp1Palette;
        h.alphaBits = c.alphaBits;
        EXPECT_EQ(blp::Blp1PaletteLevelBytes(h, 5, 3), c.needed);
        Bytes level(c.needed);
        for (size_t i = 0; i < level.size(); ++i)
            level[i] = uint8_t(11 * i + 1);
        Bytes out;
        EXPECT_EQ(blp::DecodeBlp1PaletteLevel(h, palette, 5, 3, level.data(), c.needed - 1, out),
                  blp::Status::LevelTooShort);
        EXPECT_TRUE(out.empty());
        ASSERT_EQ(blp::DecodeBlp1PaletteLevel(h, palette, 5, 3, level.data(), level.size(), out),
                  blp::Status::Ok);
        ASSERT_EQ(out.size(), size_t(15 * c.planes));
        for (size_t i = 0; i < 15; ++i) {
            const blp::PaletteEntry& e = palette[level[i]];
            EXPECT_EQ(out[i * c.planes], e.red);
            EXPECT_EQ(out[i * c.planes + 1], e.green);
            EXPECT_EQ(out[i * c.planes + 2], e.blue);
        }
        // Without a plane the level ends after the indices: there is no byte 15 to look at.
        if (c.planes == 4) {
            const int expectedAlpha = c.alphaBits == 8   ? level[15]
                                      : c.alphaBits == 1 ? (level[15] & 1 ? 255 : 0)
                                                         : 17 * (level[15] & 15);
            EXPECT_EQ(out[3], expectedAlpha) << "alpha of pixel 0";
        }
    }
}

// Every level of a JPEG file decodes to what libjpeg makes of the whole level stream, with
// blue, green, red, alpha reordered; alpha kept for any non-zero alphaBits. An Adobe marker
// changes nothing: the samples are passed on unconverted and uninverted.
TEST(Blp1Jpeg, LevelsMatchLibjpegOnTheWholeStream) {
    struct Case {
        const char* name;
        uint32_t w, h, alphaBits;
        int quality;
        bool adobe;
    };
    for (const Case c :
         {Case{"8-bit alpha", 16, 8, 8, 90, false}, Case{"alphaBits 0", 16, 16, 0, 75, false},
          Case{"alphaBits 9", 12, 7, 9, 75, false}, Case{"Adobe marker", 16, 16, 8, 90, true},
          Case{"odd sides", 5, 3, 8, 100, false}}) {
        SCOPED_TRACE(c.name);
        std::vector<RgbaLevel> levels = {Pattern(c.w, c.h),
                                         Pattern(std::max(1u, c.w / 2), std::max(1u, c.h / 2))};
        const Blp1File file = blptest::JpegBlp1(levels, c.alphaBits, c.quality, c.adobe);
        const blp::Blp1Header h = HeaderOf(file);
        for (size_t k = 0; k < levels.size(); ++k) {
            SCOPED_TRACE("level " + std::to_string(k));
            const Bytes stream = blptest::LevelStream(file, k);
            const Bytes expected =
                blptest::DecodeWholeJpeg(blptest::LevelStream(file, k), c.alphaBits == 0 ? 3 : 4);
            Bytes out;
            const blp::LevelOutcome outcome = blp::DecodeBlp1JpegLevel(
                h, levels[k].width, levels[k].height, stream.data(), stream.size(), out);
            ASSERT_EQ(outcome.status, blp::Status::Ok) << outcome.cause;
            EXPECT_EQ(out, expected);
        }
    }
}

// At quality 100 the decode stays close to the source in every channel: a swapped or
// inverted channel would be far off.
TEST(Blp1Jpeg, ChannelsStayInPlace) {
    const RgbaLevel source = Pattern(32, 32);
    for (bool adobe : {false, true}) {
        const Blp1File file = blptest::JpegBlp1({source}, 8, 100, adobe);
        const Bytes stream = blptest::LevelStream(file, 0);
        Bytes out;
        ASSERT_EQ(
            blp::DecodeBlp1JpegLevel(HeaderOf(file), 32, 32, stream.data(), stream.size(), out)
                .status,
            blp::Status::Ok);
        int worst = 0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::abs(out[i] - source.rgba[i]));
        EXPECT_LE(worst, 4) << (adobe ? "with" : "without") << " an Adobe marker";
    }
}

// Streams that cannot be this level's image are refused with a cause and leave no pixels.
TEST(Blp1Jpeg, RefusedStreams) {
    const Blp1File file = blptest::JpegBlp1({Pattern(16, 16)}, 8, 75);
    const Bytes whole = blptest::LevelStream(file, 0);
    const size_t shared = file.jpegHeader.size();
    // The same sides, three components.
    const Bytes threeComponents =
        blptest::EncodeJpeg(Bytes(16 * 16 * 3, 0x80), 16, 16, 3, 75, false);
    Bytes corrupt = whole;
    std::fill(corrupt.end() - 60, corrupt.end() - 10, 0xFF); // markers inside the scan
    Bytes noEndMarker(whole.begin(), whole.end() - 2);

    struct Case {
        const char* name;
        Bytes stream;
        uint32_t w, h;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {"empty stream", {}, 16, 16, "corrupt JPEG"},
        {"shared header only", Bytes(whole.begin(), whole.begin() + long(shared)), 16, 16,
         "corrupt JPEG"},
        {"cut inside the scan", Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)), 16,
         16, "corrupt JPEG"},
        {"marker bytes in the scan", corrupt, 16, 16, "corrupt JPEG"},
        // libjpeg reads ahead past the last scan and warns when the end marker is missing.
        {"no end marker", noEndMarker, 16, 16, "corrupt JPEG"},
        {"not a JPEG", Bytes(200, 0x42), 16, 16, "corrupt JPEG"},
        {"the level is wider", whole, 32, 16, "JPEG of 16 x 16, not 32 x 16"},
        {"the level is lower", whole, 16, 8, "JPEG of 16 x 16, not 16 x 8"},
        {"three components", threeComponents, 16, 16, "3 components"},
    };
    const blp::Blp1Header h = HeaderOf(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(5, 1);
        const blp::LevelOutcome outcome =
            blp::DecodeBlp1JpegLevel(h, c.w, c.h, c.stream.data(), c.stream.size(), out);
        EXPECT_EQ(outcome.status, blp::Status::BadJpeg);
        EXPECT_NE(outcome.cause.find(c.cause), std::string::npos) << outcome.cause;
        EXPECT_TRUE(out.empty());
    }
    // Bytes after the end marker are never read.
    Bytes trailing = whole;
    trailing.insert(trailing.end(), 40, 0xAB);
    Bytes out;
    EXPECT_EQ(blp::DecodeBlp1JpegLevel(h, 16, 16, trailing.data(), trailing.size(), out).status,
              blp::Status::Ok);
}

// Compression and sides are judged before any stream or level byte is looked at.
TEST(Blp1Check, CompressionAndSides) {
    struct Case {
        uint32_t compression, w, h;
        blp::Status status;
    };
    for (const Case c :
         {Case{2, 4, 4, blp::Status::UnknownCompression},
          Case{0xFFFFFFFF, 4, 4, blp::Status::UnknownCompression},
          Case{0, 0, 4, blp::Status::BadDimensions}, Case{1, 4, 0, blp::Status::BadDimensions},
          Case{0, 0x80000000u, 1, blp::Status::BadDimensions},
          Case{1, 0x8000, 0x4000, blp::Status::BadDimensions},
          Case{0, 0x7FFF, 0x4000, blp::Status::Ok}, Case{1, 4, 4, blp::Status::Ok}}) {
        blp::Blp1Header h;
        h.compression = c.compression;
        h.width = c.w;
        h.height = c.h;
        EXPECT_EQ(blp::CheckBlp1Level(h, c.w, c.h, 1 << 20), c.status)
            << c.compression << ": " << c.w << " x " << c.h;
        Bytes out;
        if (c.status != blp::Status::Ok) {
            EXPECT_EQ(blp::DecodeBlp1JpegLevel(h, c.w, c.h, nullptr, 0, out).status, c.status);
        }
    }
}

} // namespace
