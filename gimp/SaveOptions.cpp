#include "SaveOptions.h"

#include <algorithm>

// file-blp-save numbers versions and compressions as the codec does, so they convert as they are.
static_assert(int32_t(blp::Version::Blp1) == 1 && int32_t(blp::Version::Blp2) == 2);
static_assert(int32_t(blp::Compression::Indexed) == 0 && int32_t(blp::Compression::Dxt) == 1 &&
              int32_t(blp::Compression::Dxt5) == 2 &&
              int32_t(blp::Compression::Uncompressed) == 3 &&
              int32_t(blp::Compression::Jpeg) == kCompressionJpeg);

namespace {

constexpr int32_t kVersions[] = {2, 1};
constexpr int32_t kCompressions[] = {0, 1, 2, 3, kCompressionJpeg};
constexpr int32_t kAlphas[] = {0, 1, 4, 8};

template <size_t N> bool OneOf(int32_t value, const int32_t (&values)[N]) {
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

} // namespace

std::string OutsideNumbering(const SaveOptions& options) {
    if (!OneOf(options.version, kVersions))
        return "version " + std::to_string(options.version) + " is neither 1 nor 2";
    if (!OneOf(options.compression, kCompressions))
        return "compression " + std::to_string(options.compression) +
               " is none of 0 indexed, 1 dxt, 2 dxt5, 3 uncompressed, 4 jpeg";
    if (!OneOf(options.alpha, kAlphas))
        return "alpha " + std::to_string(options.alpha) + " is none of 0, 1, 4, 8";
    if (options.mipmaps != 0 && options.mipmaps != 1)
        return "mipmaps " + std::to_string(options.mipmaps) + " is neither 0 nor 1";
    return {};
}

blp::SaveRequest RequestFor(const SaveOptions& options) {
    const auto depth = static_cast<uint8_t>(options.alpha);
    blp::SaveRequest request = blp::RequestFor(blp::Version(options.version),
                                               blp::Compression(options.compression), depth);
    // A quality past a byte stays one the writer refuses.
    if (request.encoding == blp::Encoding::Jpeg)
        request.jpegQuality = static_cast<uint8_t>(std::clamp<int32_t>(options.quality, 0, 255));
    return request;
}

std::vector<int32_t> OfferedVersions() {
    std::vector<int32_t> offered;
    for (int32_t version : kVersions)
        if (!OfferedCompressions(version).empty()) offered.push_back(version);
    return offered;
}

std::vector<int32_t> OfferedCompressions(int32_t version) {
    std::vector<int32_t> offered;
    for (int32_t compression : kCompressions)
        if (!OfferedAlphas(version, compression).empty()) offered.push_back(compression);
    return offered;
}

std::vector<int32_t> OfferedAlphas(int32_t version, int32_t compression) {
    std::vector<int32_t> offered;
    for (int32_t alpha : kAlphas)
        if (blp::IsWritable(RequestFor({version, compression, alpha, blp::kDefaultJpegQuality, 0})))
            offered.push_back(alpha);
    return offered;
}

bool TakesQuality(const SaveOptions& options) {
    return options.compression == kCompressionJpeg;
}

int32_t KeepOffered(int32_t value, const std::vector<int32_t>& offered) {
    if (offered.empty() || std::find(offered.begin(), offered.end(), value) != offered.end())
        return value;
    return offered.front();
}
