// Public BLP2 files from other projects, opened through the plug-in and compared with the
// images their projects ship. The files stay in BLP_SAMPLES_DIR; tests skip without them.
#include "BLP/internal/Layout.h"
#include "BLP/Header.h"
#include "PluginGlobals.h"
#include "ReadFixtures.h"
#include "Samples.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using readfix::Bytes;
using testhost::TestHost;

namespace {

// Largest channel difference between what the host received and the PNG, the PNG's zeros
// raised to 1 as the host gets them; alpha only when the file has it.
int MaxDifference(const TestHost& host, const samples::RgbaImage& png) {
    const int planes = host.receivedPlanes;
    int worst = 0;
    for (size_t i = 0; i < size_t(png.width) * png.height; ++i) {
        for (int c = 0; c < planes; ++c) {
            const int expected = std::max<int>(png.rgba[4 * i + c], 1);
            worst = std::max(worst, std::abs(host.received[i * planes + c] - expected));
        }
    }
    return worst;
}

TEST(Samples, EveryFileOpensAtItsHeaderSize) {
    SKIP_WITHOUT_SAMPLES();
    int opened = 0;
    for (const auto& entry : fs::directory_iterator(samples::Dir())) {
        if (entry.path().extension() != ".blp") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Bytes bytes = samples::ReadWholeFile(entry.path());
        const blp::BLPHeader header = blp::ParseHeader(bytes.data());
        TestHost host;
        ASSERT_EQ(host.Open(bytes), 0);
        EXPECT_EQ(host.ImageSize().h, int32_t(header.width));
        EXPECT_EQ(host.ImageSize().v, int32_t(header.height));
        EXPECT_EQ(host.log.advanceStateCalls, int32_t(header.height));
        EXPECT_EQ(host.LiveBuffers(), 0);
        ++opened;
    }
    EXPECT_GT(opened, 0) << "no .blp files in " << samples::Dir();
}

TEST(Samples, DecodesMatchTheShippedImages) {
    SKIP_WITHOUT_SAMPLES();
    struct Case {
        std::string blp, png;
        int planes;
        int tolerance; // DXT references widen 5/6-bit colours by a shift; squish repeats bits
    };
    const std::vector<Case> cases = {
        {"blp2_raw.blp", "blp2_raw.png", 3, 0},
        {"colorPalettedMip8Blp2.blp", "color.png", 4, 0},
        {"colorDxtMip8Blp2.blp", "color.png", 4, 0},
        {"blp2_dxt1.blp", "blp2_dxt1.png", 3, 6},
        {"blp2_dxt1a.blp", "blp2_dxt1a.png", 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blp);
        const samples::RgbaImage png = samples::ReadPngRgba(samples::Dir() / c.png);
        ASSERT_FALSE(png.rgba.empty()) << "cannot read " << c.png;
        TestHost host;
        ASSERT_EQ(host.Open(samples::ReadWholeFile(samples::Dir() / c.blp)), 0);
        ASSERT_EQ(host.receivedPlanes, c.planes);
        ASSERT_EQ(host.ImageSize().h, int32_t(png.width));
        ASSERT_EQ(host.ImageSize().v, int32_t(png.height));
        EXPECT_LE(MaxDifference(host, png), c.tolerance);
    }
}

// Fuzzer finds with sizes and offsets far past their end: each fails at once, allocating
// nothing of what it claims.
TEST(Samples, HostileFilesFailQuicklyWithoutLargeAllocations) {
    SKIP_WITHOUT_SAMPLES();
    const fs::path dir = samples::Dir() / "hostile";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        const Bytes bytes = samples::ReadWholeFile(entry.path());
        TestHost host;
        readfix::ClearBeforeOpen();
        EXPECT_NE(host.Open(bytes), 0);
        EXPECT_LT(readfix::LargestAllocation(), size_t(1) << 20);
        EXPECT_LT(gPlugin.pixelBuffer.capacity(), size_t(1) << 20);
        EXPECT_EQ(host.log.advanceStateCalls, 0) << "no rows of a refused image";
        EXPECT_EQ(host.LiveBuffers(), 0);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no files in " << dir;
}

} // namespace
