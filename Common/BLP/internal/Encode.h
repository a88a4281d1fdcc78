#pragma once
// Internal to the codec: the whole encoder without the power-of-two rule, for its tests (odd
// sides exercise partial DXT blocks and uneven mip chains), and the pieces both versions'
// writers share.
#include "BLP/Encode.h"
#include "BLP/Header.h"

#include <functional>
#include <string>
#include <vector>

namespace blp::internal {

EncodedImage EncodeAnySides(LevelImage level0, const SaveRequest& request,
                            std::vector<uint8_t> storage = {});

// The level after `level` in the file: halved from it with the mip options, or the next of the
// levels given.
struct ChainSource {
    std::vector<LevelImage>* given = nullptr;

    LevelImage Next(const LevelImage& level, size_t k, const MipOptions& mips) const;
};

// Hands `encode` every level of the save in turn, level 0 first, down to 1 x 1: each made from
// the one before with the request's mip options (or taken as given), with the alpha the file
// stores when the options keep alpha coverage. A level may be changed by `encode`; the next is
// made from it with its alpha as made. Two levels are held at a time, never the chain.
void ForEachLevel(LevelImage level0, const SaveRequest& request, ChainSource chain,
                  const std::function<void(LevelImage& level, size_t k)>& encode);

// A refusal with the status's wording, or `reason` when given.
EncodedImage Refused(Status status, std::string reason = {});

// An indexed save's palette, from level 0's colours (and alpha unless the depth is 0: then
// level 0 comes back with every alpha 255).
Palette IndexedPalette(LevelImage& level0, uint8_t alphaDepth);

// BLP1's writer, for a request IsWritable takes and a level 0 of RGBA pixels of its sides.
EncodedImage EncodeBlp1Chain(LevelImage level0, const SaveRequest& request, ChainSource chain,
                             std::vector<uint8_t> storage);

// The file's `length` bytes, all 0, in `storage`'s memory.
std::vector<uint8_t> ZeroedFile(std::vector<uint8_t> storage, size_t length);

} // namespace blp::internal
