#include "BLP/Encode.h"

#include "internal/AlphaCoverage.h"
#include "internal/Decode.h"
#include "internal/Encode.h"
#include "internal/Layout.h"
#include "internal/LevelEncoders.h"
#include "internal/MipChain.h"
#include "internal/Palette.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace blp {

using internal::ChainSource;
using internal::Refused;

namespace {

std::string Sides(uint32_t w, uint32_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// The level table from the sizes the request gives each level, before anything is encoded.
// Offsets and sizes are 32-bit fields: false when the file cannot fit them.
bool FillLevelTablesFor(BLPHeader& header) {
    const size_t count = MipLevelCount(header.width, header.height);
    uint32_t sizes[kMaxLevels] = {};
    uint64_t end = kLevel0Offset;
    for (size_t k = 0; k < count; ++k) {
        const uint64_t size = LevelLength(header.encoding, header.alphaDepth, header.alphaType,
                                          MipSide(header.width, k), MipSide(header.height, k));
        end += size;
        if (end > std::numeric_limits<uint32_t>::max()) return false;
        sizes[k] = uint32_t(size);
    }
    FillLevelTables(header, sizes, count);
    return true;
}

bool IsRgbaOfItsSides(const LevelImage& level) {
    return level.width != 0 && level.height != 0 && level.planes == 4 &&
           level.pixels.size() == size_t(level.width) * size_t(level.height) * 4;
}

Status CheckLevel0Input(const LevelImage& level0, const SaveRequest& request) {
    if (!IsWritable(request)) return Status::BadChoice;
    if (!IsRgbaOfItsSides(level0)) return Status::BadDimensions;
    // A file the reader would refuse is not written; the encoders address levels with int.
    if (level0.pixels.size() > kMaxBytes) return Status::FileTooLarge;
    return Status::Ok;
}

// Sides of 0 are left to CheckLevel0Input (BadDimensions).
bool HalvesEvenly(const LevelImage& level0) {
    return level0.width == 0 || level0.height == 0 ||
           (IsPowerOfTwo(level0.width) && IsPowerOfTwo(level0.height));
}

EncodedImage RefusedSides(const LevelImage& level0) {
    return Refused(Status::NotPowerOfTwo, std::string(Describe(Status::NotPowerOfTwo)) + " (" +
                                              Sides(level0.width, level0.height) + ")");
}

// A save without alpha stores every pixel opaque: alpha weighs no colour and has no coverage.
MipOptions MipOptionsFor(const SaveRequest& request) {
    MipOptions mips = request.mips;
    if (request.alphaDepth == 0) {
        mips.weightAlpha = false;
        mips.coverageThreshold = 0;
    }
    return mips;
}

EncodedImage EncodeChain(LevelImage level0, const SaveRequest& request, ChainSource chain,
                         std::vector<uint8_t> storage) {
    const Status input = CheckLevel0Input(level0, request);
    if (input != Status::Ok) return Refused(input);
    if (request.version == Version::Blp1)
        return internal::EncodeBlp1Chain(std::move(level0), request, chain, std::move(storage));
    EncodedImage image;
    BLPHeader& header = image.header;
    header.magic = {'B', 'L', 'P', '2'};
    header.type = 1;
    header.encoding = Blp2EncodingOf(request.encoding);
    header.alphaDepth = request.alphaDepth;
    header.alphaType = request.alphaType;
    header.hasMips = 1;
    header.width = level0.width;
    header.height = level0.height;
    if (!FillLevelTablesFor(header)) return Refused(Status::FileTooLarge);

    // The median cut's copy of the colours is gone before the file is allocated: the two never
    // take memory at the same time. Without alpha, nothing reads level 0's alpha bytes, and the
    // copy borrows level 0's buffer.
    const bool indexed = request.encoding == Encoding::Palette;
    std::unique_ptr<PaletteMapper> mapper;
    Palette palette{};
    if (indexed) {
        palette = internal::IndexedPalette(level0, request.alphaDepth);
        mapper = std::make_unique<PaletteMapper>(palette);
    }

    const size_t count = MipLevelCount(level0.width, level0.height);
    // The palette block stays zero unless indexed; every level's slice is written in full.
    image.bytes = internal::ZeroedFile(std::move(storage), size_t(header.mipOffsets[count - 1]) +
                                                               header.mipSizes[count - 1]);
    uint8_t* const file = image.bytes.data();
    PackHeader(header, file);
    if (indexed) PackPalette(palette, file + kHeaderSize);
    internal::ForEachLevel(std::move(level0), request, chain, [&](LevelImage& level, size_t k) {
        uint8_t* const out = file + header.mipOffsets[k];
        switch (request.encoding) {
        case Encoding::Palette:
            EncodePaletteLevel(level, *mapper, request.alphaDepth, out);
            break;
        case Encoding::Dxt:
            EncodeDxtLevel(level, request.alphaDepth, request.alphaType, out, request.dxt);
            break;
        default:
            EncodeBgraLevel(level, request.alphaDepth, out);
            break;
        }
    });
    return image;
}

// Whether `chain` holds every level of its level 0's chain at its sides, as RGBA.
std::string ChainMismatch(const std::vector<LevelImage>& chain) {
    const uint32_t w = chain[0].width, h = chain[0].height;
    const size_t count = MipLevelCount(w, h);
    if (chain.size() != count)
        return std::to_string(chain.size()) + " levels given; " + Sides(w, h) +
               " halves to 1 x 1 in " + std::to_string(count);
    for (size_t k = 1; k < count; ++k) {
        const LevelImage& level = chain[k];
        const uint32_t mw = MipSide(w, k), mh = MipSide(h, k);
        if (level.width != mw || level.height != mh)
            return "level " + std::to_string(k) + " is " + Sides(level.width, level.height) +
                   "; halving " + Sides(w, h) + " gives " + Sides(mw, mh) + " there";
        if (!IsRgbaOfItsSides(level))
            return "level " + std::to_string(k) + " does not hold " + Sides(mw, mh) +
                   " RGBA pixels";
    }
    return {};
}

} // namespace

EncodedImage EncodeImage(LevelImage level0, const SaveRequest& request,
                         std::vector<uint8_t> storage) {
    if (!HalvesEvenly(level0)) return RefusedSides(level0);
    return internal::EncodeAnySides(std::move(level0), request, std::move(storage));
}

EncodedImage EncodeLevels(std::vector<LevelImage> chain, const SaveRequest& request) {
    if (chain.empty()) return Refused(Status::BadDimensions);
    LevelImage& level0 = chain[0];
    if (!HalvesEvenly(level0)) return RefusedSides(level0);
    if (IsRgbaOfItsSides(level0)) {
        const std::string mismatch = ChainMismatch(chain);
        if (!mismatch.empty())
            return Refused(Status::ChainMismatch,
                           std::string(Describe(Status::ChainMismatch)) + ": " + mismatch);
    }
    LevelImage first = std::move(level0);
    return EncodeChain(std::move(first), request, ChainSource{&chain}, {});
}

EncodedImage internal::EncodeAnySides(LevelImage level0, const SaveRequest& request,
                                      std::vector<uint8_t> storage) {
    return EncodeChain(std::move(level0), request, ChainSource{}, std::move(storage));
}

std::vector<uint8_t> internal::ZeroedFile(std::vector<uint8_t> storage, size_t length) {
    storage.assign(length, 0);
    return storage;
}

LevelImage internal::ChainSource::Next(const LevelImage& level, size_t k,
                                       const MipOptions& mips) const {
    return given ? std::move((*given)[k]) : HalveLevel(level, mips);
}

void internal::ForEachLevel(LevelImage level0, const SaveRequest& request, ChainSource chain,
                            const std::function<void(LevelImage& level, size_t k)>& encode) {
    const size_t count = MipLevelCount(level0.width, level0.height);
    // Levels given are stored as given; the options shape only the levels halved here.
    const MipOptions mips = MipOptionsFor(request);
    const bool keepCoverage = !chain.given && mips.coverageThreshold != 0;
    const double share = keepCoverage ? CoverageOf(level0, mips.coverageThreshold) : 0;
    // Each level replaces the one just encoded: two levels are held at a time, never the chain.
    LevelImage level = std::move(level0);
    // The level's alpha as stored when keeping coverage changes it, swapped in for encoding
    // only: the next level is halved from the level as made.
    std::vector<uint8_t> kept;
    for (size_t k = 0; k < count; ++k) {
        SwapAlpha(level, kept);
        encode(level, k);
        SwapAlpha(level, kept);
        if (k + 1 == count) break;
        LevelImage next = chain.Next(level, k + 1, mips);
        kept =
            keepCoverage ? AlphaKeepingCoverage(level, next, mips, share) : std::vector<uint8_t>{};
        level = std::move(next);
    }
}

EncodedImage internal::Refused(Status status, std::string reason) {
    EncodedImage image;
    image.status = status;
    image.reason = reason.empty() ? Describe(status) : std::move(reason);
    return image;
}

Palette internal::IndexedPalette(LevelImage& level0, uint8_t alphaDepth) {
    return alphaDepth == 0 ? MakePaletteDroppingAlpha(level0) : MakePalette(level0);
}

} // namespace blp
