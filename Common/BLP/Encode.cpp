#include "Encode.h"

#include "Decode.h"
#include "LevelEncoders.h"
#include "MipChain.h"
#include "Palette.h"
#include "internal/Encode.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace blp {

namespace {

uint8_t AlphaDepthFor(int32_t alphaSetting) {
    constexpr uint8_t kDepths[4] = {0, 1, 4, 8};
    return kDepths[alphaSetting];
}

// The level table from the sizes the choice gives each level, before anything is encoded.
// Offsets and sizes are 32-bit fields: false when the file cannot fit them.
bool FillLevelTablesFor(BLPHeader& header) {
    const size_t count = MipLevelCount(header.width, header.height);
    uint32_t sizes[kMaxLevels] = {};
    uint64_t end = kLevel0Offset;
    for (size_t k = 0; k < count; ++k) {
        const uint64_t size =
            LevelLength(header.encoding, header.alphaDepth, header.alphaType,
                        std::max(1u, header.width >> k), std::max(1u, header.height >> k));
        end += size;
        if (end > std::numeric_limits<uint32_t>::max()) return false;
        sizes[k] = uint32_t(size);
    }
    FillLevelTables(header, sizes, count);
    return true;
}

Status CheckLevel0Input(const LevelImage& level0, const SaveChoice& choice) {
    if (choice.encoding < 1 || choice.encoding > 3) return Status::BadChoice;
    if (level0.width == 0 || level0.height == 0 || level0.planes != 4 ||
        level0.pixels.size() != size_t(level0.width) * size_t(level0.height) * 4)
        return Status::BadDimensions;
    // A file the reader would refuse is not written; the encoders address levels with int.
    if (level0.pixels.size() > kMaxRgbaBytes) return Status::FileTooLarge;
    return Status::Ok;
}

EncodedImage Refused(Status status) {
    EncodedImage image;
    image.status = status;
    return image;
}

} // namespace

SaveChoice ChooseEncoding(int32_t compressionKind, int32_t alphaSetting) {
    if (compressionKind < 0 || compressionKind > 3 || alphaSetting < 0 || alphaSetting > 3)
        return {0, 0, 0};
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
    if (level0.width > 0 && level0.height > 0 &&
        (!IsPowerOfTwo(level0.width) || !IsPowerOfTwo(level0.height)))
        return Refused(Status::NotPowerOfTwo);
    return internal::EncodeAnySides(std::move(level0), choice);
}

EncodedImage internal::EncodeAnySides(LevelImage level0, const SaveChoice& choice) {
    const Status input = CheckLevel0Input(level0, choice);
    if (input != Status::Ok) return Refused(input);
    EncodedImage image;
    BLPHeader& header = image.header;
    header.magic = {'B', 'L', 'P', '2'};
    header.type = 1;
    header.encoding = choice.encoding;
    header.alphaDepth = choice.alphaDepth;
    header.alphaType = choice.alphaType;
    header.hasMips = 1;
    header.width = level0.width;
    header.height = level0.height;
    if (!FillLevelTablesFor(header)) return Refused(Status::FileTooLarge);

    // The median cut's copy of the colours is gone before the file is allocated: the two never
    // take memory at the same time. Without alpha, nothing reads level 0's alpha bytes, and the
    // copy borrows level 0's buffer.
    std::unique_ptr<PaletteMapper> mapper;
    Palette palette{};
    if (choice.encoding == 1) {
        palette = choice.alphaDepth == 0 ? MakePaletteDroppingAlpha(level0) : MakePalette(level0);
        mapper = std::make_unique<PaletteMapper>(palette);
    }

    const size_t count = MipLevelCount(level0.width, level0.height);
    // The palette block stays zero unless indexed; every level's slice is written in full.
    image.bytes.resize(size_t(header.mipOffsets[count - 1]) + header.mipSizes[count - 1]);
    uint8_t* const file = image.bytes.data();
    PackHeader(header, file);
    if (choice.encoding == 1) PackPalette(palette, file + kHeaderSize);
    // Each level is halved from the one just encoded and replaces it: two levels are held at a
    // time, never the whole chain.
    LevelImage level = std::move(level0);
    for (size_t k = 0; k < count; ++k) {
        uint8_t* const out = file + header.mipOffsets[k];
        if (choice.encoding == 1) {
            EncodePaletteLevel(level, *mapper, choice.alphaDepth, out);
        } else if (choice.encoding == 2) {
            EncodeDxtLevel(level, choice.alphaDepth, choice.alphaType, out);
        } else {
            EncodeBgraLevel(level, choice.alphaDepth, out);
        }
        if (k + 1 < count) level = HalveLevel(level);
    }
    return image;
}

} // namespace blp
