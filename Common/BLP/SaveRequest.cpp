#include "BLP/SaveRequest.h"

#include "internal/Layout.h"

namespace blp {
namespace {

// The alphaType values the table of save choices stores besides DXT5's.
constexpr uint8_t kAlphaTypeOpaqueDxt = 0;
constexpr uint8_t kAlphaTypeDxt3 = 1;
constexpr uint8_t kAlphaTypeOpaqueBgra = 2;
constexpr uint8_t kAlphaTypePlane = 8;

// By field name: the quality options keep their defaults.
constexpr SaveRequest Blp2Request(Encoding encoding, uint8_t alphaDepth, uint8_t alphaType) {
    SaveRequest request;
    request.encoding = encoding;
    request.alphaDepth = alphaDepth;
    request.alphaType = alphaType;
    return request;
}

bool IsAlphaDepth(uint8_t depth) {
    return depth == 0 || depth == 1 || depth == 4 || depth == 8;
}

} // namespace

bool operator==(const SaveRequest& a, const SaveRequest& b) {
    return a.version == b.version && a.encoding == b.encoding && a.alphaDepth == b.alphaDepth &&
           a.alphaType == b.alphaType && a.mips == b.mips && a.dxt == b.dxt;
}

SaveRequest RequestFor(Compression kind, uint8_t alphaDepth) {
    // A kind or a depth outside the table: a request the writer refuses.
    constexpr SaveRequest kOutside = Blp2Request(Encoding::Bgra, 0xFF, 0);
    if (!IsAlphaDepth(alphaDepth)) return kOutside;
    switch (kind) {
    case Compression::Indexed:
        return Blp2Request(Encoding::Palette, alphaDepth, kAlphaTypePlane);
    case Compression::Dxt:
        return Blp2Request(Encoding::Dxt, alphaDepth,
                           alphaDepth >= 4 ? kAlphaTypeDxt3 : kAlphaTypeOpaqueDxt);
    case Compression::Dxt5:
        return Blp2Request(Encoding::Dxt, 8, kAlphaTypeDxt5);
    case Compression::Uncompressed:
        return alphaDepth == 8 ? Blp2Request(Encoding::Bgra, 8, kAlphaTypePlane)
                               : Blp2Request(Encoding::Bgra, 0, kAlphaTypeOpaqueBgra);
    }
    return kOutside;
}

uint8_t AlphaBitsKept(const SaveRequest& request) {
    if (request.encoding != Encoding::Dxt) return request.alphaDepth;
    switch (DxtFormatFor(request.alphaDepth, request.alphaType)) {
    case DxtFormat::Dxt3:
        return 4;
    case DxtFormat::Dxt5:
        return 8;
    default:
        return request.alphaDepth;
    }
}

bool IsWritable(const SaveRequest& request) {
    if (request.version != Version::Blp2 || !IsAlphaDepth(request.alphaDepth)) return false;
    if (!IsValid(request.mips) || !IsValid(request.dxt)) return false;
    switch (request.encoding) {
    case Encoding::Palette:
    case Encoding::Dxt:
        return true;
    case Encoding::Bgra:
        return request.alphaDepth == 0 || request.alphaDepth == 8;
    case Encoding::Jpeg:
        break;
    }
    return false;
}

} // namespace blp
