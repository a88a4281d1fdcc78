#pragma once
// Per-call globals of the entry point and the state that outlives a call.
#include "PIFormat.h"

#include <cstdint>
#include <vector>

struct PluginData {
    uint8_t bytes[2]; // nothing reads them; the block only has to exist
};

extern FormatRecord* gFormatRecord;
extern int16_t* gResult;
extern intptr_t* gDataSlot;
extern SPPluginRef gPluginRef;
extern PluginData* gPluginData;

// The plug-in's messages, length-prefixed as the host expects; the host shows the one that
// errorString points at when a call ends with errReportString.
extern const unsigned char kDimensionsMessage[];
extern const unsigned char kImageModeMessage[];

// The decoded image from ReadStart, delivered by ReadContinue.
extern std::vector<uint8_t> gPixelBuffer;

#if defined(_WIN32)
#define BLP_EXPORT extern "C" __declspec(dllexport)
#else
#define BLP_EXPORT extern "C" __attribute__((visibility("default")))
#endif

BLP_EXPORT void PluginMain(int16_t selector, void* parameterBlock, intptr_t* data, int16_t* result);
