/*
 * Hands out the host's suites and keeps each one until a common release. A getter passes its own
 * cache slot to Acquire, which asks the basic suite only when the slot is empty and records name,
 * version and slot in one list. ReleaseAllSuites walks that list, so gBasicSuite has to be set
 * before the first getter runs and still be valid at release.
 */
#include "PISuites.h"

#include "PIErrors.h"

#include <vector>

SPBasicSuite* gBasicSuite = nullptr;

namespace {

struct AcquiredSuite {
    const char* name;
    int32_t version;
    const void** slot;
};

std::vector<AcquiredSuite>& Acquired() {
    static std::vector<AcquiredSuite> acquired;
    return acquired;
}

template <typename Suite>
const Suite* Acquire(const void*& slot, const char* name, int32_t version) {
    if (slot) return static_cast<const Suite*>(slot);
    if (!gBasicSuite || !gBasicSuite->AcquireSuite) throw SPErr(kSPBadParameterError);
    // Reserve first so that recording the suite cannot fail after the host handed it out.
    Acquired().reserve(Acquired().size() + 1);
    const void* suite = nullptr;
    SPErr err = gBasicSuite->AcquireSuite(name, version, &suite);
    if (err) throw err;
    if (!suite) throw SPErr(kSPBadParameterError);
    // The slot is filled only after both checks, so a failed acquisition leaves it null and the
    // next call tries again.
    slot = suite;
    // slot refers to one of the globals below, so the stored address outlives the list entry.
    Acquired().push_back({name, version, &slot});
    return static_cast<const Suite*>(suite);
}

const void* gHandleSuite = nullptr;
const void* gBufferSuite = nullptr;
const void* gAccessSuite = nullptr;
const void* gFileListSuite = nullptr;

} // namespace

const PSHandleSuite2* HandleSuite() {
    return Acquire<PSHandleSuite2>(gHandleSuite, kPSHandleSuite, kPSHandleSuiteVersion2);
}
const PSBufferSuite1* BufferSuite() {
    return Acquire<PSBufferSuite1>(gBufferSuite, kPSBufferSuite, kPSBufferSuiteVersion1);
}
const SPAccessSuite* AccessSuite() {
    return Acquire<SPAccessSuite>(gAccessSuite, kSPAccessSuite, kSPAccessSuiteVersion3);
}
const PSGetFileListSuite4* GetFileListSuite() {
    return Acquire<PSGetFileListSuite4>(gFileListSuite, kPSGetFileListSuite,
                                        kPSGetFileListSuiteVersion4);
}

void ReleaseAllSuites() {
    // Clearing each slot makes the next getter acquire afresh; suite pointers that callers kept
    // from before must not be used any more.
    for (const AcquiredSuite& suite : Acquired()) {
        *suite.slot = nullptr;
        if (gBasicSuite && gBasicSuite->ReleaseSuite)
            gBasicSuite->ReleaseSuite(suite.name, suite.version);
    }
    Acquired().clear();
}
