/*
 * Describes the table through which the plug-in obtains the host's other suites by name and
 * version and gives them back. The first two entries carry real signatures; the rest hold their
 * places.
 */
#pragma once
// The host's basic suite: the door to every other suite.
#include "PITypes.h"

#include <cstddef>

// The host supplies this table, so entries must not be reordered or dropped. Seven slots of 8
// bytes make the 56 that the last assertion checks.
struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
    PIUnusedProc IsEqual;
    PIUnusedProc AllocateBlock;
    PIUnusedProc FreeBlock;
    PIUnusedProc ReallocateBlock;
    PIUnusedProc Undefined;
};
static_assert(offsetof(SPBasicSuite, AcquireSuite) == 0, "SPBasicSuite layout");
static_assert(offsetof(SPBasicSuite, ReleaseSuite) == 8, "SPBasicSuite layout");
static_assert(offsetof(SPBasicSuite, IsEqual) == 16, "SPBasicSuite layout");
static_assert(offsetof(SPBasicSuite, AllocateBlock) == 24, "SPBasicSuite layout");
static_assert(offsetof(SPBasicSuite, FreeBlock) == 32, "SPBasicSuite layout");
static_assert(offsetof(SPBasicSuite, ReallocateBlock) == 40, "SPBasicSuite layout");
static_assert(offsetof(SPBasicSuite, Undefined) == 48, "SPBasicSuite layout");
static_assert(sizeof(SPBasicSuite) == 56, "SPBasicSuite size");
