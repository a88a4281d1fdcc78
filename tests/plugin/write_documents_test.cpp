// Saving documents of each image mode, depth and plane count: the planes the writer asks the
// host for, the pixels the file then holds, and the documents it refuses with a message.
#include "TestHost.h"

#include "BLP/Encode.h"
#include "DialogRequest.h"
#include "PluginGlobals.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using testhost::TestHost;

namespace {

namespace fmt = hostabi::format;

constexpr size_t kLevel0At = 1172;
constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 4;
constexpr int16_t kModeBitmap = 0;
constexpr int16_t kModeCMYK = 4;
constexpr int16_t kModeMultichannel = 7;
constexpr int16_t kModeDuotone = 8;
constexpr int16_t kModeLab = 9;

const char* const kModeMessage = "BLP files hold 8-bit RGB or grayscale images: convert the image "
                                 "to RGB Color, 8 Bits/Channel, and save again.";
const char* const kDimensionsMessage = "BLP Image Dimensions must each be a power of two!";

// `planes` interleaved bytes per pixel, every byte different from its neighbours.
std::vector<uint8_t> DocumentPixels(int planes) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * planes);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 29 + 5);
    return pixels;
}

// What the file must hold: grey fills red, green and blue, the transparency plane (if any)
// gives alpha, otherwise 255, and planes past those are dropped.
std::vector<uint8_t> ExpectedRgba(const std::vector<uint8_t>& pixels, int16_t mode, int planes) {
    std::vector<uint8_t> rgba;
    for (size_t at = 0; at < pixels.size(); at += size_t(planes)) {
        const uint8_t* p = &pixels[at];
        const bool grey = mode == plugInModeGrayScale;
        rgba.push_back(p[0]);
        rgba.push_back(grey ? p[0] : p[1]);
        rgba.push_back(grey ? p[0] : p[2]);
        const int alphaPlane = grey ? 1 : 3;
        rgba.push_back(planes > alphaPlane ? p[alphaPlane] : 255);
    }
    return rgba;
}

struct SavedDocument {
    std::string name;
    int16_t mode;
    int16_t planes;      // the document's
    int16_t asked;       // the planes the writer asks for: 0 .. asked - 1
    int32_t transparent; // the transparency plane it names, 0 for none
};

// The host refuses planes the document does not have, as a real host does: a writer asking
// for four planes of every document fails here on the three-plane and grey ones.
const SavedDocument kSavedDocuments[] = {
    {"RGB with transparency", plugInModeRGBColor, 4, 4, 3},
    {"RGB without transparency", plugInModeRGBColor, 3, 3, 0},
    {"RGB with transparency and an extra channel", plugInModeRGBColor, 5, 4, 3},
    {"grayscale", plugInModeGrayScale, 1, 1, 0},
    {"grayscale with transparency", plugInModeGrayScale, 2, 2, 1},
    {"grayscale with transparency and an extra channel", plugInModeGrayScale, 3, 2, 1},
};

TEST(WriteDocuments, EachSavableDocumentIsAskedForItsOwnPlanes) {
    for (const SavedDocument& d : kSavedDocuments) {
        SCOPED_TRACE(d.name);
        const std::vector<uint8_t> pixels = DocumentPixels(d.planes);
        TestHost host;
        host.SetImageToSave(kWidth, kHeight, pixels, d.mode, 8, d.planes);
        ASSERT_EQ(host.Save(3, 3), 0);
        EXPECT_EQ(host.log.refusedPlanes, 0);
        EXPECT_EQ(host.log.advanceStateCalls, kHeight);

        EXPECT_EQ(host.Get<int16_t>(fmt::planes), d.asked);
        EXPECT_EQ(host.Get<int16_t>(fmt::loPlane), 0);
        EXPECT_EQ(host.Get<int16_t>(fmt::hiPlane), d.asked - 1);
        EXPECT_EQ(host.Get<int16_t>(fmt::colBytes), d.asked);
        EXPECT_EQ(host.Get<int32_t>(fmt::rowBytes), d.asked * kWidth);
        EXPECT_EQ(host.Get<int32_t>(fmt::planeBytes), 1);
        EXPECT_EQ(host.Get<int16_t>(fmt::depth), 8);
        EXPECT_EQ(host.Get<int32_t>(fmt::transparencyPlane), d.transparent);

        // Uncompressed with 8-bit alpha keeps every pixel as blue, green, red, alpha.
        const std::vector<uint8_t> rgba = ExpectedRgba(pixels, d.mode, d.planes);
        const std::vector<uint8_t> file = host.FileBytes();
        ASSERT_GE(file.size(), kLevel0At + rgba.size());
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const uint8_t* stored = &file[kLevel0At + i];
            ASSERT_EQ(stored[0], rgba[i + 2]) << "pixel " << i / 4;
            ASSERT_EQ(stored[1], rgba[i + 1]) << "pixel " << i / 4;
            ASSERT_EQ(stored[2], rgba[i]) << "pixel " << i / 4;
            ASSERT_EQ(stored[3], rgba[i + 3]) << "pixel " << i / 4;
        }
    }
}

// The other encodings take the same expanded pixels: the converter's bytes for them. One
// choice per compression kind, alpha kept by some and dropped by others.
TEST(WriteDocuments, EveryKindEncodesTheExpandedPixels) {
    const std::pair<int32_t, int32_t> choices[] = {{0, 3}, {1, 1}, {2, 0}, {3, 0}};
    for (const SavedDocument& d : kSavedDocuments) {
        const std::vector<uint8_t> pixels = DocumentPixels(d.planes);
        const blp::LevelImage level0{uint32_t(kWidth), uint32_t(kHeight), 4,
                                     ExpectedRgba(pixels, d.mode, d.planes)};
        for (const auto& [kind, alpha] : choices) {
            SCOPED_TRACE(d.name + ", kind " + std::to_string(kind) + " alpha " +
                         std::to_string(alpha));
            TestHost host;
            host.SetImageToSave(kWidth, kHeight, pixels, d.mode, 8, d.planes);
            ASSERT_EQ(host.Save(kind, alpha), 0);
            EXPECT_TRUE(host.FileBytes() ==
                        blp::EncodeImage(level0, blptest::DialogRequest(kind, alpha)).bytes);
        }
    }
}

struct RefusedDocument {
    std::string name;
    int32_t width, height;
    int16_t mode, depth, planes;
    const char* message;
};

const RefusedDocument kRefusedDocuments[] = {
    {"CMYK", 8, 4, kModeCMYK, 8, 4, kModeMessage},
    {"Lab", 8, 4, kModeLab, 8, 3, kModeMessage},
    {"bitmap", 8, 4, kModeBitmap, 1, 1, kModeMessage},
    {"indexed", 8, 4, plugInModeIndexedColor, 8, 1, kModeMessage},
    {"multichannel", 8, 4, kModeMultichannel, 8, 3, kModeMessage},
    {"duotone", 8, 4, kModeDuotone, 8, 1, kModeMessage},
    {"RGB, 16 bits", 8, 4, plugInModeRGBColor, 16, 3, kModeMessage},
    {"RGB with transparency, 16 bits", 8, 4, plugInModeRGBColor, 16, 4, kModeMessage},
    {"grayscale, 16 bits", 8, 4, plugInModeGrayScale, 16, 1, kModeMessage},
    {"RGB, 32 bits", 8, 4, plugInModeRGBColor, 32, 3, kModeMessage},
    {"RGB, 100 x 64", 100, 64, plugInModeRGBColor, 8, 4, kDimensionsMessage},
    {"grayscale, 64 x 96", 64, 96, plugInModeGrayScale, 8, 1, kDimensionsMessage},
    // Both wrong: the sides are looked at first.
    {"CMYK, 3 x 4", 3, 4, kModeCMYK, 8, 4, kDimensionsMessage},
};

// The host shows errorString's text only with errReportString; the save ends before the
// options dialog, with nothing asked for and nothing written.
TEST(WriteDocuments, OtherDocumentsAreRefusedWithAMessage) {
    for (const RefusedDocument& d : kRefusedDocuments) {
        SCOPED_TRACE(d.name);
        TestHost host;
        host.SetImageToSave(d.width, d.height, {}, d.mode, d.depth, d.planes);
        host.Set(fmt::maxData, int32_t(1234));
        EXPECT_EQ(host.Save(3, 3), errReportString);
        EXPECT_EQ(host.ErrorString(), d.message);
        EXPECT_EQ(host.Get<int32_t>(fmt::maxData), 0);
        EXPECT_EQ(host.log.advanceStateCalls, 0);
        EXPECT_EQ(host.log.writes, 0);
        EXPECT_EQ(host.SuitesHeld(), 0) << "a failed call releases the suites";
    }
}

// A host that goes to WriteStart without OptionsPrepare gets paramErr and no row is asked for.
TEST(WriteDocuments, WriteStartRefusesOtherDocumentsBeforeTheFileIsTouched) {
    for (const RefusedDocument& d : kRefusedDocuments) {
        SCOPED_TRACE(d.name);
        TestHost host;
        host.SetEmptyFile();
        host.SetImageToSave(d.width, d.height, {}, d.mode, d.depth, d.planes);
        SetSaveRequest(blptest::DialogRequest(3, 3));
        EXPECT_EQ(host.Step(formatSelectorWriteStart), paramErr);
        EXPECT_EQ(host.log.seeks, 0);
        EXPECT_EQ(host.log.bufferNew, 0);
        EXPECT_EQ(host.log.advanceStateCalls, 0);
        EXPECT_TRUE(host.FileBytes().empty());
    }
}

} // namespace
