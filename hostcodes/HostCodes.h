#pragma once
// The host's error code for each of the codec's verdicts on a file or a save: the plug-in's
// result word, and what blpconv reports as the plug-in's answer. The numbers are the host's own
// (sdk/PIErrors.h), seen only by this table.
#include "BLP/Status.h"

#include <cstdint>

int16_t HostCodeOf(blp::Status status);

// The host's name for a code the table gives ("eofErr"), or "error".
const char* HostCodeName(int16_t code);
