#pragma once
// One RGBA image + a save request -> the complete file, shared by every front end.
#include "BLP/Header.h"
#include "BLP/LevelImage.h"
#include "BLP/SaveRequest.h"
#include "BLP/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace blp {

struct EncodedImage {
    Status status = Status::Ok;
    std::string reason;         // one line for the user when refused, with the facts behind it
    BLPHeader header;           // as packed at the start of `bytes`
    std::vector<uint8_t> bytes; // the whole file: header, palette block, then every level
};

// level0 holds width x height RGBA pixels (planes 4) exactly as fetched; every smaller level is
// halved from the one before. The level table comes from the sizes the request gives each level,
// and every level is encoded into its slice of the file. Refused before anything is encoded,
// with `bytes` empty: BadChoice (a request IsWritable refuses), BadDimensions (a side of 0,
// planes other than 4, or fewer or more pixels than the sides say), NotPowerOfTwo, FileTooLarge
// (a file beyond the header's 32-bit offsets, or a level the encoders cannot address).
EncodedImage EncodeImage(LevelImage level0, const SaveRequest& request);

// The same with every level given (an editor's layers, say): `chain` must hold level 0 and each
// level down to 1 x 1 at the sides halving gives (ChainMismatch otherwise), all RGBA.
EncodedImage EncodeLevels(std::vector<LevelImage> chain, const SaveRequest& request);

} // namespace blp
