/*
 * Plays the image editor for one plug-in. Host's constructor fills the records with pointers to
 * the C procedures and suite tables defined here, and Host::Call runs one selector between two
 * snapshots of those blocks. The C procedures get no context argument, so they find their Host
 * through gHost, which the constructor sets and the destructor clears. WriteRest and Open run the
 * selectors in order and raise `writing` or `reading` for the one selector during which
 * AdvanceState moves pixels. CallWithDialog wraps Call with a timer that acts on the dialog while
 * the plug-in is still inside it.
 */
#include "PluginHost.h"

#include "HostAbi.h"
#include "PIErrors.h"
#include "SuiteTable.h"
#include "WinTest.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace winhost {
namespace {

namespace fmt = hostabi::format;
using hostabi::Field;
using hostabi::RawBlock;

// A Host made with the default argument keeps a pointer to this object, not a copy, so loading
// again changes what a living Host calls.
Plugin gPlugin;
std::string gReferencesDir;
Host* gHost = nullptr;

// --- Handle suite ---
void* NewHandle(int32_t size) {
    // The handle is the address of the vector object, not of its bytes, so the plug-in gets at the
    // bytes through SetLock. The unique_ptr keeps that address fixed while the map changes.
    auto storage = std::make_unique<std::vector<char>>(static_cast<size_t>(size), '\0');
    void* handle = storage.get();
    CurrentHost().handles[handle] = std::move(storage);
    return handle;
}
// Erasing the map entry frees the storage. A handle that is not in the map, null included, changes
// nothing.
void DisposeHandle(void* handle) {
    CurrentHost().handles.erase(handle);
}
// Gives the address of the bytes on locking, and null on unlocking or for an unknown handle. Lock
// state is not kept, so the old state is reported as 0 each time.
void SetLock(void* handle, uint8_t lock, char** address, uint8_t* oldLock) {
    auto& handles = CurrentHost().handles;
    auto it = handles.find(handle);
    if (oldLock) *oldLock = 0;
    *address = lock && it != handles.end() ? it->second->data() : nullptr;
}

// --- Buffer suite ---
char* NewBuffer(uint32_t* requestedSize, uint32_t minimumSize) {
    // Grants the larger of the two sizes and reports it back: 100 requested with a minimum of 400
    // gives 400, 1000 requested gives 1000.
    const uint32_t size = *requestedSize < minimumSize ? minimumSize : *requestedSize;
    // At least one byte is allocated, because an empty vector may return a null data pointer and
    // the pointer is also the map key.
    auto storage = std::make_unique<std::vector<char>>(size ? size : 1, '\0');
    char* buffer = storage->data();
    CurrentHost().buffers[buffer] = std::move(storage);
    *requestedSize = size;
    return buffer;
}
// The key is the data pointer that NewBuffer returned, so the plug-in must pass back that pointer
// and not one moved along the buffer.
void DisposeBuffer(char** buffer) {
    CurrentHost().buffers.erase(*buffer);
    *buffer = nullptr;
}

// --- SP Access Suite and the browse routine ---
int32_t GetPluginAccess(const void* plugin, const void** access) {
    // The plug-in's own reference doubles as its access token. GetAccessInfo ignores the token and
    // answers from the current host.
    CurrentHost().accessQueries.push_back(plugin);
    *access = plugin;
    return 0;
}
// Fills the plug-in's SPPlatformAccessInfo at the published offsets. defaultAccess names the
// module that holds the dialogs; resourceAccess always names the other module, so a plug-in
// that reads the wrong field shows no dialog.
int32_t GetAccessInfo(const void*, void* info) {
    Host& host = CurrentHost();
    HMODULE plugin = host.plugin().module, other = GetModuleHandleA(nullptr);
    const bool named = host.access == Access::PluginModule;
    namespace pai = hostabi::platformAccessInfo;
    // Copies as many bytes as the value's type has, so each argument must have exactly the width
    // of its field; hence the cast of the tick count. memcpy also asks for no alignment at the
    // offset.
    auto put = [info](Field field, auto value) {
        std::memcpy(static_cast<char*>(info) + field.offset, &value, sizeof value);
    };
    put(pai::defaultAccess, named ? plugin : other);
    put(pai::resourceAccess, named ? other : plugin);
    put(pai::lastAccessTicks, uint32_t(GetTickCount()));
    return 0;
}
int32_t BrowseUrl(const char* url) {
    CurrentHost().browsedUrls.emplace_back(url);
    return 0;
}

// The count rises only when a table is handed out. A refused request gets a null pointer as well
// as the error code, and owes no release.
int32_t AcquireSuite(const char* name, int32_t version, const void** suite) {
    Host& host = CurrentHost();
    const RawBlock* table = host.Suite(name, version);
    *suite = table ? table->bytes().data() : nullptr;
    if (!table) return kSPSuiteNotFoundError;
    ++host.suitesHeld;
    return 0;
}
// The arguments are ignored, so suitesHeld is one total over all suites, not a count for each.
int32_t ReleaseSuite(const char*, int32_t) {
    --CurrentHost().suitesHeld;
    return 0;
}

// --- Host procedures ---
uint8_t TestAbort() {
    // Zero means that nobody has asked to cancel.
    return 0;
}
void Progress(int32_t, int32_t) {}

// Takes the image row by row on open, hands it over on save, as the plug-in asks.
int16_t AdvanceState() {
    Host& host = CurrentHost();
    const RawBlock& r = host.record;
    char* data = r.Get<char*>(fmt::data);
    // Pixels move only while WriteRest or Open has raised its flag. In other selectors, or with no
    // buffer set, the call succeeds and does nothing.
    if (!(host.writing || host.reading) || !data) return 0;
    // Both sides must agree before the 32-bit rectangle counts; otherwise the plug-in has filled
    // in the 16-bit one.
    const bool wide = r.Get<int32_t>(fmt::HostSupports32BitCoordinates) &&
                      r.Get<int32_t>(fmt::PluginUsing32BitCoordinates);
    // Rectangles are top, left, bottom, right: int32 in theRect32, int16 in theRect.
    auto side = [&](uint32_t i) {
        return wide ? r.GetAt<int32_t>(fmt::theRect32, 4 * i)
                    : int32_t(r.GetAt<int16_t>(fmt::theRect, 2 * i));
    };
    const int32_t top = side(0), left = side(1), bottom = side(2), right = side(3);
    // hiPlane is inclusive: 0 to 3 moves four planes, and equal values move a single one.
    const int16_t loPlane = r.Get<int16_t>(fmt::loPlane), hiPlane = r.Get<int16_t>(fmt::hiPlane);
    const int32_t colBytes = r.Get<int16_t>(fmt::colBytes);
    const int32_t rowBytes = r.Get<int32_t>(fmt::rowBytes);
    const int32_t planeBytes = r.Get<int32_t>(fmt::planeBytes);
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            for (int plane = loPlane; plane <= hiPlane; ++plane) {
                // `data` points at the rectangle's top left corner, not the image's. With top 2,
                // left 0, rowBytes 256, colBytes 4 and planeBytes 1, the cell for y 3, x 5, plane
                // 2 is at 256 + 20 + 2 = 278. In an image 64 wide with 4 planes, the same sample
                // is at (3 * 64 + 5) * 4 + 2 = 790.
                char* cell = data + (y - top) * rowBytes + (x - left) * colBytes +
                             (plane - loPlane) * planeBytes;
                if (host.reading)
                    host.received.at((size_t(y) * host.width + x) * host.receivedPlanes + plane) =
                        static_cast<uint8_t>(*cell);
                else
                    *cell =
                        static_cast<char>(host.rgba.at((size_t(y) * host.width + x) * 4 + plane));
            }
    return 0;
}

const char* SelectorName(int16_t selector) {
    // The selector is the index, so the names must stay in the order of the selector numbers, with
    // FilterFile last.
    static const char* const kNames[] = {
        "About",          "ReadPrepare",      "ReadStart",       "ReadContinue",  "ReadFinish",
        "OptionsPrepare", "OptionsStart",     "OptionsContinue", "OptionsFinish", "EstimatePrepare",
        "EstimateStart",  "EstimateContinue", "EstimateFinish",  "WritePrepare",  "WriteStart",
        "WriteContinue",  "WriteFinish",      "FilterFile"};
    return selector >= 0 && selector <= formatSelectorFilterFile ? kNames[selector] : "unknown";
}

template <size_t N> std::vector<Field> Fields(const Field (&fields)[N]) {
    return std::vector<Field>(std::begin(fields), std::end(fields));
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    // Text mode would turn CR LF into LF and damage the bytes. A file that cannot be opened gives
    // an empty result, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// On failure the path is kept and the module stays null. A missing export leaves its pointer null
// without failing the load. The library stays loaded until the caller frees it.
Plugin Load(const std::string& path) {
    Plugin plugin;
    plugin.path = path;
    plugin.module = LoadLibraryA(path.c_str());
    if (!plugin.module) return plugin;
    // GetProcAddress hands back a generic function pointer; go through void* to the real type.
    plugin.pluginMain = reinterpret_cast<PluginMainProc>(
        reinterpret_cast<void*>(GetProcAddress(plugin.module, "PluginMain")));
    plugin.genericProc = GetProcAddress(plugin.module, "GenericProc");
    return plugin;
}

bool LoadPlugin(const std::string& path) {
    gPlugin = Load(path);
    return gPlugin.module != nullptr;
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

// A block of the host's that the plug-in sees, with the fields it may change there.
struct Host::Watch {
    // `fields` gives names to the bytes for the failure message, and `allowed` is the part that
    // may change; an empty `allowed` makes the whole block read-only.
    const char* name;
    const RawBlock* block;
    std::vector<Field> fields;
    std::vector<Field> allowed;
};

Host::Host(const Plugin& plugin)
    : plugin_(&plugin),
      basicSuite_(
          MakeTable(Table::Basic, {Serve(hostabi::basicSuite::AcquireSuite, AcquireSuite),
                                   Serve(hostabi::basicSuite::ReleaseSuite, ReleaseSuite)})),
      handleSuite_(MakeTable(Table::Handle, {Serve(hostabi::handleSuite2::New, NewHandle),
                                             Serve(hostabi::handleSuite2::Dispose, DisposeHandle),
                                             Serve(hostabi::handleSuite2::SetLock, SetLock)})),
      bufferSuite_(
          MakeTable(Table::Buffer, {Serve(hostabi::bufferSuite1::New, NewBuffer),
                                    Serve(hostabi::bufferSuite1::Dispose, DisposeBuffer)})),
      accessSuite_(
          MakeTable(Table::Access, {Serve(hostabi::accessSuite3::GetPluginAccess, GetPluginAccess),
                                    Serve(hostabi::accessSuite3::GetAccessInfo, GetAccessInfo)})),
      fileListSuite_(
          MakeTable(Table::FileList, {Serve(hostabi::getFileListSuite4::BrowseUrl, BrowseUrl)})),
      // Present but never to be called: every slot is a trap.
      resourceProcs_(MakeTable(Table::Resource, {})) {
    // This throws before gHost is touched, and a constructor that throws runs no destructor, so
    // the first host stays current.
    if (gHost) throw std::logic_error("one host at a time");
    gHost = this;
    // MakeTable fills only the pointer slots, so the table's two numbers are set here.
    resourceProcs_.Set(hostabi::resourceProcs::resourceProcsVersion, int16_t(3));
    resourceProcs_.Set(hostabi::resourceProcs::numResourceProcs, int16_t(4));

    record.Set(fmt::abortProc, &TestAbort);
    record.Set(fmt::progressProc, &Progress);
    record.Set(fmt::advanceState, &AdvanceState);
    record.Set(fmt::resourceProcs, resourceProcs_.data());
    record.Set(fmt::platformData, platformData_.data());
    record.Set(fmt::plugInRef, static_cast<void*>(this));
    record.Set(fmt::sSPBasic, basicSuite_.data());
    // The host offers 32-bit coordinates and the plug-in accepts by setting the second flag. Until
    // then the 16-bit rectangle and image size apply.
    record.Set(fmt::HostSupports32BitCoordinates, int32_t(1));
    record.Set(fmt::PluginUsing32BitCoordinates, int32_t(0));
    // Bytes the host does not set hold poison, so a field that the plug-in may test for null needs
    // a real null.
    record.Set(fmt::descriptorParameters, static_cast<void*>(nullptr));
    record.Set(fmt::errorString, static_cast<void*>(nullptr));
    record.Set(fmt::imageRsrcData, static_cast<void*>(nullptr));
    record.Set(fmt::imageRsrcSize, int32_t(0));

    about.Set(hostabi::about::platformData, platformData_.data());
    about.Set(hostabi::about::sSPBasic, basicSuite_.data());
    about.Set(hostabi::about::plugInRef, static_cast<void*>(this));
}

Host::~Host() {
    // A host ends every operation with a finishing selector, which hands the suites back.
    if (suitesHeld > 0) {
        // Call does not clear the result word, so an error from the case is removed before the
        // plug-in sees it.
        result = 0;
        Call(formatSelectorOptionsFinish);
    }
    // Cleared only after the call above, since ReleaseSuite and the other procedures still need
    // the current host during it.
    gHost = nullptr;
}

// Name and version must both match. `access` and `browseSuite` are read at each request, so a test
// can set them after construction. The resource procedures are not found here; the plug-in reaches
// them through the record.
const RawBlock* Host::Suite(const std::string& name, int32_t version) const {
    if (name == "Photoshop Handle Suite for Plug-ins" && version == 2) return &handleSuite_;
    if (name == "Photoshop Buffer Suite for Plug-ins" && version == 1) return &bufferSuite_;
    if (name == "SP Access Suite" && version == 3 && access != Access::NoSuite)
        return &accessSuite_;
    if (name == "Photoshop GetFileList Suite for Plug-ins" && version == 4 && browseSuite)
        return &fileListSuite_;
    return nullptr;
}

std::vector<Host::Watch> Host::Watches(int16_t selector) const {
    const bool isAbout = selector == formatSelectorAbout;
    // The about selector gets the AboutRecord, so during it the FormatRecord may not change at
    // all.
    std::vector<Watch> watches = {
        {"FormatRecord", &record, Fields(fmt::kFields),
         isAbout ? std::vector<Field>() : hostabi::PluginWritableFormatFields()},
        {"AboutRecord", &about, Fields(hostabi::about::kFields), {}},
        {"PlatformData", &platformData_, Fields(hostabi::platformData::kFields), {}},
    };
    const std::pair<Table, const RawBlock*> tables[] = {
        {Table::Basic, &basicSuite_},       {Table::Handle, &handleSuite_},
        {Table::Buffer, &bufferSuite_},     {Table::Access, &accessSuite_},
        {Table::FileList, &fileListSuite_}, {Table::Resource, &resourceProcs_}};
    for (const auto& [table, block] : tables)
        watches.push_back({TableName(table), block, TableFields(table), {}});
    return watches;
}

int16_t Host::Call(int16_t selector) {
    // Set before the snapshot, so that the host's own write is not taken for one by the plug-in.
    // The window is null when this thread has no active one.
    platformData_.Set(hostabi::platformData::hwnd, GetActiveWindow());
    const std::vector<Watch> watches = Watches(selector);
    std::vector<std::vector<uint8_t>> before;
    for (const Watch& w : watches)
        before.push_back(w.block->bytes());

    // dataSlot is the same variable for every selector, so what the plug-in stores there lasts
    // from call to call. Neither it nor the result word is watched.
    RawBlock& block = selector == formatSelectorAbout ? about : record;
    plugin_->pluginMain(selector, block.data(), &dataSlot, &result);

    for (size_t i = 0; i < watches.size(); ++i) {
        const Watch& w = watches[i];
        const std::vector<std::string> changed =
            hostabi::ChangedOutside(before[i], w.block->bytes(), w.fields, w.allowed);
        if (changed.empty()) continue;
        std::string names;
        for (const std::string& name : changed)
            names += (names.empty() ? "" : ", ") + name;
        wintest::Fail(__FILE__, __LINE__,
                      std::string("selector ") + std::to_string(selector) + " (" +
                          SelectorName(selector) + ") changed " + w.name +
                          " where the plug-in may not write: " + names);
    }
    return result;
}

void Host::DescribeImage() {
    record.Set(fmt::imageMode, plugInModeRGBColor);
    record.Set(fmt::depth, int16_t(8));
    record.Set(fmt::planes, int16_t(4));
    // Points are v, then h: the height first.
    record.SetAt(fmt::imageSize, 0, static_cast<int16_t>(height));
    record.SetAt(fmt::imageSize, 2, static_cast<int16_t>(width));
    // The size goes in at both widths because the plug-in may use either. The second argument is a
    // byte offset, so the width sits at 2 in the 16-bit point and at 4 here.
    record.SetAt(fmt::imageSize32, 0, height);
    record.SetAt(fmt::imageSize32, 4, width);
}

std::vector<uint8_t> Host::WriteRest() {
    char folder[MAX_PATH], path[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, "blp", 0, path))
        throw std::runtime_error("no temporary file");
    // GetTempFileNameA has already created the empty file, so it is opened over the existing one.
    // Share mode 0 keeps every other open out until this handle is closed.
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create the file");
    record.Set(fmt::dataFork, file);
    DescribeImage();
    bool failed = false;
    // Set `result` to 0 before a save: it carries over between selectors, and a non-zero value
    // ends the loop. The selectors after a failure, WriteFinish included, are then not sent.
    for (int16_t selector :
         {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorWritePrepare,
          formatSelectorWriteStart, formatSelectorWriteFinish}) {
        writing = selector == formatSelectorWriteStart;
        if ((failed = Call(selector) != 0)) break;
    }
    writing = false;
    CloseHandle(file);
    // Read only after CloseHandle, because the unshared handle would block this second open.
    std::vector<uint8_t> bytes = failed ? std::vector<uint8_t>() : FileBytes(path);
    DeleteFileA(path);
    return bytes;
}

int16_t Host::Open(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    record.Set(fmt::dataFork, file);
    received.clear();
    for (int16_t selector :
         {formatSelectorFilterFile, formatSelectorReadPrepare, formatSelectorReadStart,
          formatSelectorReadContinue, formatSelectorReadFinish}) {
        // The size and planes are read after ReadStart, once the plug-in has had its chance to set
        // them, and before the rows arrive. This overwrites the `width` and `height` that a save
        // uses with `rgba`. An image of 64 x 32 with 4 planes takes 8192 bytes, zero until
        // delivered.
        if (selector == formatSelectorReadContinue) {
            const bool wide = record.Get<int32_t>(fmt::HostSupports32BitCoordinates) &&
                              record.Get<int32_t>(fmt::PluginUsing32BitCoordinates);
            height = wide ? record.GetAt<int32_t>(fmt::imageSize32, 0)
                          : record.GetAt<int16_t>(fmt::imageSize, 0);
            width = wide ? record.GetAt<int32_t>(fmt::imageSize32, 4)
                         : record.GetAt<int16_t>(fmt::imageSize, 2);
            receivedPlanes = record.Get<int16_t>(fmt::planes);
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

// A timer procedure has no parameter for the caller's data, so the action and the dialog it found
// pass through these two variables.
std::function<void(HWND)> gUser;
HWND gShownDialog = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    // "#32770" is the window class of Win32 dialogs. A longer class name is cut to 15 characters
    // and still cannot match. Returning TRUE continues the enumeration, FALSE ends it.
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
    // Stopped before the action runs: if the action pumps messages, another tick would start it a
    // second time.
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
    // With no window the ticks come to this thread, and the dialog's own message loop dispatches
    // them while Call is still waiting for the plug-in to return.
    const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, WhenDialogIsUp);
    host.Call(selector);
    // Without a dialog the timer was never stopped by its procedure. KillTimer leaves ticks
    // already queued, so the loop below drops them undispatched.
    if (!gShownDialog) KillTimer(nullptr, timer);
    // Nothing may be left over for the next case.
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    return gShownDialog != nullptr;
}

ParentWindow::ParentWindow(int x, int y, int width, int height) {
    // The class is registered once, for the first window, and reused by later ones, since
    // registering the same name again would fail.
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
    // Host::Call asks for the active window, so this is what puts the window into the platform
    // data.
    SetActiveWindow(window_);
}

ParentWindow::~ParentWindow() {
    // Windows lets only the thread that created a window destroy it, so the object must end on the
    // thread that made it.
    DestroyWindow(window_);
}

} // namespace winhost
