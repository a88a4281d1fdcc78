#pragma once
// The host's basic suite: the door to every other suite.
#include "PITypes.h"

struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
    // The host's basic suite has further members that the plug-in never calls.
    void* reserved[6];
};
