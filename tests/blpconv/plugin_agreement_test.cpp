// blpconv and the plug-in, driven through the test host, on the same pixels and files: the
// converter writes the very bytes the plug-in saves, and `info`/`decode` predict its open.
#include "TestHost.h"
#include "blp1_cases.h"
#include "blp_cases.h"
#include "blpconv_test_support.h"
#include "png_io.h"

#include <gtest/gtest.h>

namespace {

using namespace blpconvtest;

// The same two indices that pick the command-line words from kKinds and kAlphas are handed to the
// host's Save, so the order of those tables has to match Save's own numbering. Each size runs all
// 16 pairs; the PNG is written once per size, while out.blp is written anew for each pair.
TEST(BlpconvPlugin, EncodeWritesThePluginsBytesForEveryDialogChoice) {
    ScratchDir dir;
    const std::pair<uint32_t, uint32_t> sizes[] = {{32, 16}, {1, 1}, {4, 64}};
    for (const auto& [width, height] : sizes) {
        const blp::LevelImage image = TestPattern(width, height);
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(blpconv::EncodePng(image, png, error)) << error;
        WriteBytes(dir / "src.png", png);
        for (int kind = 0; kind < 4; ++kind) {
            for (int alpha = 0; alpha < 4; ++alpha) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " +
                             kKinds[kind] + "/" + kAlphas[alpha]);
                const RunResult run =
                    RunBlpconv({"encode", dir / "src.png", dir / "out.blp", "--compression",
                                kKinds[kind], "--alpha", kAlphas[alpha]});
                ASSERT_EQ(run.exitCode, 0) << run.err;

                testhost::TestHost host;
                host.SetImageToSave(int32_t(width), int32_t(height), image.pixels);
                ASSERT_EQ(host.Save(kind, alpha), 0);
                EXPECT_EQ(ReadBytes(dir / "out.blp"), host.FileBytes());
            }
        }
    }
}

// What the host receives: the decoded pixels with every 0 byte delivered as 1.
std::vector<uint8_t> AsDelivered(std::vector<uint8_t> pixels) {
    // The mapping can't be undone, since 0 and 1 both arrive as 1: {0, 1, 7} becomes {1, 1, 7}.
    // That is why the decoded side is altered for the comparison and not the received one.
    for (uint8_t& byte : pixels)
        if (byte == 0) byte = 1;
    return pixels;
}

void ExpectReaderAgrees(const std::string& name, const std::vector<uint8_t>& bytes) {
    SCOPED_TRACE(name);
    const blpconv::BlpReport report = blpconv::InspectBlp(bytes.data(), bytes.size());
    testhost::TestHost host;
    const int16_t result = host.Open(bytes);
    // A predicted refusal must match the host's exact result code, and there are no pixels to
    // compare after it.
    if (!report.reader.decodes) {
        EXPECT_EQ(result, report.reader.code) << report.reader.reason;
        return;
    }
    ASSERT_EQ(result, 0) << report.reader.reason;
    blp::LevelImage decoded;
    std::string error;
    ASSERT_TRUE(blpconv::DecodeBlp(bytes.data(), bytes.size(), 0, decoded, error)) << error;
    EXPECT_EQ(host.receivedPlanes, decoded.planes);
    EXPECT_EQ(host.received, AsDelivered(decoded.pixels));
}

TEST(BlpconvPlugin, InfoPredictsWhatTheReaderDoes) {
    for (const ReaderCase& c : ReaderCases())
        ExpectReaderAgrees(c.name, c.bytes);
    for (const ReaderCase& c : Blp1ReaderCases())
        ExpectReaderAgrees(c.name, c.bytes);

    // The cases built in memory have run by now, so their failures still count where the sample
    // folder is absent and the rest is skipped.
    const fs::path samples = BLP_SAMPLES_DIR;
    if (!fs::exists(samples / "hostile"))
        GTEST_SKIP() << "public samples not found in " << samples << " (BLP_SAMPLES_DIR)";
    // directory_iterator does not descend into subfolders, so the two below the sample folder are
    // listed by name.
    for (const fs::path& folder : {samples, samples / "hostile", samples / "blp1"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".blp")
                ExpectReaderAgrees(entry.path().filename().string(), ReadBytes(entry.path()));
}

} // namespace
