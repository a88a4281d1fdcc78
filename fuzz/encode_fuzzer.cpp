// The writer on any image and request: the input's first bytes choose the version, the
// compression kind, the alpha depth, the JPEG quality and the sides (each 1 to 64), the rest are
// the pixels (repeated as far as needed). Besides the sanitizers, every run checks that a request
// the writer refuses gives BadChoice and no bytes, and that whatever it writes reads back whole
// through blpconv's reader: a consistent layout the reader decodes, every level at its sides with
// the planes its alpha depth gives, palette and BGRA alpha exactly as the depth keeps it, and a
// BLP1 JPEG header within 624 bytes.
#include "BLP/Blp1Header.h"
#include "BLP/Encode.h"
#include "BLP/internal/MipChain.h"
#include "blp_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kChoiceBytes = 6;
constexpr uint8_t kDepths[] = {0, 1, 4, 8, 2}; // 2: a depth no plane has

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "encode_fuzzer: %s\n", what);
    std::abort();
}

// The alpha a level decodes to when its depth keeps it exactly.
int KeptAlpha(int alpha, int depth) {
    if (depth == 1) return alpha >= 128 ? 255 : 0;
    if (depth == 4) return alpha / 17 * 17;
    return alpha;
}

int PlanesOf(const blp::SaveRequest& request) {
    return request.alphaDepth == 0 ? 3 : 4;
}

void RequireLevelsReadBack(const std::vector<uint8_t>& file, const blp::SaveRequest& request,
                           const std::vector<blp::LevelImage>& chain) {
    const blpconv::BlpReport report = blpconv::InspectBlp(file.data(), file.size());
    Require(report.info.version == request.version, "the file is of another version");
    Require(report.problems.empty(), "info finds problems in the level table");
    Require(report.reader.decodes, "the reader refuses the file");
    Require(report.info.levels.size() == chain.size(), "the table does not hold the whole chain");
    if (request.encoding == blp::Encoding::Jpeg)
        Require(report.info.jpegHeaderLength.value_or(0) <= blp::kBlp1MaxJpegHeader,
                "a JPEG header over 624");
    // BLP2's plane drops the pixels of a last, partly filled byte; BLP1's keeps them.
    const bool exactAlpha = request.encoding == blp::Encoding::Palette ||
                            (request.encoding == blp::Encoding::Bgra && request.alphaDepth == 8);
    const size_t perByte = request.alphaDepth == 1 ? 8 : request.alphaDepth == 4 ? 2 : 1;
    for (size_t k = 0; k < chain.size(); ++k) {
        blp::LevelImage level;
        std::string error;
        Require(blpconv::DecodeBlp(file.data(), file.size(), int(k), level, error),
                "a level does not decode");
        Require(level.width == chain[k].width && level.height == chain[k].height,
                "a level decodes at other sides");
        Require(level.planes == PlanesOf(request), "a level decodes with other planes");
        if (!exactAlpha || level.planes != 4) continue;
        const size_t n = size_t(level.width) * level.height;
        const bool tailDropped = request.version == blp::Version::Blp2;
        const size_t kept = tailDropped ? n - n % perByte : n;
        for (size_t i = 0; i < kept; ++i)
            Require(level.pixels[4 * i + 3] ==
                        KeptAlpha(chain[k].pixels[4 * i + 3], request.alphaDepth),
                    "alpha does not read back as the depth keeps it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kChoiceBytes) return 0;
    const blp::Version version = data[0] & 1 ? blp::Version::Blp1 : blp::Version::Blp2;
    const auto kind = blp::Compression(data[1] % 5);
    blp::SaveRequest request = blp::RequestFor(version, kind, kDepths[data[2] % 5]);
    request.jpegQuality = data[3];
    blp::LevelImage level0;
    level0.width = 1u << (data[4] % 7);
    level0.height = 1u << (data[5] % 7);
    level0.pixels.resize(size_t(level0.width) * level0.height * 4);
    const size_t given = size - kChoiceBytes;
    for (size_t i = 0; i < level0.pixels.size(); ++i)
        level0.pixels[i] = given ? data[kChoiceBytes + i % given] : 0;

    const std::vector<blp::LevelImage> chain = blp::BuildMipChain(level0);
    const blp::EncodedImage image = blp::EncodeImage(level0, request);
    if (!blp::IsWritable(request)) {
        Require(image.status == blp::Status::BadChoice && image.bytes.empty(),
                "a refused request wrote a file");
        return 0;
    }
    Require(image.status == blp::Status::Ok, "a request the writer takes is refused");
    RequireLevelsReadBack(image.bytes, request, chain);
    return 0;
}
