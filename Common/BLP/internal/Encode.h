#pragma once
// Internal to the codec, for its tests: the whole encoder without the power-of-two rule, so
// that odd sides exercise partial DXT blocks and uneven mip chains.
#include "BLP/Encode.h"

namespace blp::internal {

EncodedImage EncodeAnySides(LevelImage level0, const SaveRequest& request);

} // namespace blp::internal
