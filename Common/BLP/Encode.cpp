#include "Encode.h"

#include "LevelEncoders.h"
#include "Palette.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace blp {

namespace {

uint8_t AlphaDepthFor(int32_t alphaSetting) {
    constexpr uint8_t kDepths[4] = {0, 1, 4, 8};
    return kDepths[alphaSetting];
}

// Offsets and sizes are 32-bit fields; refuse before encoding anything that cannot fit.
void CheckFileFits(const LevelImage& level0, const SaveChoice& choice) {
    uint64_t end = kLevel0Offset;
    const size_t count = MipLevelCount(level0.width, level0.height);
    for (size_t k = 0; k < count; ++k) {
        end += LevelLength(choice.encoding, choice.alphaDepth, choice.alphaType,
                           uint32_t(std::max(1, level0.width >> k)),
                           uint32_t(std::max(1, level0.height >> k)));
    }
    if (end > std::numeric_limits<uint32_t>::max()) {
        throw std::length_error("EncodeImage: the levels do not fit a BLP2 file");
    }
}

} // namespace

SaveChoice ChooseEncoding(int32_t compressionKind, int32_t alphaSetting) {
    if (compressionKind < 0 || compressionKind > 3 || alphaSetting < 0 || alphaSetting > 3) {
        throw std::invalid_argument("ChooseEncoding: compression kind and alpha setting are 0..3");
    }
    const uint8_t depth = AlphaDepthFor(alphaSetting);
    switch (compressionKind) {
    case 0:
        return {1, depth, 8};
    case 1:
        return {2, depth, uint8_t(alphaSetting >= 2 ? 1 : 0)};
    case 2:
        return {2, 8, 7};
    default:
        return alphaSetting == 3 ? SaveChoice{3, 8, 8} : SaveChoice{3, 0, 2};
    }
}

EncodedImage EncodeImage(LevelImage level0, const SaveChoice& choice) {
    if (choice.encoding < 1 || choice.encoding > 3) {
        throw std::invalid_argument("EncodeImage: encoding must be 1, 2 or 3");
    }
    if (level0.width < 1 || level0.height < 1 ||
        level0.pixels.size() != size_t(level0.width) * size_t(level0.height) * 4) {
        throw std::invalid_argument("EncodeImage: level 0 needs width x height RGBA pixels");
    }
    CheckFileFits(level0, choice);
    EncodedImage image;
    BLPHeader& header = image.header;
    header.magic = {'B', 'L', 'P', '2'};
    header.type = 1;
    header.encoding = choice.encoding;
    header.alphaDepth = choice.alphaDepth;
    header.alphaType = choice.alphaType;
    header.hasMips = 1;
    header.width = uint32_t(level0.width);
    header.height = uint32_t(level0.height);

    std::vector<LevelImage> levels = BuildMipChain(std::move(level0));
    image.paletteBlock.assign(kPaletteSize, 0);
    image.payloads.reserve(levels.size());
    if (choice.encoding == 1) {
        const Palette palette = MakePalette(levels[0]);
        PackPalette(palette, image.paletteBlock.data());
        for (const LevelImage& level : levels) {
            image.payloads.push_back(EncodePaletteLevel(level, palette, choice.alphaDepth));
        }
    } else if (choice.encoding == 2) {
        for (LevelImage& level : levels) {
            image.payloads.push_back(EncodeDxtLevel(level, choice.alphaDepth, choice.alphaType));
        }
    } else {
        for (const LevelImage& level : levels) {
            image.payloads.push_back(EncodeBgraLevel(level, choice.alphaDepth));
        }
    }

    std::vector<uint32_t> sizes;
    for (const std::vector<uint8_t>& payload : image.payloads) {
        sizes.push_back(uint32_t(payload.size()));
    }
    FillLevelTables(header, sizes.data(), sizes.size());
    return image;
}

std::vector<uint8_t> SerializeImage(const EncodedImage& image) {
    size_t total = kHeaderSize + image.paletteBlock.size();
    for (const std::vector<uint8_t>& payload : image.payloads)
        total += payload.size();

    std::vector<uint8_t> bytes(kHeaderSize);
    bytes.reserve(total);
    PackHeader(image.header, bytes.data());
    bytes.insert(bytes.end(), image.paletteBlock.begin(), image.paletteBlock.end());
    for (const std::vector<uint8_t>& payload : image.payloads) {
        bytes.insert(bytes.end(), payload.begin(), payload.end());
    }
    return bytes;
}

} // namespace blp
