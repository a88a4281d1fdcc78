#pragma once
// Per-call globals of the entry point and the state that outlives a call.
#include "BLP/SaveRequest.h"
#include "PIFormat.h"

#include <cstdint>
#include <optional>
#include <vector>

struct PluginData {
    uint8_t bytes[2]; // nothing reads them; the block only has to exist
};

// What the plug-in works with: the host's arguments of the call in progress, and what it keeps
// from one call to the next while the module stays loaded.
struct PluginState {
    FormatRecord* formatRecord = nullptr;
    int16_t* result = nullptr; // the host's result word
    intptr_t* dataSlot = nullptr;
    SPPluginRef pluginRef = nullptr;
    PluginData* pluginData = nullptr; // the locked private block

    std::vector<uint8_t> pixelBuffer; // ReadStart's decoded image, delivered by ReadContinue
    // Storage kept from one call to the next: fresh memory is costly on some systems.
    std::vector<uint8_t> levelBytes;             // the last level an open read
    std::vector<uint8_t> fileBytes;              // the last file a save wrote
    std::optional<blp::SaveRequest> saveRequest; // the last options dialog confirmed with OK
};

extern PluginState gPlugin;

// What an options dialog confirmed with OK leaves for the writer; a host that plays the dialog's
// part (a test host) calls it too.
void SetSaveRequest(const blp::SaveRequest& request);

// The plug-in's messages, length-prefixed as the host expects; the host shows the one that
// errorString points at when a call ends with errReportString.
extern const unsigned char kDimensionsMessage[];
extern const unsigned char kImageModeMessage[];

#if defined(_WIN32)
#define BLP_EXPORT extern "C" __declspec(dllexport)
#else
#define BLP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

BLP_EXPORT void PluginMain(int16_t selector, void* parameterBlock, intptr_t* data, int16_t* result);
