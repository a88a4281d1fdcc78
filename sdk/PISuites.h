#pragma once
// Host suites: acquired through the basic suite on first use, released together.
#include "PITypes.h"
#include "SPBasic.h"

// Set by the entry point on every call; the suites are acquired through it.
extern SPBasicSuite* gBasicSuite;

constexpr const char* kPSHandleSuite = "Photoshop Handle Suite for Plug-ins";
constexpr int32_t kPSHandleSuiteVersion2 = 2;
constexpr const char* kPSBufferSuite = "Photoshop Buffer Suite for Plug-ins";
constexpr int32_t kPSBufferSuiteVersion1 = 1;
constexpr const char* kSPAccessSuite = "SP Access Suite";
constexpr int32_t kSPAccessSuiteVersion3 = 3;
constexpr const char* kPSGetFileListSuite = "Photoshop GetFileList Suite for Plug-ins";
constexpr int32_t kPSGetFileListSuiteVersion4 = 4;

struct PSHandleSuite2 {
    Handle (*New)(int32_t size);
    void (*Dispose)(Handle h);
    void (*SetLock)(Handle h, Boolean lock, Ptr* address, Boolean* oldLock);
};

struct PSBufferSuite1 {
    Ptr (*New)(uint32_t* requestedSize, uint32_t minimumSize);
    void (*Dispose)(Ptr* buffer);
};

using SPAccessRef = struct SPAccess*;
struct SPPlatformAccessInfo {
    void* resourceAccess; // module instance holding the plug-in's resources
    void* defaultAccess;
};
struct SPAccessSuite {
    SPErr (*GetPluginAccess)(SPPluginRef plugin, SPAccessRef* access);
    SPErr (*GetAccessInfo)(SPAccessRef access, SPPlatformAccessInfo* info);
};

struct PSGetFileListSuite4 {
    void* GetFileHandleList;
    void* GetBrowserFileSpec;
    void* BrowseUrlWithIndexFile;
    SPErr (*BrowseUrl)(const char* url); // opens the address in the user's web browser
};

// Each returns the suite, acquiring it on first use; a failed acquisition throws the
// SPErr code (kSPBadParameterError without a basic suite).
const PSHandleSuite2* HandleSuite();
const PSBufferSuite1* BufferSuite();
const SPAccessSuite* AccessSuite();
const PSGetFileListSuite4* GetFileListSuite();

// Releases every suite acquired since the last release.
void ReleaseAllSuites();
