#pragma once
// A save's bytes written through the SDK's file calls, as the plug-in writes them.
#include "BLP/Encode.h"

#include <cstddef>
#include <cstdint>

namespace bench {

// The whole file in pieces of `piece` bytes (65535 is what the save does), from the fork's
// current position. Returns the number of calls; throws on a failure.
uint64_t WriteInPieces(intptr_t fork, const blp::EncodedImage& image, size_t piece);

} // namespace bench
