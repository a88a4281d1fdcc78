// BLP1's writer: palette content with the BLP2 indexed save's palette, indices and alpha, or
// JPEG content whose levels share one JPEG header. Reached through EncodeImage and
// EncodeLevels, which check the request and level 0 first.
#include "BLP/Blp1Header.h"
#include "internal/Encode.h"
#include "internal/JpegLevels.h"
#include "internal/LevelEncoders.h"
#include "internal/MipChain.h"
#include "internal/Palette.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace blp::internal {
namespace {

// Sides the header's readers take; libjpeg's own limit (JPEG_MAX_DIMENSION) is lower.
constexpr uint32_t kBlp1MaxSide = 65535;
constexpr uint32_t kJpegMaxSide = 65500;

Blp1Header HeaderFor(const SaveRequest& request, const LevelImage& level0) {
    const bool jpeg = request.encoding == Encoding::Jpeg;
    Blp1Header header;
    header.magic = {'B', 'L', 'P', '1'};
    header.compression = jpeg ? kBlp1Jpeg : kBlp1Palette;
    header.alphaBits = request.alphaDepth;
    header.width = level0.width;
    header.height = level0.height;
    header.extra = jpeg ? kBlp1ExtraJpeg : kBlp1ExtraPalette;
    header.hasMipmaps = 1;
    return header;
}

// The levels back to back from `first` in the header's tables, every entry past them 0. False
// when the file would reach past the tables' 32-bit offsets.
bool LayOutLevels(Blp1Header& header, uint64_t first, const std::vector<uint64_t>& sizes) {
    uint64_t at = first;
    for (size_t k = 0; k < sizes.size(); ++k) {
        if (at + sizes[k] > std::numeric_limits<uint32_t>::max()) return false;
        header.mipOffsets[k] = uint32_t(at);
        header.mipSizes[k] = uint32_t(sizes[k]);
        at += sizes[k];
    }
    return true;
}

uint64_t FileLength(const Blp1Header& header, size_t count) {
    return uint64_t(header.mipOffsets[count - 1]) + header.mipSizes[count - 1];
}

EncodedImage WithHeader(const Blp1Header& header, size_t count, std::vector<uint8_t> storage) {
    EncodedImage image;
    image.blp1 = header;
    image.bytes = ZeroedFile(std::move(storage), size_t(FileLength(header, count)));
    PackBlp1Header(header, image.bytes.data());
    return image;
}

// Level 0 at 1180, right after the palette: one common reader takes it from there whatever the
// table says. The palette is made, and its median cut's copy of the colours gone, before the
// file is allocated.
EncodedImage EncodePaletteContent(LevelImage level0, const SaveRequest& request, ChainSource chain,
                                  std::vector<uint8_t> storage) {
    Blp1Header header = HeaderFor(request, level0);
    const size_t count = MipLevelCount(level0.width, level0.height);
    std::vector<uint64_t> sizes;
    for (size_t k = 0; k < count; ++k)
        sizes.push_back(Blp1PaletteLevelLength(header.alphaBits, MipSide(header.width, k),
                                               MipSide(header.height, k)));
    if (!LayOutLevels(header, kBlp1PaletteLevel0Offset, sizes))
        return Refused(Status::FileTooLarge);

    const Palette palette = IndexedPalette(level0, request.alphaDepth);
    PaletteMapper mapper(palette);
    EncodedImage image = WithHeader(header, count, std::move(storage));
    uint8_t* const file = image.bytes.data();
    PackPalette(palette, file + kBlp1PaletteAt);
    ForEachLevel(std::move(level0), request, chain, [&](LevelImage& level, size_t k) {
        EncodePaletteLevel(level, mapper, request.alphaDepth, file + header.mipOffsets[k],
                           AlphaTail::Kept);
    });
    return image;
}

// Each level is compressed as it comes; the file is laid out from their lengths once all are
// known, with level 0 right after the shared header.
EncodedImage EncodeJpegContent(LevelImage level0, const SaveRequest& request, ChainSource chain,
                               std::vector<uint8_t> storage) {
    Blp1Header header = HeaderFor(request, level0);
    const size_t count = MipLevelCount(level0.width, level0.height);
    JpegLevels jpeg(request.jpegQuality, request.alphaDepth == 8);
    const std::vector<uint8_t>& shared = jpeg.SharedHeader();
    std::vector<uint64_t> sizes;
    ForEachLevel(std::move(level0), request, chain,
                 [&](LevelImage& level, size_t) { sizes.push_back(jpeg.Add(level)); });
    if (!LayOutLevels(header, uint64_t(kBlp1JpegHeaderAt) + shared.size(), sizes))
        return Refused(Status::FileTooLarge);

    EncodedImage image = WithHeader(header, count, std::move(storage));
    uint8_t* const file = image.bytes.data();
    PackBlp1JpegHeaderLength(uint32_t(shared.size()), file + kBlp1JpegHeaderLengthAt);
    std::copy(shared.begin(), shared.end(), file + kBlp1JpegHeaderAt);
    jpeg.CopyLevelsTo(file + header.mipOffsets[0]);
    return image;
}

std::string Sides(uint32_t w, uint32_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

} // namespace

EncodedImage EncodeBlp1Chain(LevelImage level0, const SaveRequest& request, ChainSource chain,
                             std::vector<uint8_t> storage) {
    const bool jpeg = request.encoding == Encoding::Jpeg;
    const uint32_t maxSide = jpeg ? kJpegMaxSide : kBlp1MaxSide;
    if (level0.width > maxSide || level0.height > maxSide)
        return Refused(Status::FileTooLarge,
                       std::string(Describe(Status::FileTooLarge)) + ": BLP1 " +
                           (jpeg ? "JPEG content takes sides up to " : "takes sides up to ") +
                           std::to_string(maxSide) + ", not " + Sides(level0.width, level0.height));
    return jpeg ? EncodeJpegContent(std::move(level0), request, chain, std::move(storage))
                : EncodePaletteContent(std::move(level0), request, chain, std::move(storage));
}

} // namespace blp::internal
