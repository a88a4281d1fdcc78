#pragma once
// The host's format plug-in parameter blocks and selectors.
#include "PIActions.h"
#include "PITypes.h"
#include "SPBasic.h"

#include <cstddef>

constexpr int16_t formatSelectorAbout = 0;
constexpr int16_t formatSelectorReadPrepare = 1;
constexpr int16_t formatSelectorReadStart = 2;
constexpr int16_t formatSelectorReadContinue = 3;
constexpr int16_t formatSelectorReadFinish = 4;
constexpr int16_t formatSelectorOptionsPrepare = 5;
constexpr int16_t formatSelectorOptionsStart = 6;
constexpr int16_t formatSelectorOptionsContinue = 7;
constexpr int16_t formatSelectorOptionsFinish = 8;
constexpr int16_t formatSelectorEstimatePrepare = 9;
constexpr int16_t formatSelectorEstimateStart = 10;
constexpr int16_t formatSelectorEstimateContinue = 11;
constexpr int16_t formatSelectorEstimateFinish = 12;
constexpr int16_t formatSelectorWritePrepare = 13;
constexpr int16_t formatSelectorWriteStart = 14;
constexpr int16_t formatSelectorWriteContinue = 15;
constexpr int16_t formatSelectorWriteFinish = 16;
constexpr int16_t formatSelectorFilterFile = 17;

constexpr int16_t plugInModeIndexedColor = 2;
constexpr int16_t plugInModeRGBColor = 3;

using AdvanceStateProc = OSErr (*)();
using ProgressProc = void (*)(int32_t done, int32_t total);
using TestAbortProc = Boolean (*)();

struct ResourceProcs {
    int16_t resourceProcsVersion;
    int16_t numResourceProcs;
    int16_t (*countProc)(uint32_t type);
    Handle (*getProc)(uint32_t type, int16_t index);
    void (*deleteProc)(uint32_t type, int16_t index);
    OSErr (*addProc)(uint32_t type, Handle data);
};

// The host's 64-bit FormatRecord as far as the plug-in uses it. Only the offset of
// transparencyPlane is fixed by the host (byte 1184); everything else is our layout.
struct FormatRecord {
    int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    int32_t maxData;
    int32_t minDataBytes;
    int32_t maxDataBytes;
    int16_t imageMode;
    Point16 imageSize;
    int16_t depth;
    int16_t planes;
    int16_t loPlane;
    int16_t hiPlane;
    int16_t colBytes;
    int32_t rowBytes;
    int32_t planeBytes;
    Rect16 theRect;
    void* data;
    intptr_t dataFork;
    const unsigned char* errorString; // length-prefixed
    AdvanceStateProc advanceState;
    ResourceProcs* resourceProcs;
    PIDescriptorParameters* descriptorParameters;
    Handle imageRsrcData;
    int32_t imageRsrcSize;
    SPPluginRef plugInRef;
    SPBasicSuite* sSPBasic;
    Boolean HostSupports32BitCoordinates;
    Boolean PluginUsing32BitCoordinates;
    VPoint imageSize32;
    VRect theRect32;
    uint8_t reserved[1004];
    int32_t transparencyPlane; // plane index of transparency: 3 with four planes, else 0
    uint8_t reservedTail[252];
};
static_assert(offsetof(FormatRecord, transparencyPlane) == 1184,
              "the host reads the transparency plane at byte 1184");

struct AboutRecord {
    void* platformData;
    SPBasicSuite* sSPBasic;
    SPPluginRef plugInRef;
    char reserved[244];
};
static_assert(offsetof(AboutRecord, sSPBasic) == 8 && offsetof(AboutRecord, plugInRef) == 16,
              "the host's AboutRecord layout");
