// blpconv's `info` and `decode` on the input as a .blp file, in process: the report as text and
// as JSON, then every level from 0 to 15 that `decode --level` could be asked for, each decoded
// image encoded as the PNG that `decode` would write. Besides the sanitizers, every run checks
// that the report and the decoder agree, and that the plug-in, opening the same bytes through
// the test host, does what the report predicts of its reader.
#include "BLP/Reader.h"
#include "TestHost.h"
#include "blp_file.h"
#include "info_format.h"
#include "png_io.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Larger levels that decode are legitimate but slow every run down; PNG encoding is slower
// still. Levels the decoder refuses are always run, whatever size they claim.
constexpr uint64_t kMaxPixels = uint64_t(1) << 17;
constexpr uint64_t kMaxPngPixels = uint64_t(1) << 16;
constexpr int kLevels = 16;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "blpconv_fuzzer: %s\n", what);
    std::abort();
}

bool DecodesLarge(const blpconv::BlpReport& report, int level) {
    const blp::FileInfo& info = report.info;
    if (level == 0)
        return uint64_t(info.width) * info.height > kMaxPixels && info.status == blp::Status::Ok;
    for (const blp::LevelEntry& entry : info.levels)
        if (entry.index == uint32_t(level))
            return uint64_t(entry.width) * entry.height > kMaxPixels &&
                   entry.status == blp::Status::Ok;
    return false;
}

// The host receives the decoded pixels with every 0 byte delivered as 1.
void RequireReaderAgrees(const std::vector<uint8_t>& file, const blpconv::BlpReport& report,
                         const blp::LevelImage& level0) {
    testhost::TestHost host;
    const int16_t result = host.Open(file);
    if (!report.reader.decodes) {
        Require(result == report.reader.code, "the reader refuses with another code than info's");
        return;
    }
    Require(result == noErr, "info says the reader decodes, but the open fails");
    Require(host.receivedPlanes == level0.planes, "the reader gives other planes than decode");
    Require(host.received.size() == level0.pixels.size(), "the reader gives another size");
    for (size_t i = 0; i < level0.pixels.size(); ++i)
        Require(host.received[i] == std::max<uint8_t>(level0.pixels[i], 1),
                "the reader delivers other pixels than decode");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // info decodes a JPEG level 0 to learn the reader's verdict: large ones are left out here.
    blp::MemorySource source(data, size);
    const blp::FileInfo info = blp::OpenFile(source);
    if (info.judgedWhenDecoded && info.status == blp::Status::Ok &&
        uint64_t(info.width) * info.height > kMaxPixels)
        return 0;
    const blpconv::BlpReport report = blpconv::InspectBlp(data, size);
    Require(!blpconv::InfoText("fuzz.blp", report).empty(), "empty info text");
    const std::string json = blpconv::InfoJson("fuzz.blp", report);
    Require(std::count(json.begin(), json.end(), '\n') <= 1, "info --json is not one line");
    if (report.reader.decodes)
        Require(report.reader.planes == 3 || report.reader.planes == 4, "planes neither 3 nor 4");

    for (int level = 0; level < kLevels; ++level) {
        if (DecodesLarge(report, level)) continue;
        blp::LevelImage image;
        std::string error;
        const bool decoded = blpconv::DecodeBlp(data, size, level, image, error);
        if (level == 0) {
            Require(decoded == report.reader.decodes, "decode and info disagree");
            RequireReaderAgrees(std::vector<uint8_t>(data, data + size), report, image);
        }
        if (!decoded) {
            Require(!error.empty(), "a refused decode without a reason");
            continue;
        }
        Require(image.planes == 3 || image.planes == 4, "decoded planes neither 3 nor 4");
        Require(image.pixels.size() == uint64_t(image.width) * image.height * image.planes,
                "decoded pixels do not match the decoded size");
        if (uint64_t(image.width) * image.height > kMaxPngPixels) continue;
        std::vector<uint8_t> png;
        Require(blpconv::EncodePng(image, png, error) && !png.empty(), "PNG encoding failed");
    }
    return 0;
}
