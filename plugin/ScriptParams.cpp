#include "ScriptParams.h"

#include "PIErrors.h"
#include "PISuites.h"
#include "PluginGlobals.h"

Boolean ReadScriptParameters() {
    PIDescriptorParameters* params = gPlugin.formatRecord->descriptorParameters;
    if (!params || !params->readDescriptorProcs || !params->descriptor) return true;
    const ReadDescriptorProcs* procs = params->readDescriptorProcs;

    // Only the terminating 0: no key is asked for.
    const DescriptorKeyID noKeys[] = {0};
    PIReadDescriptor token = procs->openReadDescriptorProc(params->descriptor, noKeys);
    if (!token) return true;

    DescriptorKeyID key = 0;
    DescType type = 0;
    int32_t flags = 0;
    while (procs->getKeyProc(token, &key, &type, &flags)) {
        // The plug-in has no parameters of its own, so every key is skipped.
    }
    const OSErr closeResult = procs->closeReadDescriptorProc(token);

    HandleSuite()->Dispose(params->descriptor);
    params->descriptor = nullptr;

    // A missing parameter is no failure for a plug-in that reads none.
    if (closeResult != noErr && closeResult != errMissingParameter) *gPlugin.result = closeResult;
    return params->playInfo == plugInDialogDisplay;
}

OSErr WriteScriptParameters() {
    PIDescriptorParameters* params = gPlugin.formatRecord->descriptorParameters;
    if (!params || !params->writeDescriptorProcs) return noErr;
    const WriteDescriptorProcs* procs = params->writeDescriptorProcs;

    PIWriteDescriptor token = procs->openWriteDescriptorProc();
    if (!token) return noErr;

    if (params->descriptor) HandleSuite()->Dispose(params->descriptor);
    PIDescriptorHandle emptyDescriptor = nullptr;
    procs->closeWriteDescriptorProc(token, &emptyDescriptor);
    params->descriptor = emptyDescriptor;
    return noErr;
}
