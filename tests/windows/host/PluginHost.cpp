#include "PluginHost.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace winhost {
namespace {

Plugin gPlugin;
std::string gReferencesDir;
Host* gHost = nullptr;
constexpr SPErr kSuiteNotFound = 0x21534e46; // '!SNF'

// --- Handle suite ---
Handle NewHandle(int32_t size) {
    auto storage = std::make_unique<std::vector<char>>(static_cast<size_t>(size), '\0');
    Handle handle = reinterpret_cast<Handle>(storage.get());
    CurrentHost().handles[handle] = std::move(storage);
    return handle;
}
void DisposeHandle(Handle handle) {
    CurrentHost().handles.erase(handle);
}
void SetLock(Handle handle, Boolean lock, Ptr* address, Boolean* oldLock) {
    auto& handles = CurrentHost().handles;
    auto it = handles.find(handle);
    if (oldLock) *oldLock = 0;
    *address = lock && it != handles.end() ? it->second->data() : nullptr;
}

// --- Buffer suite ---
Ptr NewBuffer(uint32_t* requestedSize, uint32_t minimumSize) {
    const uint32_t size = *requestedSize < minimumSize ? minimumSize : *requestedSize;
    auto storage = std::make_unique<std::vector<char>>(size ? size : 1, '\0');
    Ptr buffer = storage->data();
    CurrentHost().buffers[buffer] = std::move(storage);
    *requestedSize = size;
    return buffer;
}
void DisposeBuffer(Ptr* buffer) {
    CurrentHost().buffers.erase(*buffer);
    *buffer = nullptr;
}

// --- SP Access Suite and the browse routine ---
SPErr GetPluginAccess(SPPluginRef plugin, SPAccessRef* access) {
    CurrentHost().accessQueries.push_back(plugin);
    *access = reinterpret_cast<SPAccessRef>(plugin);
    return 0;
}
SPErr GetAccessInfo(SPAccessRef, SPPlatformAccessInfo* info) {
    const bool plugin = CurrentHost().access == Access::PluginModule;
    info->resourceAccess = plugin ? gPlugin.module : GetModuleHandleA(nullptr);
    info->defaultAccess = info->resourceAccess;
    return 0;
}
SPErr BrowseUrl(const char* url) {
    CurrentHost().browsedUrls.emplace_back(url);
    return 0;
}

PSHandleSuite2 MakeHandleSuite() {
    PSHandleSuite2 suite{};
    suite.New = NewHandle;
    suite.Dispose = DisposeHandle;
    suite.SetLock = SetLock;
    return suite;
}
PSBufferSuite1 MakeBufferSuite() {
    PSBufferSuite1 suite{};
    suite.New = NewBuffer;
    suite.Dispose = DisposeBuffer;
    return suite;
}
SPAccessSuite MakeAccessSuite() {
    SPAccessSuite suite{};
    suite.GetPluginAccess = GetPluginAccess;
    suite.GetAccessInfo = GetAccessInfo;
    return suite;
}
PSGetFileListSuite4 MakeFileListSuite() {
    PSGetFileListSuite4 suite{};
    suite.BrowseUrl = BrowseUrl;
    return suite;
}
const PSHandleSuite2 kHandleSuite = MakeHandleSuite();
const PSBufferSuite1 kBufferSuite = MakeBufferSuite();
const SPAccessSuite kAccessSuite = MakeAccessSuite();
const PSGetFileListSuite4 kFileListSuite = MakeFileListSuite();

SPErr AcquireSuite(const char* name, int32_t, const void** suite) {
    Host& host = CurrentHost();
    const std::string n = name;
    *suite = nullptr;
    if (n == kPSHandleSuite) *suite = &kHandleSuite;
    if (n == kPSBufferSuite) *suite = &kBufferSuite;
    if (n == kSPAccessSuite && host.access != Access::NoSuite) *suite = &kAccessSuite;
    if (n == kPSGetFileListSuite && host.browseSuite) *suite = &kFileListSuite;
    if (!*suite) return kSuiteNotFound;
    ++host.suitesHeld;
    return 0;
}
SPErr ReleaseSuite(const char*, int32_t) {
    --CurrentHost().suitesHeld;
    return 0;
}

// --- Host procedures ---
int16_t CountResources(uint32_t) {
    return 0;
}
Handle GetResource(uint32_t, int16_t) {
    return nullptr;
}
OSErr AddResource(uint32_t, Handle) {
    return 0;
}
Boolean TestAbort() {
    return 0;
}
void Progress(int32_t, int32_t) {}

// Takes the image row by row on open, hands it over on save, as the plug-in asks.
OSErr AdvanceState() {
    Host& host = CurrentHost();
    FormatRecord& r = host.record;
    if (!(host.writing || host.reading) || !r.data) return 0;
    const bool wide = r.HostSupports32BitCoordinates && r.PluginUsing32BitCoordinates;
    const VRect rect =
        wide ? r.theRect32
             : VRect{r.theRect.top, r.theRect.left, r.theRect.bottom, r.theRect.right};
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x)
            for (int plane = r.loPlane; plane <= r.hiPlane; ++plane) {
                char* cell = static_cast<char*>(r.data) + (y - rect.top) * r.rowBytes +
                             (x - rect.left) * r.colBytes + (plane - r.loPlane) * r.planeBytes;
                if (host.reading)
                    host.received.at((size_t(y) * host.width + x) * host.receivedPlanes + plane) =
                        static_cast<uint8_t>(*cell);
                else
                    *cell =
                        static_cast<char>(host.rgba.at((size_t(y) * host.width + x) * 4 + plane));
            }
    return 0;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

bool LoadPlugin(const std::string& path) {
    gPlugin.path = path;
    gPlugin.module = LoadLibraryA(path.c_str());
    if (!gPlugin.module) return false;
    // GetProcAddress hands back a generic function pointer; go through void* to the real type.
    gPlugin.pluginMain = reinterpret_cast<PluginMainProc>(
        reinterpret_cast<void*>(GetProcAddress(gPlugin.module, "PluginMain")));
    gPlugin.genericProc = GetProcAddress(gPlugin.module, "GenericProc");
    return true;
}

const Plugin& ThePlugin() {
    return gPlugin;
}

void SetReferencesDir(const std::string& dir) {
    gReferencesDir = dir;
}
const std::string& ReferencesDir() {
    return gReferencesDir;
}

Host& CurrentHost() {
    if (!gHost) throw std::logic_error("no host");
    return *gHost;
}

Host::Host() {
    if (gHost) throw std::logic_error("one host at a time");
    gHost = this;
    basic_.AcquireSuite = AcquireSuite;
    basic_.ReleaseSuite = ReleaseSuite;
    resourceProcs_.countProc = CountResources;
    resourceProcs_.getProc = GetResource;
    resourceProcs_.addProc = AddResource;
    record.abortProc = TestAbort;
    record.progressProc = Progress;
    record.advanceState = AdvanceState;
    record.resourceProcs = &resourceProcs_;
    record.plugInRef = reinterpret_cast<SPPluginRef>(this);
    record.sSPBasic = &basic_;
    record.HostSupports32BitCoordinates = 1;
    about.sSPBasic = &basic_;
    about.plugInRef = reinterpret_cast<SPPluginRef>(this);
}

Host::~Host() {
    // A host ends every operation with a finishing selector, which hands the suites back.
    if (suitesHeld > 0) {
        result = 0;
        Call(formatSelectorOptionsFinish);
    }
    gHost = nullptr;
}

int16_t Host::Call(int16_t selector) {
    void* block =
        selector == formatSelectorAbout ? static_cast<void*>(&about) : static_cast<void*>(&record);
    gPlugin.pluginMain(selector, block, &dataSlot, &result);
    return result;
}

std::vector<uint8_t> Host::WriteRest() {
    char folder[MAX_PATH], path[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, "blp", 0, path))
        throw std::runtime_error("no temporary file");
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create the file");
    record.dataFork = reinterpret_cast<intptr_t>(file);
    record.imageMode = plugInModeRGBColor;
    record.depth = 8;
    record.planes = 4;
    record.imageSize = {static_cast<int16_t>(height), static_cast<int16_t>(width)};
    record.imageSize32 = {height, width};
    bool failed = false;
    for (int16_t selector :
         {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorWritePrepare,
          formatSelectorWriteStart, formatSelectorWriteFinish}) {
        writing = selector == formatSelectorWriteStart;
        if ((failed = Call(selector) != 0)) break;
    }
    writing = false;
    CloseHandle(file);
    std::vector<uint8_t> bytes = failed ? std::vector<uint8_t>() : FileBytes(path);
    DeleteFileA(path);
    return bytes;
}

int16_t Host::Open(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    record.dataFork = reinterpret_cast<intptr_t>(file);
    received.clear();
    for (int16_t selector :
         {formatSelectorFilterFile, formatSelectorReadPrepare, formatSelectorReadStart,
          formatSelectorReadContinue, formatSelectorReadFinish}) {
        if (selector == formatSelectorReadContinue) {
            const bool wide =
                record.HostSupports32BitCoordinates && record.PluginUsing32BitCoordinates;
            width = wide ? record.imageSize32.h : record.imageSize.h;
            height = wide ? record.imageSize32.v : record.imageSize.v;
            receivedPlanes = record.planes;
            received.assign(size_t(width) * height * receivedPlanes, 0);
        }
        reading = selector == formatSelectorReadContinue;
        if (Call(selector) != 0) break;
    }
    reading = false;
    CloseHandle(file);
    return result;
}

namespace {

std::function<void(HWND)> gUser;
HWND gShownDialog = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK WhenDialogIsUp(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return; // not on the screen yet: the next tick looks again
    KillTimer(nullptr, timer);
    gShownDialog = dialog;
    gUser(dialog);
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

bool CallWithDialog(Host& host, int16_t selector, const std::function<void(HWND)>& user) {
    gUser = user;
    gShownDialog = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, WhenDialogIsUp);
    host.Call(selector);
    if (!gShownDialog) KillTimer(nullptr, timer);
    // Nothing may be left over for the next case.
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    return gShownDialog != nullptr;
}

ParentWindow::ParentWindow(int x, int y, int width, int height) {
    static const ATOM kClass = [] {
        WNDCLASSA type{};
        type.lpfnWndProc = ParentProc;
        type.hInstance = GetModuleHandleA(nullptr);
        type.lpszClassName = "BLPTestParent";
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        return RegisterClassA(&type);
    }();
    window_ =
        CreateWindowExA(0, MAKEINTATOM(kClass), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                        width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetActiveWindow(window_);
}

ParentWindow::~ParentWindow() {
    DestroyWindow(window_);
}

} // namespace winhost
