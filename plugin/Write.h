#pragma once
// The writer's file transfer on the host's dataFork.
#include <cstdint>

// Does nothing once the result word is set. Otherwise writes `count` bytes and stores the
// write's code; a write that reports success but took fewer bytes stores dskFulErr.
void WriteBytes(uint32_t count, const void* bytes);
