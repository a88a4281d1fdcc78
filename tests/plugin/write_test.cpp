// Saving through the host: the save-choice table, the file layout, the size estimate, the
// row-by-row fetch and the write pattern.
#include "BLP/internal/Layout.h"
#include "TestHost.h"

#include "BLP/Encode.h"
#include "DialogRequest.h"
#include "PluginGlobals.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using testhost::TestHost;

namespace {

namespace fmt = hostabi::format;

constexpr size_t kLevel0At = 1172;

struct Choice {
    int32_t kind;
    int32_t alpha;
    uint8_t encoding;
    uint8_t alphaDepth;
    uint8_t alphaType;
};

// Every compression kind and alpha setting the dialog can store, with the header fields
// the format gives for it.
const Choice kChoices[] = {
    {0, 0, 1, 0, 8}, {0, 1, 1, 1, 8}, {0, 2, 1, 4, 8}, {0, 3, 1, 8, 8},
    {1, 0, 2, 0, 0}, {1, 1, 2, 1, 0}, {1, 2, 2, 4, 1}, {1, 3, 2, 8, 1},
    {2, 0, 2, 8, 7}, {2, 1, 2, 8, 7}, {2, 2, 2, 8, 7}, {2, 3, 2, 8, 7},
    {3, 0, 3, 0, 2}, {3, 1, 3, 0, 2}, {3, 2, 3, 0, 2}, {3, 3, 3, 8, 8},
};

std::string Describe(const Choice& c) {
    return "kind " + std::to_string(c.kind) + " alpha " + std::to_string(c.alpha);
}

// Up to 16 x 16 pixels, every pixel a distinct colour (red and green follow x and y), so a
// palette of at most 256 colours holds each one exactly. Pixel (0, 0) is all zero.
std::vector<uint8_t> DistinctColours(int32_t width, int32_t height) {
    std::vector<uint8_t> rgba;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            rgba.push_back(uint8_t(x * 16));
            rgba.push_back(uint8_t(y * 16));
            rgba.push_back(uint8_t(x * y * 8));
            rgba.push_back(uint8_t((x + y) * 32));
        }
    }
    return rgba;
}

uint32_t U32At(const std::vector<uint8_t>& file, size_t at) {
    return uint32_t(file.at(at)) | uint32_t(file.at(at + 1)) << 8 |
           uint32_t(file.at(at + 2)) << 16 | uint32_t(file.at(at + 3)) << 24;
}
uint32_t MipOffset(const std::vector<uint8_t>& file, size_t k) {
    return U32At(file, 20 + 4 * k);
}
uint32_t MipSize(const std::vector<uint8_t>& file, size_t k) {
    return U32At(file, 84 + 4 * k);
}

// The level sizes of the complete chain: both sides halve, never below 1, down to 1 x 1.
std::vector<std::pair<uint32_t, uint32_t>> LevelSides(uint32_t width, uint32_t height) {
    std::vector<std::pair<uint32_t, uint32_t>> sides{{width, height}};
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        sides.push_back({width, height});
    }
    return sides;
}

uint32_t LevelLength(const Choice& c, uint32_t w, uint32_t h) {
    const uint32_t n = w * h;
    switch (c.encoding) {
    case 1:
        return n + (c.alphaDepth == 1   ? n / 8
                    : c.alphaDepth == 4 ? n / 2
                    : c.alphaDepth == 8 ? n
                                        : 0);
    case 2:
        return ((w + 3) / 4) * ((h + 3) / 4) * (c.alphaDepth <= 1 ? 8 : 16);
    default:
        return 4 * n;
    }
}

// WriteStart alone, as a host that went straight to it would call it.
int16_t CallWriteStart(TestHost& host, int32_t kind, int32_t alpha) {
    SetSaveRequest(blptest::DialogRequest(kind, alpha));
    return host.Step(formatSelectorWriteStart);
}

} // namespace

TEST(Write, EverySaveChoiceWritesTheHeaderFieldsOfItsRow) {
    for (const Choice& c : kChoices) {
        TestHost host;
        host.SetImageToSave(8, 4, DistinctColours(8, 4));
        ASSERT_EQ(host.Save(c.kind, c.alpha), 0) << Describe(c);
        const std::vector<uint8_t> file = host.FileBytes();
        ASSERT_GE(file.size(), kLevel0At) << Describe(c);
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "BLP2") << Describe(c);
        EXPECT_EQ(U32At(file, 4), 1u) << Describe(c) << ": type";
        EXPECT_EQ(file[8], c.encoding) << Describe(c);
        EXPECT_EQ(file[9], c.alphaDepth) << Describe(c);
        EXPECT_EQ(file[10], c.alphaType) << Describe(c);
        EXPECT_EQ(file[11], 1) << Describe(c) << ": hasMips";
        EXPECT_EQ(U32At(file, 12), 8u) << Describe(c) << ": width";
        EXPECT_EQ(U32At(file, 16), 4u) << Describe(c) << ": height";
    }
}

TEST(Write, LevelsLieBackToBackAfterThePaletteBlockAndEndTheFile) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {2, 2}, {8, 4}, {2, 16}};
    for (const auto& [width, height] : sizes) {
        for (const Choice& c : kChoices) {
            const std::string what =
                Describe(c) + " " + std::to_string(width) + " x " + std::to_string(height);
            const std::vector<uint8_t> image = DistinctColours(width, height);
            TestHost host;
            host.SetImageToSave(width, height, image);
            ASSERT_EQ(host.Save(c.kind, c.alpha), 0) << what;
            const std::vector<uint8_t> file = host.FileBytes();

            const auto sides = LevelSides(uint32_t(width), uint32_t(height));
            uint32_t expectedOffset = kLevel0At;
            for (size_t k = 0; k < 16; ++k) {
                if (k < sides.size()) {
                    EXPECT_EQ(MipOffset(file, k), expectedOffset) << what << " level " << k;
                    EXPECT_EQ(MipSize(file, k), LevelLength(c, sides[k].first, sides[k].second))
                        << what << " level " << k;
                    expectedOffset += MipSize(file, k);
                } else {
                    EXPECT_EQ(MipOffset(file, k), 0u) << what << " entry " << k;
                    EXPECT_EQ(MipSize(file, k), 0u) << what << " entry " << k;
                }
            }
            EXPECT_EQ(file.size(), expectedOffset) << what << ": nothing after the last level";

            if (c.encoding == 1) {
                // The used colours come first with alpha 255; every later entry is all zero.
                size_t used = 0;
                while (used < 256 && file[148 + 4 * used + 3] == 255)
                    ++used;
                EXPECT_GE(used, 1u) << what;
                for (size_t at = 148 + 4 * used; at < kLevel0At; ++at)
                    ASSERT_EQ(file[at], 0) << what << " palette byte " << at - 148;
                // Every pixel is one of at most 256 distinct colours, so its entry holds it
                // exactly, stored blue, green, red.
                for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
                    const uint8_t index = file[kLevel0At + i];
                    ASSERT_LT(index, used) << what << " pixel " << i;
                    const uint8_t* entry = &file[148 + 4 * index];
                    EXPECT_EQ(entry[2], image[4 * i]) << what << " pixel " << i;
                    EXPECT_EQ(entry[1], image[4 * i + 1]) << what << " pixel " << i;
                    EXPECT_EQ(entry[0], image[4 * i + 2]) << what << " pixel " << i;
                }
            } else {
                EXPECT_TRUE(std::all_of(file.begin() + 148, file.begin() + kLevel0At,
                                        [](uint8_t b) { return b == 0; }))
                    << what << ": DXT and uncompressed files carry a zero palette block";
            }
            if (c.encoding == 3) {
                // Level 0 is the fetched image as blue, green, red and alpha (or 255),
                // zero bytes included.
                for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
                    const uint8_t* pixel = &file[kLevel0At + 4 * i];
                    EXPECT_EQ(pixel[0], image[4 * i + 2]) << what << " pixel " << i;
                    EXPECT_EQ(pixel[1], image[4 * i + 1]) << what << " pixel " << i;
                    EXPECT_EQ(pixel[2], image[4 * i]) << what << " pixel " << i;
                    EXPECT_EQ(pixel[3], c.alphaDepth == 8 ? image[4 * i + 3] : 255)
                        << what << " pixel " << i;
                }
            }

            // The converter encodes through the same function; both must write the same bytes.
            blp::LevelImage level0{uint32_t(width), uint32_t(height), 4, image};
            const std::vector<uint8_t> converted =
                blp::EncodeImage(level0, blptest::DialogRequest(c.kind, c.alpha)).bytes;
            EXPECT_TRUE(file == converted) << what << ": differs from the converter's bytes";
        }
    }
}

TEST(Write, FileExamples) {
    struct Example {
        int32_t width, height, kind, alpha;
        std::vector<uint32_t> offsets, sizes;
        size_t length;
    };
    const Example examples[] = {
        {1, 1, 0, 0, {1172}, {1}, 1173},
        // 8 indices and one alpha byte, then 2 x 1 (no whole alpha byte) and 1 x 1.
        {4, 2, 0, 1, {1172, 1181, 1183}, {9, 2, 1}, 1184},
        {4, 4, 1, 0, {1172, 1180, 1188}, {8, 8, 8}, 1196},
        // The complete chain: 256 x 64 halves down to 1 x 1 in 9 levels, one byte per pixel.
        {256,
         64,
         0,
         0,
         {1172, 17556, 21652, 22676, 22932, 22996, 23012, 23016, 23018},
         {16384, 4096, 1024, 256, 64, 16, 4, 2, 1},
         23019},
    };
    for (const Example& e : examples) {
        const std::string what = std::to_string(e.width) + " x " + std::to_string(e.height);
        TestHost host;
        host.SetImageToSave(e.width, e.height,
                            std::vector<uint8_t>(size_t(e.width) * e.height * 4, 0x60));
        ASSERT_EQ(host.Save(e.kind, e.alpha), 0) << what;
        const std::vector<uint8_t> file = host.FileBytes();
        EXPECT_EQ(file.size(), e.length) << what;
        for (size_t k = 0; k < 16; ++k) {
            EXPECT_EQ(MipOffset(file, k), k < e.offsets.size() ? e.offsets[k] : 0) << what << k;
            EXPECT_EQ(MipSize(file, k), k < e.sizes.size() ? e.sizes[k] : 0) << what << k;
        }
    }
}

TEST(Write, OnePixelIndexedFileEndsWithTheIndexOfItsColour) {
    TestHost host;
    host.SetImageToSave(1, 1, {0x30, 0x20, 0x10, 0x99});
    ASSERT_EQ(host.Save(0, 0), 0);
    const std::vector<uint8_t> file = host.FileBytes();
    ASSERT_EQ(file.size(), 1173u);
    const uint8_t index = file.back();
    const std::vector<uint8_t> entry(file.begin() + 148 + 4 * index,
                                     file.begin() + 148 + 4 * index + 4);
    EXPECT_EQ(entry, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF}));
}

TEST(Write, EstimateFollowsTheFixedFormula) {
    struct Case {
        int16_t mode;
        int32_t width, height;
        int16_t depth, planes;
        int32_t imageRsrcSize;
        int32_t expected;
    };
    const Case cases[] = {
        // 256 x 4 x 256 + 148, whatever the compression kind.
        {plugInModeRGBColor, 256, 256, 8, 4, 0, 262292},
        // 256 x 1 x 256 + 148 + 768 for the colour table.
        {plugInModeIndexedColor, 256, 256, 8, 1, 0, 66452},
        // Bitmap rows round up to whole bytes: (10 + 7) / 8 = 2; image resources count too.
        {plugInModeRGBColor, 10, 3, 1, 1, 1000, 2 * 3 + 148 + 1000},
        // 16 bits per channel: 3 x 16 / 8 = 6 bytes per plane row.
        {plugInModeRGBColor, 3, 2, 16, 3, 0, 6 * 3 * 2 + 148},
        // 65536 x 4 x 65536 is 2^34: only the low 32 bits reach the host.
        {plugInModeRGBColor, 65536, 65536, 8, 4, 0, 148},
    };
    for (const Case& c : cases) {
        TestHost host;
        host.SetImageToSave(c.width, c.height, {}, c.mode, c.depth, c.planes);
        host.Set(fmt::imageRsrcSize, c.imageRsrcSize);
        host.Set(fmt::maxData, int32_t(99));
        host.Set(fmt::data, static_cast<void*>(&host));
        ASSERT_EQ(host.Call(formatSelectorEstimatePrepare), 0);
        EXPECT_EQ(host.Get<int32_t>(fmt::maxData), 0);
        ASSERT_EQ(host.Call(formatSelectorEstimateStart), 0);
        EXPECT_EQ(host.Get<int32_t>(fmt::minDataBytes), c.expected) << c.width << " x " << c.height;
        EXPECT_EQ(host.Get<int32_t>(fmt::maxDataBytes), c.expected) << c.width << " x " << c.height;
        EXPECT_EQ(host.Get<void*>(fmt::data), nullptr);
        EXPECT_EQ(host.log.writes, 0) << "estimating writes nothing";
    }
}

TEST(Write, RowsComeOneByOneWithProgressThenTheFileGoesInPiecesOfAtMost65535Bytes) {
    struct Case {
        int32_t width, height, kind, alpha;
        bool use32Bit;
        size_t fileSize;
    };
    const Case cases[] = {
        {1, 1, 0, 0, true, 1173},         // one piece, shorter than the header and palette
        {4, 2, 0, 1, false, 1184},        // odd payloads
        {8, 16, 3, 3, true, 1172 + 684},  // even payloads only
        {16, 4, 2, 0, false, 1172 + 144}, // DXT5
        // Level 0 alone is 65536 bytes; the file, 88552, is cut after 65535.
        {128, 128, 3, 3, false, 1172 + 87380},
        // Pieces of 65535, 65535 and 44866 bytes: the cuts land inside levels 0 and 1.
        {256, 128, 3, 3, false, 1172 + 174764},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        TestHost host;
        host.use32BitCoordinates = c.use32Bit;
        host.SetImageToSave(c.width, c.height, DistinctColours(c.width, c.height));
        ASSERT_EQ(host.Save(c.kind, c.alpha), 0) << what;

        // The rows wanted: four interleaved 8-bit planes, the fourth marked as transparency.
        EXPECT_EQ(host.Get<int16_t>(fmt::planes), 4);
        EXPECT_EQ(host.Get<int16_t>(fmt::loPlane), 0);
        EXPECT_EQ(host.Get<int16_t>(fmt::hiPlane), 3);
        EXPECT_EQ(host.Get<int16_t>(fmt::colBytes), 4);
        EXPECT_EQ(host.Get<int32_t>(fmt::rowBytes), 4 * c.width);
        EXPECT_EQ(host.Get<int16_t>(fmt::depth), 8);
        EXPECT_EQ(host.Get<int32_t>(fmt::planeBytes), 1);
        EXPECT_EQ(host.Get<int32_t>(fmt::transparencyPlane), 3);

        ASSERT_EQ(host.log.advanceStateCalls, c.height) << what;
        std::vector<std::pair<int32_t, int32_t>> progress;
        for (int32_t r = 0; r < c.height; ++r) {
            const VRect rect = host.log.rects[size_t(r)];
            EXPECT_EQ(rect.top, r) << what;
            EXPECT_EQ(rect.left, 0) << what;
            EXPECT_EQ(rect.bottom, r + 1) << what;
            EXPECT_EQ(rect.right, c.width) << what;
            progress.push_back({r + 1, c.height});
        }
        EXPECT_EQ(host.log.progress, progress) << what;

        // Pieces of 65535 bytes (the largest count the host's write keeps) and the rest, written
        // back to back from the start: the host seeks once and nothing is written twice.
        const std::vector<uint8_t> file = host.FileBytes();
        ASSERT_EQ(file.size(), c.fileSize) << what;
        std::vector<uint32_t> counts;
        for (size_t left = file.size(); left > 0; left -= std::min<size_t>(left, 65535))
            counts.push_back(uint32_t(std::min<size_t>(left, 65535)));
        EXPECT_EQ(host.log.writeCounts, counts) << what;
        EXPECT_EQ(host.log.writes, int(counts.size())) << what;
        EXPECT_EQ(host.log.seeks, 1) << what << ": one seek to the start, none back";

        EXPECT_EQ(host.Get<void*>(fmt::data), nullptr) << what;
        EXPECT_EQ(host.log.bufferNew, 1) << what;
        EXPECT_EQ(host.log.bufferDispose, 1) << what;
        EXPECT_EQ(host.LiveBuffers(), 0) << what;
    }
}

TEST(Write, SecondSaveStartsAtTheStartOfItsFileWithItsOwnOptions) {
    TestHost host;
    host.SetImageToSave(4, 4, DistinctColours(4, 4));
    ASSERT_EQ(host.Save(1, 0), 0);
    ASSERT_EQ(host.FileBytes().size(), 1196u);

    // A fresh empty file whose position still stands where the first save ended.
    ASSERT_EQ(ftruncate(host.fd, 0), 0);
    ASSERT_EQ(lseek(host.fd, 0, SEEK_CUR), 1196);
    host.SetImageToSave(2, 2, DistinctColours(2, 2));
    for (int16_t selector : {formatSelectorOptionsPrepare, formatSelectorEstimatePrepare,
                             formatSelectorEstimateStart, formatSelectorWritePrepare})
        ASSERT_EQ(host.Call(selector), 0);
    ASSERT_EQ(CallWriteStart(host, 3, 3), 0);
    ASSERT_EQ(host.Call(formatSelectorWriteFinish), 0);

    const std::vector<uint8_t> file = host.FileBytes();
    // 2 x 2 and 1 x 1 in BGRA: 16 + 4 bytes after the palette block.
    ASSERT_EQ(file.size(), kLevel0At + 20);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "BLP2");
    EXPECT_EQ(file[8], 3);
    EXPECT_EQ(file[9], 8);
    EXPECT_EQ(file[10], 8);
    EXPECT_EQ(U32At(file, 12), 2u);
    EXPECT_EQ(U32At(file, 16), 2u);
}
