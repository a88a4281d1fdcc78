#pragma once
// One RGBA image + save choices -> the complete BLP2 file parts, shared by every front end.
#include "Header.h"
#include "MipChain.h"

#include <cstdint>
#include <vector>

namespace blp {

struct SaveChoice {
    uint8_t encoding;
    uint8_t alphaDepth;
    uint8_t alphaType;
};

// The save-choice table: compression kind 0..3, alpha setting 0..3 (std::invalid_argument
// otherwise).
SaveChoice ChooseEncoding(int32_t compressionKind, int32_t alphaSetting);

struct EncodedImage {
    BLPHeader header;           // as packed at the start of `bytes`
    std::vector<uint8_t> bytes; // the whole file: header, palette block, then every level
};

// level0 holds width x height RGBA pixels exactly as fetched (std::invalid_argument for an empty
// or short level). The level table comes from the sizes the choice gives each level, and every
// level is encoded into its slice of the file. Throws std::length_error, before encoding
// anything, when the file would not fit the header's 32-bit offsets.
EncodedImage EncodeImage(LevelImage level0, const SaveChoice& choice);

} // namespace blp
