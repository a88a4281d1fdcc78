#pragma once
// File access on the host's dataFork: a Windows file handle on Windows, a file descriptor
// elsewhere. Result codes as the host's utility layer gives them.
#include "PITypes.h"

#include <cstdint>

// Moves to `offset` from the start: noErr when the new position equals it, else writErr.
OSErr SeekDataFork(intptr_t dataFork, int32_t offset);

// noErr when all *count bytes came, else readErr; *count becomes the number read.
OSErr ReadDataFork(intptr_t dataFork, uint32_t* count, void* buffer);

// Only the low 16 bits of *count are honoured. noErr when all those bytes went, else
// writErr; *count becomes the number written.
OSErr WriteDataFork(intptr_t dataFork, uint32_t* count, const void* buffer);

// Length of the file in bytes, or -1 when it cannot be told.
int64_t DataForkLength(intptr_t dataFork);

// The raw platform operations behind the calls above. A test host may put its own in
// front of them to count calls and inject failures.
struct DataForkOps {
    int64_t (*seek)(intptr_t dataFork, int64_t offset);                      // new position, or -1
    int64_t (*read)(intptr_t dataFork, void* buffer, uint32_t count);        // bytes, or -1
    int64_t (*write)(intptr_t dataFork, const void* buffer, uint32_t count); // bytes, or -1
    int64_t (*length)(intptr_t dataFork);                                    // bytes, or -1
};
const DataForkOps& PlatformDataForkOps();
void SetDataForkOps(const DataForkOps* ops); // null restores the platform's
