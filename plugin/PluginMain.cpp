/*
 * Receives each call from the host, sets up the shared gPlugin state and passes the call to its
 * handler. An About call has its own parameter block and takes a short path; the others go through
 * PrepareFormatCall, Dispatch and UnlockPluginData in that order. Errors travel through the host's
 * result word, which is tested after each step of the preparation. The suites stay acquired
 * between calls until a finishing selector or an error releases them.
 */
#include "Handlers.h"
#include "PIErrors.h"
#include "PISuites.h"
#include "PluginGlobals.h"

PluginState gPlugin;

void SetSaveRequest(const blp::SaveRequest& request) {
    gPlugin.saveRequest = request;
}

// The length byte is a literal of its own: a hex escape takes in every hex digit that follows, so
// "\x31BLP" would swallow the B.
const unsigned char kDimensionsMessage[] = "\x31"
                                           "BLP Image Dimensions must each be a power of two!";
static_assert(sizeof(kDimensionsMessage) == 1 + 49 + 1, "length byte, 49 characters, NUL");
const unsigned char kImageModeMessage[] =
    "\x6d"
    "BLP files hold 8-bit RGB or grayscale images: convert the image to RGB Color, 8 "
    "Bits/Channel, and save again.";
static_assert(sizeof(kImageModeMessage) == 1 + 0x6d + 1, "length byte, text, NUL");

namespace {

// The slot is filled only on success, so after a failure it still reads 0 and the next call tries
// again.
void CreatePluginData() {
    Handle h = HandleSuite()->New(sizeof(PluginData));
    if (!h) {
        *gPlugin.result = memFullErr;
        return;
    }
    *gPlugin.dataSlot = reinterpret_cast<intptr_t>(h);
}

// The address holds while the block is locked, so pluginData has to be fetched anew by each lock.
void LockPluginData() {
    Ptr address = nullptr;
    Boolean oldLock = 0;
    HandleSuite()->SetLock(reinterpret_cast<Handle>(*gPlugin.dataSlot), true, &address, &oldLock);
    gPlugin.pluginData = reinterpret_cast<PluginData*>(address);
    if (!gPlugin.pluginData) *gPlugin.result = memFullErr;
}

void UnlockPluginData() {
    if (!*gPlugin.dataSlot) return;
    Ptr address = nullptr;
    Boolean oldLock = 0;
    HandleSuite()->SetLock(reinterpret_cast<Handle>(*gPlugin.dataSlot), false, &address, &oldLock);
}

bool HostIsSufficient() {
    const ResourceProcs* procs = gPlugin.formatRecord->resourceProcs;
    return procs && procs->countProc && procs->getProc && procs->addProc &&
           gPlugin.formatRecord->advanceState;
}

// Selectors after which the suites are released even when the call went well.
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
    gPlugin.pluginRef = gPlugin.formatRecord->plugInRef;
    gBasicSuite = gPlugin.formatRecord->sSPBasic;
    // Set at every call, so a handler that ends with errReportString shows the dimensions message
    // unless it points errorString elsewhere.
    gPlugin.formatRecord->errorString = kDimensionsMessage;

    if (!HostIsSufficient()) {
        *gPlugin.result = errPlugInHostInsufficient;
        return false;
    }
    // Answers the host's offer. HostImage uses the 32-bit fields when both flags are set, so this
    // must come before any handler runs.
    if (gPlugin.formatRecord->HostSupports32BitCoordinates)
        gPlugin.formatRecord->PluginUsing32BitCoordinates = 1;

    // An empty slot means the private block does not exist yet; it is made and cleared once, and
    // later calls find its handle here.
    if (*gPlugin.dataSlot == 0) {
        CreatePluginData();
        if (*gPlugin.result) return false;
        LockPluginData();
        if (*gPlugin.result) return false;
        gPlugin.pluginData->bytes[0] = 0;
        gPlugin.pluginData->bytes[1] = 0;
    }
    if (*gPlugin.result == noErr) {
        LockPluginData();
        if (*gPlugin.result) return false;
    }
    (void)selector;
    return true;
}

} // namespace

BLP_EXPORT void PluginMain(int16_t selector, void* parameterBlock, intptr_t* data,
                           int16_t* result) {
    try {
        gPlugin.formatRecord = static_cast<FormatRecord*>(parameterBlock);
        gPlugin.result = result;
        gPlugin.dataSlot = data;

        // Here the parameter block is an AboutRecord, so formatRecord must not be read; the box
        // needs just the plug-in reference. The private block is not touched either.
        if (selector == formatSelectorAbout) {
            const AboutRecord* about = static_cast<const AboutRecord*>(parameterBlock);
            gBasicSuite = about->sSPBasic;
            gPlugin.pluginRef = about->plugInRef;
            About();
            ReleaseAllSuites();
            return;
        }

        if (!PrepareFormatCall(selector)) return;
        Dispatch(selector);
        // Before the release below, because unlocking still goes through the handle suite.
        UnlockPluginData();
        if (IsFinishingSelector(selector) || *gPlugin.result != noErr) ReleaseAllSuites();
    } catch (...) {
        // No exception may cross into the host, so one thrown anywhere above, such as a failed
        // allocation, becomes an error code.
        if (result) *result = -1;
    }
}
