/*
 * Turns a choice of version, kind and alpha depth into the fields of a save request, and judges
 * whether a request can be written. RequestFor reports no failure itself: an impossible choice
 * comes back as a request that WhyNotWritable refuses, so ask that or IsWritable before writing.
 * The reason is a string, and an empty one means the request is writable.
 */
#include "BLP/SaveRequest.h"

#include "internal/Layout.h"

namespace blp {
namespace {

// The alphaType values the table of save choices stores besides DXT5's.
constexpr uint8_t kAlphaTypeOpaqueDxt = 0;
constexpr uint8_t kAlphaTypeDxt3 = 1;
constexpr uint8_t kAlphaTypeOpaqueBgra = 2;
constexpr uint8_t kAlphaTypePlane = 8;

// A kind or a depth outside the table: a request the writer refuses.
constexpr SaveRequest kOutside{Version::Blp2, Encoding::Bgra, 0xFF, 0};

bool IsAlphaDepth(uint8_t depth) {
    return depth == 0 || depth == 1 || depth == 4 || depth == 8;
}

const char* WhyNotBlp1(const SaveRequest& request) {
    switch (request.encoding) {
    case Encoding::Palette:
        return "";
    case Encoding::Jpeg:
        // The depth is already known to be 0, 1, 4 or 8 here, so this turns away 1 and 4.
        if (request.alphaDepth != 0 && request.alphaDepth != 8)
            return "BLP1 JPEG content keeps 0 or 8 bits of alpha";
        if (request.jpegQuality < kMinJpegQuality || request.jpegQuality > kMaxJpegQuality)
            return "a JPEG quality is 1 to 100";
        return "";
    case Encoding::Dxt:
    case Encoding::Bgra:
        return "BLP1 holds palette or JPEG content only";
    }
    // Reached when the encoding's value matches no case, as a cast from a number can produce.
    return "the encoding is none the writer knows";
}

const char* WhyNotBlp2(const SaveRequest& request) {
    switch (request.encoding) {
    case Encoding::Palette:
    case Encoding::Dxt:
        return "";
    case Encoding::Bgra:
        return request.alphaDepth == 0 || request.alphaDepth == 8
                   ? ""
                   : "uncompressed BGRA keeps 0 or 8 bits of alpha";
    case Encoding::Jpeg:
        return "BLP2 has no JPEG content";
    }
    return "the encoding is none the writer knows";
}

} // namespace

bool operator==(const SaveRequest& a, const SaveRequest& b) {
    return a.version == b.version && a.encoding == b.encoding && a.alphaDepth == b.alphaDepth &&
           a.alphaType == b.alphaType && a.jpegQuality == b.jpegQuality;
}

SaveRequest RequestFor(Compression kind, uint8_t alphaDepth) {
    // The 0xFF depth in kOutside fails IsAlphaDepth, so WhyNotWritable refuses it at its first
    // test.
    if (!IsAlphaDepth(alphaDepth)) return kOutside;
    switch (kind) {
    case Compression::Indexed:
        return {Version::Blp2, Encoding::Palette, alphaDepth, kAlphaTypePlane};
    case Compression::Dxt:
        return {Version::Blp2, Encoding::Dxt, alphaDepth,
                alphaDepth >= 4 ? kAlphaTypeDxt3 : kAlphaTypeOpaqueDxt};
    // The depth asked for is checked but not used: DXT5 is stored with 8 even when 0 was passed.
    case Compression::Dxt5:
        return {Version::Blp2, Encoding::Dxt, 8, kAlphaTypeDxt5};
    case Compression::Uncompressed:
        // Depths 1 and 4 are not refused here but become the opaque form with depth 0.
        return alphaDepth == 8
                   ? SaveRequest{Version::Blp2, Encoding::Bgra, 8, kAlphaTypePlane}
                   : SaveRequest{Version::Blp2, Encoding::Bgra, 0, kAlphaTypeOpaqueBgra};
    // Passed on so that WhyNotBlp2 can give the reason for refusing it.
    case Compression::Jpeg:
        return {Version::Blp2, Encoding::Jpeg, alphaDepth, 0};
    }
    return kOutside;
}

SaveRequest RequestFor(Version version, Compression kind, uint8_t alphaDepth) {
    if (version == Version::Blp2) return RequestFor(kind, alphaDepth);
    if (!IsAlphaDepth(alphaDepth)) return kOutside;
    // BLP1's header has no alphaType.
    switch (kind) {
    case Compression::Indexed:
        return {Version::Blp1, Encoding::Palette, alphaDepth, 0};
    case Compression::Jpeg:
        return {Version::Blp1, Encoding::Jpeg, alphaDepth, 0};
    default:
        break;
    }
    // DXT, DXT5 and uncompressed all come out as Dxt, which WhyNotBlp1 refuses with one reason for
    // both encodings.
    return {Version::Blp1, Encoding::Dxt, alphaDepth, 0};
}

// For DXT the block format decides, not the depth field: alphaDepth 8 in a DXT3 request keeps 4
// bits.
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
    return *WhyNotWritable(request) == '\0';
}

const char* WhyNotWritable(const SaveRequest& request) {
    // Comes first because WhyNotBlp1 and WhyNotBlp2 accept palette content without looking at its
    // depth.
    if (!IsAlphaDepth(request.alphaDepth)) return "an alpha depth is 0, 1, 4 or 8 bits";
    switch (request.version) {
    case Version::Blp1:
        return WhyNotBlp1(request);
    case Version::Blp2:
        return WhyNotBlp2(request);
    }
    return "the version is neither BLP1 nor BLP2";
}

} // namespace blp
