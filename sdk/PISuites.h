/*
 * Describes the host's function tables as C++ structs and declares the getters that fetch them. A
 * getter returns a pointer to the host's own table, cast to the struct here, so a call through a
 * member lands on whatever the host put at that offset. The compiler can't compare the two sides;
 * the assertions after each struct pin the layout instead. Slots of type PIUnusedProc have no
 * usable signature and are there to keep the later ones in place.
 */
#pragma once
// Host suites: acquired through the basic suite on first use, released together.
#include "PITypes.h"
#include "SPBasic.h"

#include <cstddef>

// Set by the entry point on every call; the suites are acquired through it.
extern SPBasicSuite* gBasicSuite;

// Name and version go to the host together, both to acquire a suite and to release it. The version
// also settles which struct below fits the table, so raising a number means changing the struct
// with it.
constexpr const char* kPSHandleSuite = "Photoshop Handle Suite for Plug-ins";
constexpr int32_t kPSHandleSuiteVersion2 = 2;
constexpr const char* kPSBufferSuite = "Photoshop Buffer Suite for Plug-ins";
constexpr int32_t kPSBufferSuiteVersion1 = 1;
constexpr const char* kSPAccessSuite = "SP Access Suite";
constexpr int32_t kSPAccessSuiteVersion3 = 3;
constexpr const char* kPSGetFileListSuite = "Photoshop GetFileList Suite for Plug-ins";
constexpr int32_t kPSGetFileListSuiteVersion4 = 4;

// Table of the host's handle functions. Handle is opaque here, so memory behind one is reached
// through SetLock, which reports the address and the former lock state through its last two
// parameters.
struct PSHandleSuite2 {
    Handle (*New)(int32_t size);
    void (*Dispose)(Handle h);
    void (*DisposeRegularHandle)(Handle h);
    void (*SetLock)(Handle h, Boolean lock, Ptr* address, Boolean* oldLock);
    int32_t (*GetSize)(Handle h);
    OSErr (*SetSize)(Handle h, int32_t size);
    void (*RecoverSpace)(int32_t size);
};
// Each offset is the slot's position times the 8 bytes of a 64-bit pointer: SetLock is the fourth
// entry, so 3 * 8 = 24, and seven entries make 56 bytes. A 32-bit build stops here instead of
// calling through the wrong slots.
static_assert(offsetof(PSHandleSuite2, New) == 0, "PSHandleSuite2 layout");
static_assert(offsetof(PSHandleSuite2, Dispose) == 8, "PSHandleSuite2 layout");
static_assert(offsetof(PSHandleSuite2, DisposeRegularHandle) == 16, "PSHandleSuite2 layout");
static_assert(offsetof(PSHandleSuite2, SetLock) == 24, "PSHandleSuite2 layout");
static_assert(offsetof(PSHandleSuite2, GetSize) == 32, "PSHandleSuite2 layout");
static_assert(offsetof(PSHandleSuite2, SetSize) == 40, "PSHandleSuite2 layout");
static_assert(offsetof(PSHandleSuite2, RecoverSpace) == 48, "PSHandleSuite2 layout");
static_assert(sizeof(PSHandleSuite2) == 56, "PSHandleSuite2 size");

// Table of the host's buffer functions. New takes the address of the requested size and Dispose
// the address of the buffer pointer, so the caller needs a variable for each, and the host is able
// to change it.
struct PSBufferSuite1 {
    Ptr (*New)(uint32_t* requestedSize, uint32_t minimumSize);
    void (*Dispose)(Ptr* buffer);
    PIUnusedProc GetSize;
    PIUnusedProc GetSpace;
};
static_assert(offsetof(PSBufferSuite1, New) == 0, "PSBufferSuite1 layout");
static_assert(offsetof(PSBufferSuite1, Dispose) == 8, "PSBufferSuite1 layout");
static_assert(offsetof(PSBufferSuite1, GetSize) == 16, "PSBufferSuite1 layout");
static_assert(offsetof(PSBufferSuite1, GetSpace) == 24, "PSBufferSuite1 layout");
// The two slots that are not called still count towards the size: 4 * 8 = 32.
static_assert(sizeof(PSBufferSuite1) == 32, "PSBufferSuite1 size");

using SPAccessRef = struct SPAccess*;
// Filled in by GetAccessInfo through a pointer, so it must be at least as large as the host
// expects; a smaller struct would let the host write past its end.
struct SPPlatformAccessInfo {
    void* defaultAccess; // the plug-in module's instance handle
    void* resourceAccess;
    uint32_t lastAccessTicks;
};
static_assert(offsetof(SPPlatformAccessInfo, defaultAccess) == 0, "SPPlatformAccessInfo layout");
static_assert(offsetof(SPPlatformAccessInfo, resourceAccess) == 8, "SPPlatformAccessInfo layout");
static_assert(offsetof(SPPlatformAccessInfo, lastAccessTicks) == 16,
              "SPPlatformAccessInfo layout");
// The members take 8 + 8 + 4 = 20 bytes, and 4 bytes of padding bring the struct to a multiple of
// its 8-byte alignment.
static_assert(sizeof(SPPlatformAccessInfo) == 24, "SPPlatformAccessInfo size");

// Leads from a plug-in reference to its loaded module in two steps: GetPluginAccess yields an
// access reference, and GetAccessInfo turns that into an SPPlatformAccessInfo. Both return 0 on
// success, and the second call needs the result of the first.
struct SPAccessSuite {
    PIUnusedProc AcquirePlugin;
    PIUnusedProc ReleasePlugin;
    SPErr (*GetPluginAccess)(SPPluginRef plugin, SPAccessRef* access);
    PIUnusedProc GetAccessPlugin;
    PIUnusedProc GetAccessEntry;
    PIUnusedProc GetAccessCount;
    SPErr (*GetAccessInfo)(SPAccessRef access, SPPlatformAccessInfo* info);
    PIUnusedProc GetPluginResourceAccess;
    PIUnusedProc SetPluginResourceAccess;
    PIUnusedProc CallPlugin;
    PIUnusedProc GetCurrentPlugin;
    PIUnusedProc SetCurrentPlugin;
};
static_assert(offsetof(SPAccessSuite, AcquirePlugin) == 0, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, ReleasePlugin) == 8, "SPAccessSuite layout");
// Two placeholders come before this entry, hence 16; GetAccessInfo has six entries before it,
// hence 48.
static_assert(offsetof(SPAccessSuite, GetPluginAccess) == 16, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, GetAccessPlugin) == 24, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, GetAccessEntry) == 32, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, GetAccessCount) == 40, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, GetAccessInfo) == 48, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, GetPluginResourceAccess) == 56, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, SetPluginResourceAccess) == 64, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, CallPlugin) == 72, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, GetCurrentPlugin) == 80, "SPAccessSuite layout");
static_assert(offsetof(SPAccessSuite, SetCurrentPlugin) == 88, "SPAccessSuite layout");
static_assert(sizeof(SPAccessSuite) == 96, "SPAccessSuite size");

// Just BrowseUrl has a signature. The three slots before it put it at offset 24, and the five
// after it complete the 72 bytes of the table.
struct PSGetFileListSuite4 {
    PIUnusedProc GetFileHandleList;
    PIUnusedProc GetBrowserNameList;
    PIUnusedProc BrowseUrlWithIndexBrowser;
    SPErr (*BrowseUrl)(const char* url); // opens the address in the user's web browser
    PIUnusedProc GetBrowserFileSpec;
    PIUnusedProc GetDefaultSystemScript;
    PIUnusedProc HasDoubleByteInString;
    PIUnusedProc GetWebTemplateFolderSpec;
    PIUnusedProc GetWebTemplateList;
};
static_assert(offsetof(PSGetFileListSuite4, GetFileHandleList) == 0, "PSGetFileListSuite4 layout");
static_assert(offsetof(PSGetFileListSuite4, GetBrowserNameList) == 8, "PSGetFileListSuite4 layout");
static_assert(offsetof(PSGetFileListSuite4, BrowseUrlWithIndexBrowser) == 16,
              "PSGetFileListSuite4 layout");
static_assert(offsetof(PSGetFileListSuite4, BrowseUrl) == 24, "PSGetFileListSuite4 layout");
static_assert(offsetof(PSGetFileListSuite4, GetBrowserFileSpec) == 32, "PSGetFileListSuite4 layout");
static_assert(offsetof(PSGetFileListSuite4, GetDefaultSystemScript) == 40,
              "PSGetFileListSuite4 layout");
static_assert(offsetof(PSGetFileListSuite4, HasDoubleByteInString) == 48,
              "PSGetFileListSuite4 layout");
static_assert(offsetof(PSGetFileListSuite4, GetWebTemplateFolderSpec) == 56,
              "PSGetFileListSuite4 layout");
static_assert(offsetof(PSGetFileListSuite4, GetWebTemplateList) == 64,
              "PSGetFileListSuite4 layout");
static_assert(sizeof(PSGetFileListSuite4) == 72, "PSGetFileListSuite4 size");

// Each returns the suite, acquiring it on first use; a failed acquisition throws the
// SPErr code (kSPBadParameterError without a basic suite).
const PSHandleSuite2* HandleSuite();
const PSBufferSuite1* BufferSuite();
const SPAccessSuite* AccessSuite();
const PSGetFileListSuite4* GetFileListSuite();

// Releases every suite acquired since the last release.
void ReleaseAllSuites();
