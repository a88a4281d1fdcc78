#pragma once
// The host's error code for each of the codec's verdicts on a file or a save.
#include "BLP/Status.h"
#include "PITypes.h"

OSErr HostCodeOf(blp::Status status);
