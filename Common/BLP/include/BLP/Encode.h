#pragma once
// One RGBA image + a save request -> the complete file, shared by every front end.
#include "BLP/Blp1Header.h"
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
    BLPHeader header;           // a BLP2 save's header, as packed at the start of `bytes`
    Blp1Header blp1;            // a BLP1 save's header, as packed at the start of `bytes`
    std::vector<uint8_t> bytes; // the whole file: header, palette block or JPEG header, levels
};

// level0 holds width x height RGBA pixels (planes 4) exactly as fetched; every smaller level is
// halved from the one before, down to 1 x 1. The level table comes from each level's length:
// the length the request gives a level of its sides, or for BLP1 JPEG content the length of its
// compressed bytes, and the file is one buffer of header, palette block or shared JPEG header,
// and the levels back to back. Refused with `bytes` empty: BadChoice (a request IsWritable
// refuses), BadDimensions (a side of 0, planes other than 4, or fewer or more pixels than the
// sides say), NotPowerOfTwo, FileTooLarge (a file beyond the header's 32-bit offsets, a level
// the encoders cannot address, or a BLP1 side above 65535, 65500 for JPEG content).
//
// `storage` is memory for the file's bytes, its capacity taken over: a front end that saves
// again and again hands back the last file's bytes, so no save needs fresh memory for its file
// (fresh pages cost about 0.75 ms a MiB under Wine).
EncodedImage EncodeImage(LevelImage level0, const SaveRequest& request,
                         std::vector<uint8_t> storage = {});

// The same with every level given (an editor's layers, say): `chain` must hold level 0 and each
// level down to 1 x 1 at the sides halving gives (ChainMismatch otherwise), all RGBA.
EncodedImage EncodeLevels(std::vector<LevelImage> chain, const SaveRequest& request);

} // namespace blp
