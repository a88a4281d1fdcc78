#pragma once
// The save request an options dialog confirmed with list entry `kind` (0 indexed, 1 DXT, 2 DXT5,
// 3 uncompressed) and alpha setting `setting` (0 none, 1, 4 or 8 bits): how tests and benches
// name the sixteen dialog choices.
#include "BLP/SaveRequest.h"

#include <cstdint>

namespace blptest {

inline blp::SaveRequest DialogRequest(int32_t kind, int32_t setting) {
    constexpr uint8_t kDepths[4] = {0, 1, 4, 8};
    return blp::RequestFor(blp::Compression(kind), kDepths[setting]);
}

// A BLP2 request by its fields, the quality options at their defaults: requests no dialog makes.
inline blp::SaveRequest Blp2Request(blp::Encoding encoding, uint8_t alphaDepth, uint8_t alphaType) {
    blp::SaveRequest request;
    request.encoding = encoding;
    request.alphaDepth = alphaDepth;
    request.alphaType = alphaType;
    return request;
}

} // namespace blptest
