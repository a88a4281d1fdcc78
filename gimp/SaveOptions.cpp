#include "SaveOptions.h"

#include <algorithm>

std::vector<int32_t> OfferedCompressions(int32_t version) {
    if (version == 1) return {kCompressionIndexed, kCompressionJpeg};
    return {kCompressionIndexed, kCompressionDxt, kCompressionDxt5, kCompressionUncompressed};
}

std::vector<int32_t> OfferedAlphas(int32_t /*version*/, int32_t compression) {
    if (compression == kCompressionJpeg) return {0, 8};
    return {0, 1, 4, 8};
}

bool TakesQuality(const SaveOptions& options) {
    return options.compression == kCompressionJpeg;
}

int32_t KeepOffered(int32_t value, const std::vector<int32_t>& offered) {
    if (offered.empty() || std::find(offered.begin(), offered.end(), value) != offered.end())
        return value;
    return offered.front();
}
