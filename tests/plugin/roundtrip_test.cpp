// Save with every choice, open the file again through the plug-in, and measure what came
// back. Lossless paths must be exact; palette colours and DXT within stated bounds.
#include "TestHost.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testhost::TestHost;

namespace {

constexpr int32_t kSide = 64;

// Smooth ramps in every channel; alpha runs from 0 to 255 along the diagonal so that each
// alpha quantisation meets values on both sides of its steps.
std::vector<uint8_t> SmoothImage() {
    std::vector<uint8_t> rgba;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            rgba.push_back(uint8_t(x * 4));
            rgba.push_back(uint8_t(y * 4));
            rgba.push_back(uint8_t(128 + (x - y) * 2));
            rgba.push_back(uint8_t((x + y) * 255 / (2 * (kSide - 1))));
        }
    }
    return rgba;
}

// What the alpha plane keeps of a value: exact bits, or the quantisation of the level format.
enum class AlphaRule { None, Exact, OneBit, FourBitFloor, Lossy };

uint8_t KeptAlpha(AlphaRule rule, uint8_t a) {
    switch (rule) {
    case AlphaRule::OneBit:
        return a >= 128 ? 255 : 0;
    case AlphaRule::FourBitFloor:
        return uint8_t(17 * (a / 17));
    default:
        return a;
    }
}

// The reader hands every zero byte to the host as 1.
uint8_t AsDelivered(uint8_t v) {
    return v == 0 ? 1 : v;
}

struct Case {
    int32_t kind, alpha;
    const char* name;
    AlphaRule alphaRule;
    // Bounds on the colour channels (max and mean absolute error), and on alpha where it is
    // lossy; 0 means exact.
    int maxColourError;
    double meanColourError;
    int maxAlphaError;
};

// Bounds for this image. Palette: median cut to 256 colours of a 4096-colour ramp, each box
// spanning about four ramp steps per channel. DXT: per 4 x 4 block two 5:6:5 end points and
// two colours between them on ramps of 4 per pixel; DXT3 keeps alpha in 4 bits rounded
// (at most 17 / 2 off), DXT5 interpolates 8 levels between two end points per block.
const Case kCases[] = {
    {0, 0, "indexed, no alpha", AlphaRule::None, 8, 4.5, 0},
    {0, 1, "indexed, 1-bit alpha", AlphaRule::OneBit, 8, 4.5, 0},
    {0, 2, "indexed, 4-bit alpha", AlphaRule::FourBitFloor, 8, 4.5, 0},
    {0, 3, "indexed, 8-bit alpha", AlphaRule::Exact, 8, 4.5, 0},
    {1, 0, "DXT1, no alpha", AlphaRule::None, 12, 3.5, 0},
    {1, 1, "DXT1, 1-bit alpha", AlphaRule::OneBit, 12, 3.5, 0},
    {1, 2, "DXT3, 4-bit alpha", AlphaRule::Lossy, 12, 3.5, 8},
    {1, 3, "DXT3, 8-bit alpha setting", AlphaRule::Lossy, 12, 3.5, 8},
    {2, 0, "DXT5", AlphaRule::Lossy, 12, 3.5, 4},
    {3, 0, "uncompressed, no alpha", AlphaRule::None, 0, 0.0, 0},
    {3, 1, "uncompressed, 1-bit setting", AlphaRule::None, 0, 0.0, 0},
    {3, 2, "uncompressed, 4-bit setting", AlphaRule::None, 0, 0.0, 0},
    {3, 3, "uncompressed, 8-bit alpha", AlphaRule::Exact, 0, 0.0, 0},
};

struct ErrorFigures {
    std::array<int, 4> max{};
    std::array<double, 4> mean{};
};

} // namespace

TEST(RoundTrip, EveryChoiceComesBackExactOrWithinItsBound) {
    const std::vector<uint8_t> image = SmoothImage();
    const size_t pixels = size_t(kSide) * kSide;
    for (const Case& c : kCases) {
        std::vector<uint8_t> file;
        {
            TestHost host;
            host.SetImageToSave(kSide, kSide, image);
            ASSERT_EQ(host.Save(c.kind, c.alpha), 0) << c.name;
            file = host.FileBytes();
        }
        TestHost host;
        ASSERT_EQ(host.Open(file), 0) << c.name;
        const int planes = c.alphaRule == AlphaRule::None ? 3 : 4;
        ASSERT_EQ(host.receivedPlanes, planes) << c.name;
        ASSERT_EQ(host.received.size(), pixels * size_t(planes)) << c.name;

        // DXT1 stores transparent pixels as black: their colour is not the image's.
        const bool colourOnlyWhereOpaque = c.kind == 1 && c.alpha == 1;
        ErrorFigures errors;
        std::array<size_t, 4> counted{};
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* in = &image[4 * i];
            const uint8_t* out = &host.received[size_t(planes) * i];
            const uint8_t kept = KeptAlpha(c.alphaRule, in[3]);
            for (int p = 0; p < planes; ++p) {
                if (p < 3 && colourOnlyWhereOpaque && kept == 0) continue;
                const uint8_t expected = p == 3 ? kept : in[p];
                const int error = std::abs(int(out[p]) - int(AsDelivered(expected)));
                errors.max[p] = std::max(errors.max[p], error);
                errors.mean[p] += error;
                ++counted[p];
            }
        }
        for (int p = 0; p < 4; ++p)
            errors.mean[p] = counted[p] ? errors.mean[p] / double(counted[p]) : 0.0;

        std::printf("round trip %-28s max R %3d G %3d B %3d A %3d   mean R %5.2f G %5.2f B %5.2f "
                    "A %5.2f\n",
                    c.name, errors.max[0], errors.max[1], errors.max[2], errors.max[3],
                    errors.mean[0], errors.mean[1], errors.mean[2], errors.mean[3]);

        for (int p = 0; p < 3; ++p) {
            EXPECT_LE(errors.max[p], c.maxColourError) << c.name << " " << p;
            EXPECT_LE(errors.mean[p], c.meanColourError) << c.name << " " << p;
        }
        if (planes == 4) {
            EXPECT_LE(errors.max[3], c.maxAlphaError) << c.name << ": alpha";
        }
    }
}
