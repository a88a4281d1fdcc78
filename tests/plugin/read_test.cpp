// Opening BLP2 files through the test host: every row of the reader's decode tables, what
// the host finally sees, row-by-row delivery, and where level 0 is taken from.
#include "PluginGlobals.h"
#include "ReadFixtures.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using readfix::Dxt;
using readfix::TestImage;
using testhost::TestHost;

namespace {

namespace fmt = hostabi::format;
using hostabi::RawBlock;

// The size or rectangle fields of one coordinate width.
hostabi::Field SizeField(bool use32) {
    return use32 ? fmt::imageSize32 : fmt::imageSize;
}
hostabi::Field RectField(bool use32) {
    return use32 ? fmt::theRect32 : fmt::theRect;
}

// The record keeps the vertical side first: height at offset 0, then width at offset 2 in the
// 16-bit field or 4 in the 32-bit one. Both forms widen into a VPoint, so callers compare the two
// widths alike.
VPoint ImageSizeSeen(const RawBlock& r, bool use32) {
    if (use32)
        return {r.GetAt<int32_t>(fmt::imageSize32, 0), r.GetAt<int32_t>(fmt::imageSize32, 4)};
    return {r.GetAt<int16_t>(fmt::imageSize, 0), r.GetAt<int16_t>(fmt::imageSize, 2)};
}

// Edges lie in the order top, left, bottom, right, so the 16-bit field has them at 0, 2, 4 and 6
// and the 32-bit field at 0, 4, 8 and 12.
VRect RectSeen(const RawBlock& r, bool use32) {
    if (use32)
        return {r.GetAt<int32_t>(fmt::theRect32, 0), r.GetAt<int32_t>(fmt::theRect32, 4),
                r.GetAt<int32_t>(fmt::theRect32, 8), r.GetAt<int32_t>(fmt::theRect32, 12)};
    return {r.GetAt<int16_t>(fmt::theRect, 0), r.GetAt<int16_t>(fmt::theRect, 2),
            r.GetAt<int16_t>(fmt::theRect, 4), r.GetAt<int16_t>(fmt::theRect, 6)};
}

bool SameRect(const VRect& a, const VRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The host's description of the image after ReadStart, and the fields of the other
// coordinate width left as the host filled them.
void ExpectDescribed(const RawBlock& r, bool use32, int32_t w, int32_t h, int planes) {
    EXPECT_EQ(r.Get<int16_t>(fmt::imageMode), plugInModeRGBColor);
    EXPECT_EQ(r.Get<int16_t>(fmt::depth), 8);
    EXPECT_EQ(r.Get<int16_t>(fmt::planes), planes);
    EXPECT_EQ(ImageSizeSeen(r, use32).v, h);
    EXPECT_EQ(ImageSizeSeen(r, use32).h, w);
    EXPECT_EQ(r.Get<int16_t>(fmt::loPlane), 0);
    // The plane range includes both ends: three planes are 0 to 2, four are 0 to 3.
    EXPECT_EQ(r.Get<int16_t>(fmt::hiPlane), planes - 1);
    // Pixels are interleaved with one byte per channel, so the step between pixels equals the
    // plane count while planeBytes below stays 1.
    EXPECT_EQ(r.Get<int16_t>(fmt::colBytes), planes);
    // Rows carry no padding: 5 pixels of 3 planes take 15 bytes, not 16.
    EXPECT_EQ(r.Get<int32_t>(fmt::rowBytes), w * planes);
    EXPECT_EQ(r.Get<int32_t>(fmt::planeBytes), 1);
    // Alpha is the fourth plane, index 3; an image of three planes must report 0 here.
    EXPECT_EQ(r.Get<int32_t>(fmt::transparencyPlane), planes == 4 ? 3 : 0);
    EXPECT_TRUE(SameRect(RectSeen(r, use32), VRect{0, 0, h, w}));
    EXPECT_TRUE(testhost::Untouched(r, RectField(!use32)));
    EXPECT_TRUE(testhost::Untouched(r, SizeField(!use32)));
}

// One row per advanceState, top down, then progress after each; one row buffer for all.
void ExpectDeliveredRowByRow(const TestHost& host, int32_t w, int32_t h) {
    // These three checks are fatal because the loop below indexes both logs up to h. A failure
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(host.log.advanceStateCalls, h);
    ASSERT_EQ(host.log.rects.size(), size_t(h));
    ASSERT_EQ(host.log.progress.size(), size_t(h));
    for (int32_t r = 0; r < h; ++r) {
        // Bottom and right are exclusive: in an image 4 wide and 3 high, the last row is {2, 0, 3,
        // 4}.
        EXPECT_TRUE(SameRect(host.log.rects[r], VRect{r, 0, r + 1, w})) << "row " << r;
        EXPECT_EQ(host.log.progress[r], std::make_pair(r + 1, h));
    }
    EXPECT_EQ(host.log.bufferNew, 1);
    EXPECT_EQ(host.log.bufferDispose, 1);
    EXPECT_EQ(host.LiveBuffers(), 0);
    EXPECT_EQ(host.Get<void*>(fmt::data), nullptr);
}

// Holds a function rather than a finished image, so each image is built inside the test loop,
// under its SCOPED_TRACE.
struct DecodeRow {
    std::string name;
    std::function<TestImage()> make;
};

const std::vector<DecodeRow>& DecodeTable() {
    using namespace readfix;
    // The sizes are chosen for the edges of each layout. With 1-bit alpha, 5 x 3 is 15 pixels: one
    // whole alpha byte covers 8 and the last 7 have no bits, while the 4 pixels of 2 x 2 do not
    // fill a byte at all. DXT sizes such as 5 x 6 and 7 x 5 end inside a 4 x 4 block. Alpha depths
    // 200 and 136 are negative as signed bytes, -56 and -120, and give three planes.
    static const std::vector<DecodeRow> rows = {
        {"palette, alphaDepth 0", [] { return PaletteImage(0, 4, 3, 3); }},
        {"palette, 1-bit alpha, last pixels without bits", [] { return PaletteImage(1, 5, 3, 4); }},
        {"palette, 1-bit alpha, 2x2 holds no bits", [] { return PaletteImage(1, 2, 2, 4); }},
        {"palette, 4-bit alpha, odd pixel count", [] { return PaletteImage(4, 3, 3, 4); }},
        {"palette, 8-bit alpha", [] { return PaletteImage(8, 4, 2, 4); }},
        {"palette, alphaDepth 2: four planes, alpha left 0",
         [] { return PaletteImage(2, 3, 2, 4); }},
        {"palette, alphaDepth 200: three planes", [] { return PaletteImage(200, 3, 2, 3); }},
        {"DXT1, alphaDepth 0, alpha dropped", [] { return DxtImage(0, 5, Dxt::Dxt1, 5, 6, 3); }},
        {"DXT1 with 1-bit alpha", [] { return DxtImage(1, 0, Dxt::Dxt1Alpha, 8, 4, 4); }},
        {"DXT3 for alphaDepth 4", [] { return DxtImage(4, 0, Dxt::Dxt3, 4, 8, 4); }},
        {"DXT5 for alphaDepth 8, alphaType 7", [] { return DxtImage(8, 7, Dxt::Dxt5, 7, 5, 4); }},
        {"DXT3 for alphaDepth 8, alphaType 1", [] { return DxtImage(8, 1, Dxt::Dxt3, 6, 6, 4); }},
        {"DXT, alphaDepth 2: nothing decoded", [] { return UndecodedImage(2, 2, 3, 2, 4); }},
        {"raw BGRA, alphaDepth 0, fourth byte ignored", [] { return BgraImage(0, 3, 2, 3); }},
        {"raw BGRA, alphaDepth 8", [] { return BgraImage(8, 2, 3, 4); }},
        {"raw BGRA, alphaDepth 8, many vector steps", [] { return BgraImage(8, 37, 3, 4); }},
        {"raw BGRA, alphaDepth 1: colours and alpha", [] { return BgraImage(1, 3, 3, 4); }},
        {"raw BGRA, alphaDepth 136 (negative): colours", [] { return BgraImage(136, 2, 2, 3); }},
        {"encoding 4: nothing decoded", [] { return UndecodedImage(4, 0, 3, 2, 3); }},
        {"encoding 0, alphaDepth 8: nothing decoded", [] { return UndecodedImage(0, 8, 2, 2, 4); }},
    };
    return rows;
}

TEST(Read, EveryDecodeTableRowReachesTheHost) {
    for (const DecodeRow& row : DecodeTable()) {
        for (bool use32 : {true, false}) {
            SCOPED_TRACE(row.name + (use32 ? ", 32-bit" : ", 16-bit") + " coordinates");
            const TestImage image = row.make();
            const int32_t w = int32_t(image.Width()), h = int32_t(image.Height());
            // A new host for each pass starts the call counts from zero, which the exact seek,
            // read and buffer counts below rely on.
            TestHost host;
            host.use32BitCoordinates = use32;
            ASSERT_EQ(host.Open(image.Build()), 0);

            // Uses the record as ReadStart left it, because delivery later shows the host a
            // one-row rectangle for each row instead of the whole image.
            ExpectDescribed(host.recordAfterReadStart, use32, w, h, image.planes);
            EXPECT_EQ(gPlugin.pixelBuffer, image.pixels)
                << "gPlugin.pixelBuffer keeps the true values";
            // Zeros are raised to 1 only on the way to the host: a stored 0, 7, 255 arrives as 1,
            // 7, 255. Raising them in pixelBuffer itself would fail the check above.
            EXPECT_EQ(host.received, readfix::RaisedZeros(image.pixels));
            ExpectDeliveredRowByRow(host, w, h);
            // One pass: FilterFile's seek and read, then seek, magic, header, palette, level.
            EXPECT_EQ(host.log.seeks, 2);
            EXPECT_EQ(host.log.reads, 5);
            EXPECT_EQ(host.SuitesHeld(), 0);
            EXPECT_EQ(host.LiveHandles(), 1) << "only the private block";
        }
    }
}

// Without 32-bit coordinates the host gets the low 16 bits of each side; rowBytes stays whole.
TEST(Read, SixteenBitCoordinatesKeepTheLowBits) {
    struct Case {
        uint32_t width, height;
    };
    // 40000 fits 16 bits only when unsigned, so the fields are read as uint16_t; as int16_t it
    // would be -25536. 65537 loses its top bit and is seen as 1, while rowBytes must still be
    // 196611.
    for (const Case c : {Case{40000, 1}, Case{1, 40000}, Case{65537, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TestHost host;
        host.use32BitCoordinates = false;
        host.SetFile(readfix::PaletteImage(0, c.width, c.height, 3).Build());
        // The steps are called one by one, without Open, so that the live record can be inspected
        // straight after ReadStart, before any row is delivered.
        ASSERT_EQ(host.Call(formatSelectorFilterFile), 0);
        ASSERT_EQ(host.Call(formatSelectorReadStart), 0);
        const RawBlock& r = host.record;
        EXPECT_EQ(r.GetAt<uint16_t>(fmt::imageSize, 2), uint16_t(c.width));
        EXPECT_EQ(r.GetAt<uint16_t>(fmt::imageSize, 0), uint16_t(c.height));
        EXPECT_EQ(r.GetAt<uint16_t>(fmt::theRect, 6), uint16_t(c.width));
        EXPECT_EQ(r.GetAt<uint16_t>(fmt::theRect, 4), uint16_t(c.height));
        EXPECT_EQ(r.Get<int32_t>(fmt::rowBytes), int32_t(c.width * 3));
        EXPECT_TRUE(testhost::Untouched(r, fmt::imageSize32));
        // The pixels are decoded at the true size, whatever the host was told: 65537 x 2 gives
        // 393222 bytes, not the 6 of a 1 x 2 image.
        EXPECT_EQ(gPlugin.pixelBuffer.size(), size_t(c.width) * c.height * 3);
        host.Call(formatSelectorReadFinish);
    }
}

// Level 0 comes from mipOffsets[0] when that lies past the header, else from 1172.
TEST(Read, Level0IsTakenFromItsOffset) {
    struct Case {
        std::string name;
        uint32_t level0Offset; // where the builder puts level 0
        int64_t claimedOffset; // what mipOffsets[0] says; -1: where the level lies
        int seeks;
    };
    // Header and palette end at 148 + 1024 = 1172, so a level there needs no further seek beyond
    // FilterFile's and ReadStart's own. Offsets 148 and 2000 cost a third, the first of them going
    // back over bytes already read as palette.
    const std::vector<Case> cases = {
        {"at 1172", 1172, -1, 2},
        {"right after the header, no palette block", 148, -1, 3},
        {"past a gap", 2000, -1, 3},
        {"an offset inside the header keeps 1172", 1172, 100, 2},
        {"offset 0 keeps 1172", 1172, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 32 x 32 DXT5 is 1024 bytes: long enough that a file with level 0 at 148 still
        // has room for the palette read that comes first.
        TestImage image = readfix::DxtImage(8, 7, Dxt::Dxt5, 32, 32, 4);
        image.file.level0Offset = c.level0Offset;
        std::vector<uint8_t> bytes = image.Build();
        // Patched after Build, so the level stays at 1172 and only the claim changes. Byte 20 is
        // where mipOffsets[0] starts in the header.
        if (c.claimedOffset >= 0) blptest::PutLe32(bytes, 20, uint32_t(c.claimedOffset));
        TestHost host;
        ASSERT_EQ(host.Open(bytes), 0);
        EXPECT_EQ(host.received, readfix::RaisedZeros(image.pixels));
        EXPECT_EQ(host.log.seeks, c.seeks);
    }
}

// The last image stays in gPlugin.pixelBuffer until the next ReadStart replaces it whole.
TEST(Read, EachOpenReplacesThePixelBuffer) {
    // One host serves both opens, the larger image first: 64 bytes, then 6. Leftovers of the first
    // would show, since comparing vectors also compares their sizes.
    TestHost host;
    const TestImage big = readfix::BgraImage(8, 4, 4, 4);
    const TestImage small = readfix::PaletteImage(0, 2, 1, 3);
    ASSERT_EQ(host.Open(big.Build()), 0);
    EXPECT_EQ(gPlugin.pixelBuffer, big.pixels);
    ASSERT_EQ(host.Open(small.Build()), 0);
    EXPECT_EQ(gPlugin.pixelBuffer, small.pixels);
    EXPECT_EQ(host.received, readfix::RaisedZeros(small.pixels));
}

TEST(Read, ReadPrepareAsksForNoMemory) {
    TestHost host;
    // Starts from a nonzero value, so that the 0 read back proves ReadPrepare wrote it.
    host.Set(fmt::maxData, int32_t(12345));
    EXPECT_EQ(host.Call(formatSelectorReadPrepare), 0);
    EXPECT_EQ(host.Get<int32_t>(fmt::maxData), 0);
}

// Image resources the host hands in are given back on continue and finish.
TEST(Read, ImageResourcesAreReleased) {
    // Each selector gets its own host and is called directly after ReadStart, so a release by
    // continue cannot hide a missing one in finish.
    for (int16_t selector : {formatSelectorReadContinue, formatSelectorReadFinish}) {
        TestHost host;
        const TestImage image = readfix::PaletteImage(8, 2, 2, 4);
        host.SetFile(image.Build());
        ASSERT_EQ(host.Call(formatSelectorReadStart), 0);
        // Lent only after ReadStart, which has a release step of its own and would otherwise
        // dispose of the handle before the selector under test runs.
        host.LendImageResources(16);
        EXPECT_EQ(host.Call(selector), 0);
        EXPECT_EQ(host.Get<void*>(fmt::imageRsrcData), nullptr) << selector;
        EXPECT_EQ(host.Get<int32_t>(fmt::imageRsrcSize), 0);
        EXPECT_EQ(host.log.handleDispose, 1) << "the lent handle is disposed";
        // The private block outlives even ReadFinish, so one live handle is expected here rather
        // than none.
        EXPECT_EQ(host.LiveHandles(), 1) << "only the private block";
    }
}

} // namespace
