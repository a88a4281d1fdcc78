#pragma once
// One RGBA image + save choices -> the complete BLP2 file parts, shared by every front end.
#include "Header.h"
#include "LevelImage.h"
#include "Status.h"

#include <cstdint>
#include <vector>

namespace blp {

struct SaveChoice {
    uint8_t encoding;
    uint8_t alphaDepth;
    uint8_t alphaType;
};

// The save-choice table: compression kind 0..3, alpha setting 0..3. Any other pair gives
// encoding 0, which EncodeImage refuses as BadChoice.
SaveChoice ChooseEncoding(int32_t compressionKind, int32_t alphaSetting);

struct EncodedImage {
    Status status = Status::Ok;
    BLPHeader header;           // as packed at the start of `bytes`
    std::vector<uint8_t> bytes; // the whole file: header, palette block, then every level
};

// level0 holds width x height RGBA pixels (planes 4) exactly as fetched. The level table comes from
// the sizes the choice gives each level, and every level is encoded into its slice of the file.
// Refused before anything is encoded, with `bytes` empty: BadChoice (an encoding other than 1
// to 3), BadDimensions (a side of 0, planes other than 4, or fewer or more pixels than the sides
// say), NotPowerOfTwo, FileTooLarge (a file beyond the header's 32-bit offsets, or a level the
// encoders cannot address).
EncodedImage EncodeImage(LevelImage level0, const SaveChoice& choice);

} // namespace blp
