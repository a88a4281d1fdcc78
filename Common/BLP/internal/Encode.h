#pragma once
// Internal to the codec: the whole encoder without the power-of-two rule, for its tests (odd
// sides exercise partial DXT blocks and uneven mip chains), and the pieces both versions'
// writers share.
#include "BLP/Encode.h"
#include "BLP/Header.h"

#include <string>
#include <vector>

namespace blp::internal {

EncodedImage EncodeAnySides(LevelImage level0, const SaveRequest& request);

// The level after `level` in the file: halved from it, or the next of the levels given.
struct ChainSource {
    std::vector<LevelImage>* given = nullptr;

    LevelImage Next(const LevelImage& level, size_t k) const;
};

// A refusal with the status's wording, or `reason` when given.
EncodedImage Refused(Status status, std::string reason = {});

// An indexed save's palette, from level 0's colours (and alpha unless the depth is 0: then
// level 0 comes back with every alpha 255).
Palette IndexedPalette(LevelImage& level0, uint8_t alphaDepth);

// BLP1's writer, for a request IsWritable takes and a level 0 of RGBA pixels of its sides.
EncodedImage EncodeBlp1Chain(LevelImage level0, const SaveRequest& request, ChainSource chain);

} // namespace blp::internal
