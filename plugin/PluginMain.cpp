#include "Handlers.h"
#include "PIErrors.h"
#include "PISuites.h"
#include "PluginGlobals.h"

FormatRecord* gFormatRecord = nullptr;
int16_t* gResult = nullptr;
intptr_t* gDataSlot = nullptr;
SPPluginRef gPluginRef = nullptr;
PluginData* gPluginData = nullptr;

const unsigned char kDimensionsMessage[] = "\x31"
                                           "BLP Image Dimensions must each be a power of two!";
static_assert(sizeof(kDimensionsMessage) == 1 + 49 + 1, "length byte, 49 characters, NUL");
const unsigned char kImageModeMessage[] =
    "\x6d"
    "BLP files hold 8-bit RGB or grayscale images: convert the image to RGB Color, 8 "
    "Bits/Channel, and save again.";
static_assert(sizeof(kImageModeMessage) == 1 + 0x6d + 1, "length byte, text, NUL");

namespace {

void CreatePluginData() {
    Handle h = HandleSuite()->New(sizeof(PluginData));
    if (!h) {
        *gResult = memFullErr;
        return;
    }
    *gDataSlot = reinterpret_cast<intptr_t>(h);
}

void LockPluginData() {
    Ptr address = nullptr;
    Boolean oldLock = 0;
    HandleSuite()->SetLock(reinterpret_cast<Handle>(*gDataSlot), true, &address, &oldLock);
    gPluginData = reinterpret_cast<PluginData*>(address);
    if (!gPluginData) *gResult = memFullErr;
}

void UnlockPluginData() {
    if (!*gDataSlot) return;
    Ptr address = nullptr;
    Boolean oldLock = 0;
    HandleSuite()->SetLock(reinterpret_cast<Handle>(*gDataSlot), false, &address, &oldLock);
}

bool HostIsSufficient() {
    const ResourceProcs* procs = gFormatRecord->resourceProcs;
    return procs && procs->countProc && procs->getProc && procs->addProc &&
           gFormatRecord->advanceState;
}

bool IsFinishingSelector(int16_t selector) {
    switch (selector) {
    case formatSelectorAbout:
    case formatSelectorReadFinish:
    case formatSelectorOptionsFinish:
    case formatSelectorEstimateFinish:
    case formatSelectorWriteFinish:
    case formatSelectorFilterFile:
        return true;
    default:
        return false;
    }
}

void Dispatch(int16_t selector) {
    switch (selector) {
    case formatSelectorReadPrepare:
        ReadPrepare();
        break;
    case formatSelectorReadStart:
        ReadStart();
        break;
    case formatSelectorReadContinue:
        ReadContinue();
        break;
    case formatSelectorReadFinish:
        ReadFinish();
        break;
    case formatSelectorOptionsPrepare:
        OptionsPrepare();
        break;
    case formatSelectorOptionsStart:
        OptionsStart();
        break;
    case formatSelectorEstimatePrepare:
        EstimatePrepare();
        break;
    case formatSelectorEstimateStart:
        EstimateStart();
        break;
    case formatSelectorWritePrepare:
        WritePrepare();
        break;
    case formatSelectorWriteStart:
        WriteStart();
        break;
    case formatSelectorFilterFile:
        FilterFile();
        break;
    default:
        break; // continue and finish selectors need no work; unknown ones get none
    }
}

// Returns false when the call must end without dispatch, unlock or release.
bool PrepareFormatCall(int16_t selector) {
    gPluginRef = gFormatRecord->plugInRef;
    gBasicSuite = gFormatRecord->sSPBasic;
    gFormatRecord->errorString = kDimensionsMessage;

    if (!HostIsSufficient()) {
        *gResult = errPlugInHostInsufficient;
        return false;
    }
    if (gFormatRecord->HostSupports32BitCoordinates) gFormatRecord->PluginUsing32BitCoordinates = 1;

    if (*gDataSlot == 0) {
        CreatePluginData();
        if (*gResult) return false;
        LockPluginData();
        if (*gResult) return false;
        gPluginData->bytes[0] = 0;
        gPluginData->bytes[1] = 0;
    }
    if (*gResult == noErr) {
        LockPluginData();
        if (*gResult) return false;
    }
    (void)selector;
    return true;
}

} // namespace

BLP_EXPORT void PluginMain(int16_t selector, void* parameterBlock, intptr_t* data,
                           int16_t* result) {
    try {
        gFormatRecord = static_cast<FormatRecord*>(parameterBlock);
        gResult = result;
        gDataSlot = data;

        if (selector == formatSelectorAbout) {
            const AboutRecord* about = static_cast<const AboutRecord*>(parameterBlock);
            gBasicSuite = about->sSPBasic;
            gPluginRef = about->plugInRef;
            About();
            ReleaseAllSuites();
            return;
        }

        if (!PrepareFormatCall(selector)) return;
        Dispatch(selector);
        UnlockPluginData();
        if (IsFinishingSelector(selector) || *gResult != noErr) ReleaseAllSuites();
    } catch (...) {
        if (result) *result = -1;
    }
}
