#include "TestHost.h"

#include "PluginGlobals.h"
#include "SaveOptions.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testhost {
namespace {

TestHost* gHost = nullptr;

VRect HostRect(const FormatRecord& r) {
    if (r.HostSupports32BitCoordinates && r.PluginUsing32BitCoordinates) return r.theRect32;
    return {r.theRect.top, r.theRect.left, r.theRect.bottom, r.theRect.right};
}

// --- handle suite ---
// Every handle, the host's own (descriptors, image resources) and the plug-in's.
Handle NewHandle(int32_t size) {
    Handle handle = reinterpret_cast<Handle>(new char);
    CurrentHost().handles[handle].assign(static_cast<size_t>(size), '\x5a');
    return handle;
}

// The suite's New: the plug-in's own requests, which a fault may refuse by index.
Handle PluginNewHandle(int32_t size) {
    TestHost& h = CurrentHost();
    if (h.log.handleNew++ == h.faults.handleNewFailsAt) return nullptr;
    Handle handle = NewHandle(size);
    h.pluginHandles.insert(handle);
    return handle;
}

void DisposeHandle(Handle handle) {
    TestHost& h = CurrentHost();
    h.log.handleDispose++;
    auto it = h.handles.find(handle);
    if (it == h.handles.end()) throw std::logic_error("Dispose of a handle the host never made");
    if (h.descriptorKeys.erase(handle)) h.descriptorsDisposed++;
    h.pluginHandles.erase(handle);
    h.handles.erase(it);
    delete reinterpret_cast<char*>(handle);
}

void SetLock(Handle handle, Boolean lock, Ptr* address, Boolean* oldLock) {
    TestHost& h = CurrentHost();
    (lock ? h.log.lockCalls : h.log.unlockCalls)++;
    auto it = h.handles.find(handle);
    if (oldLock) *oldLock = 0;
    if (it == h.handles.end()) {
        *address = nullptr;
        return;
    }
    *address = lock ? it->second.data() : nullptr;
}

// --- buffer suite ---
Ptr NewBuffer(uint32_t* requestedSize, uint32_t minimumSize) {
    TestHost& h = CurrentHost();
    if (h.log.bufferNew++ == h.faults.bufferNewFailsAt) return nullptr;
    uint32_t size = *requestedSize < minimumSize ? minimumSize : *requestedSize;
    std::vector<char> storage(size ? size : 1, '\x5a');
    Ptr p = storage.data();
    h.buffers[p] = std::move(storage);
    *requestedSize = size;
    return p;
}

void DisposeBuffer(Ptr* buffer) {
    TestHost& h = CurrentHost();
    h.log.bufferDispose++;
    if (!buffer || !h.buffers.erase(*buffer))
        throw std::logic_error("Dispose of a buffer the host never made");
    *buffer = nullptr;
}

// --- other suites ---
SPErr GetPluginAccess(SPPluginRef, SPAccessRef* access) {
    *access = nullptr;
    return 0;
}
SPErr GetAccessInfo(SPAccessRef, SPPlatformAccessInfo* info) {
    info->resourceAccess = nullptr;
    info->defaultAccess = nullptr;
    return 0;
}
SPErr BrowseUrl(const char* url) {
    CurrentHost().log.browsedUrls.emplace_back(url);
    return 0;
}

SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
    TestHost& h = CurrentHost();
    *suite = nullptr;
    if (h.acquireIndex++ == h.faults.acquireFailsAt) return h.faults.unavailableSuiteError;
    if (h.faults.unavailableSuite == name) return h.faults.unavailableSuiteError;
    h.log.acquired.push_back({name, version});
    return 0;
}

SPErr ReleaseSuite(const char* name, int32_t version) {
    CurrentHost().log.released.push_back({name, version});
    return 0;
}

// --- host procedures ---
Boolean TestAbort() {
    return 0;
}

void Progress(int32_t done, int32_t total) {
    CurrentHost().log.progress.push_back({done, total});
}

OSErr AdvanceState() {
    TestHost& h = CurrentHost();
    FormatRecord& r = h.record;
    int index = h.advanceIndex++;
    h.log.advanceStateCalls++;
    VRect rect = HostRect(r);
    h.log.rects.push_back(rect);
    if (index == h.faults.advanceStateFailsAt) return h.faults.advanceStateError;
    if (!r.data) return 0;
    VPoint size = h.ImageSize();
    int planes = r.hiPlane - r.loPlane + 1;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        if (y < 0 || y >= size.v) throw std::logic_error("row outside the image");
        const char* row = static_cast<const char*>(r.data) + int64_t(y - rect.top) * r.rowBytes;
        for (int32_t x = rect.left; x < rect.right; ++x) {
            for (int p = 0; p < planes; ++p) {
                size_t at = (size_t(y) * size.h + x) * planes + p;
                const char* cell = row + int64_t(x - rect.left) * r.colBytes + p * r.planeBytes;
                if (h.phase == Phase::Read) {
                    h.received.at(at) = static_cast<uint8_t>(*cell);
                } else if (h.phase == Phase::Write) {
                    size_t from = (size_t(y) * size.h + x) * 4 + (r.loPlane + p);
                    *const_cast<char*>(cell) = static_cast<char>(h.imageToSave.at(from));
                }
            }
        }
    }
    return 0;
}

int16_t CountResources(uint32_t) {
    return 0;
}
Handle GetResource(uint32_t, int16_t) {
    return nullptr;
}
void DeleteResource(uint32_t, int16_t) {}
OSErr AddResource(uint32_t, Handle) {
    return 0;
}

// --- descriptors ---
struct ReadToken {
    std::vector<DescriptorKeyID> keys;
    size_t next = 0;
};

PIReadDescriptor OpenRead(PIDescriptorHandle descriptor, DescriptorKeyIDArray) {
    auto it = CurrentHost().descriptorKeys.find(descriptor);
    auto* token = new ReadToken;
    if (it != CurrentHost().descriptorKeys.end()) token->keys = it->second;
    return reinterpret_cast<PIReadDescriptor>(token);
}
Boolean GetKey(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags) {
    auto* t = reinterpret_cast<ReadToken*>(token);
    if (t->next >= t->keys.size()) return 0;
    *key = t->keys[t->next++];
    CurrentHost().log.descriptorKeysRead++;
    *type = FourCC("bool");
    *flags = 0;
    return 1;
}
OSErr CloseRead(PIReadDescriptor token) {
    CurrentHost().log.closeReadCalls++;
    delete reinterpret_cast<ReadToken*>(token);
    return CurrentHost().faults.closeReadDescriptorResult;
}
PIWriteDescriptor OpenWrite() {
    return reinterpret_cast<PIWriteDescriptor>(new int(0));
}
OSErr CloseWrite(PIWriteDescriptor token, PIDescriptorHandle* newDescriptor) {
    delete reinterpret_cast<int*>(token);
    *newDescriptor = NewHandle(0);
    CurrentHost().descriptorKeys[*newDescriptor] = {};
    return 0;
}

// --- dataFork with counting and faults ---
int64_t ForkSeek(intptr_t fork, int64_t offset) {
    TestHost& h = CurrentHost();
    h.log.seeks++;
    if (h.seekIndex++ == h.faults.failSeekAt) return -1;
    return PlatformDataForkOps().seek(fork, offset);
}
int64_t ForkRead(intptr_t fork, void* buffer, uint32_t count) {
    TestHost& h = CurrentHost();
    h.log.reads++;
    int index = h.readIndex++;
    if (index == h.faults.failReadAt) return -1;
    if (index == h.faults.shortReadAt && count > 0) count--;
    return PlatformDataForkOps().read(fork, buffer, count);
}
int64_t ForkWrite(intptr_t fork, const void* buffer, uint32_t count) {
    TestHost& h = CurrentHost();
    h.log.writes++;
    h.log.writeCounts.push_back(count);
    int index = h.writeIndex++;
    bool fail = index == h.faults.failWriteAt;
    bool shortWrite = index == h.faults.shortWriteAt && count > 0;
    if ((fail || shortWrite) && h.log.firstFailedWrite < 0) {
        h.log.firstFailedWrite = index;
        h.log.bytesAtFirstFailure = static_cast<uint64_t>(PlatformDataForkOps().length(fork));
    }
    if (fail) return -1;
    if (shortWrite) count--;
    return PlatformDataForkOps().write(fork, buffer, count);
}
int64_t ForkLength(intptr_t fork) {
    return PlatformDataForkOps().length(fork);
}

} // namespace

TestHost& CurrentHost() {
    if (!gHost) throw std::logic_error("no test host");
    return *gHost;
}

TestHost::TestHost() {
    if (gHost) throw std::logic_error("one test host at a time");
    gHost = this;
    char name[] = "/tmp/blp-testhost-XXXXXX";
    fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp");
    path = name;
    Wire();
}

TestHost::~TestHost() {
    // Suites the plug-in still holds belong to this host; hand them back before it goes.
    gBasicSuite = &basic_;
    ReleaseAllSuites();
    gBasicSuite = nullptr;
    SetDataForkOps(nullptr);
    for (auto& [handle, bytes] : handles)
        delete reinterpret_cast<char*>(handle);
    if (fd >= 0) close(fd);
    unlink(path.c_str());
    gHost = nullptr;
}

void TestHost::Wire() {
    handleSuite_.New = PluginNewHandle;
    handleSuite_.Dispose = DisposeHandle;
    handleSuite_.SetLock = SetLock;
    bufferSuite_.New = NewBuffer;
    bufferSuite_.Dispose = DisposeBuffer;
    accessSuite_.GetPluginAccess = GetPluginAccess;
    accessSuite_.GetAccessInfo = GetAccessInfo;
    fileListSuite_.BrowseUrl = BrowseUrl;
    basic_.AcquireSuite = [](const char* name, int32_t version, const void** suite) -> SPErr {
        SPErr err = AcquireSuite(name, version, suite);
        if (err) return err;
        TestHost& h = CurrentHost();
        std::string n = name;
        if (n == kPSHandleSuite)
            *suite = &h.handleSuite_;
        else if (n == kPSBufferSuite)
            *suite = &h.bufferSuite_;
        else if (n == kSPAccessSuite)
            *suite = &h.accessSuite_;
        else if (n == kPSGetFileListSuite)
            *suite = &h.fileListSuite_;
        else {
            h.log.acquired.pop_back();
            return 0x21534e46; // '!SNF'
        }
        return 0;
    };
    basic_.ReleaseSuite = ReleaseSuite;
    resourceProcs_.countProc = CountResources;
    resourceProcs_.getProc = GetResource;
    resourceProcs_.deleteProc = DeleteResource;
    resourceProcs_.addProc = AddResource;
    readProcs_.openReadDescriptorProc = OpenRead;
    readProcs_.closeReadDescriptorProc = CloseRead;
    readProcs_.getKeyProc = GetKey;
    writeProcs_.openWriteDescriptorProc = OpenWrite;
    writeProcs_.closeWriteDescriptorProc = CloseWrite;
    descriptorParameters_ = {0, plugInDialogDontDisplay, 0, nullptr, &writeProcs_, &readProcs_};
    forkOps_ = {ForkSeek, ForkRead, ForkWrite, ForkLength};
    SetDataForkOps(&forkOps_);

    record.abortProc = TestAbort;
    record.progressProc = Progress;
    advanceState = AdvanceState;
    record.advanceState = advanceState;
    record.resourceProcs = &resourceProcs_;
    record.descriptorParameters = &descriptorParameters_;
    record.plugInRef = reinterpret_cast<SPPluginRef>(this);
    record.sSPBasic = &basic_;
    record.dataFork = fd;
    about.sSPBasic = &basic_;
    about.plugInRef = reinterpret_cast<SPPluginRef>(this);
}

int16_t TestHost::Call(int16_t selector, bool keepResult) {
    if (!keepResult) result = 0;
    record.resourceProcs = faults.noResourceProcs ? nullptr : &resourceProcs_;
    record.advanceState = faults.noAdvanceState ? nullptr : advanceState;
    record.descriptorParameters = descriptorProcs ? &descriptorParameters_ : nullptr;
    record.HostSupports32BitCoordinates = use32BitCoordinates ? 1 : 0;
    record.dataFork = fd;
    void* block =
        selector == formatSelectorAbout ? static_cast<void*>(&about) : static_cast<void*>(&record);
    PluginMain(selector, block, &dataSlot, &result);
    return result;
}

void TestHost::SetFile(const std::vector<uint8_t>& bytes) {
    if (ftruncate(fd, 0) != 0) throw std::runtime_error("ftruncate");
    if (!bytes.empty() && pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
        throw std::runtime_error("pwrite");
    lseek(fd, 0, SEEK_SET);
}

void TestHost::SetEmptyFile() {
    SetFile({});
}

std::vector<uint8_t> TestHost::FileBytes() const {
    struct stat st;
    fstat(fd, &st);
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    if (!bytes.empty() && pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
        throw std::runtime_error("pread");
    return bytes;
}

VPoint TestHost::ImageSize() const {
    if (record.HostSupports32BitCoordinates && record.PluginUsing32BitCoordinates)
        return record.imageSize32;
    return {record.imageSize.v, record.imageSize.h};
}

int16_t TestHost::Step(int16_t selector, bool keepResult) {
    if (selector == formatSelectorReadContinue) {
        VPoint size = ImageSize();
        receivedPlanes = record.planes;
        received.resize(size_t(size.v) * size_t(size.h) * size_t(receivedPlanes));
    }
    phase = selector == formatSelectorReadContinue ? Phase::Read
            : selector == formatSelectorWriteStart ? Phase::Write
                                                   : Phase::Other;
    Call(selector, keepResult);
    phase = Phase::Other;
    if (selector == formatSelectorReadStart) recordAfterReadStart = record;
    return result;
}

int16_t TestHost::Open(const std::vector<uint8_t>& file) {
    SetFile(file);
    received.clear();
    for (int16_t selector :
         {formatSelectorFilterFile, formatSelectorReadPrepare, formatSelectorReadStart,
          formatSelectorReadContinue, formatSelectorReadFinish}) {
        if (Step(selector)) return result;
    }
    return noErr;
}

void TestHost::SetImageToSave(int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
    imageToSave = rgba;
    record.imageMode = plugInModeRGBColor;
    record.depth = 8;
    record.planes = 4;
    record.imageSize = {static_cast<int16_t>(height), static_cast<int16_t>(width)};
    record.imageSize32 = {height, width};
}

int16_t TestHost::Save(int32_t compressionKind, int32_t alphaSetting) {
    SetEmptyFile();
    if (Step(formatSelectorOptionsPrepare)) return result;
    // What an options dialog confirmed with OK leaves behind.
    gSaveOptions = {compressionKind, alphaSetting};
    for (int16_t selector :
         {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorWritePrepare,
          formatSelectorWriteStart, formatSelectorWriteFinish}) {
        if (Step(selector)) return result;
    }
    return noErr;
}

void TestHost::GiveDescriptor(const std::vector<DescriptorKeyID>& keys) {
    Handle h = NewHandle(0);
    descriptorKeys[h] = keys;
    descriptorParameters_.descriptor = h;
}

void TestHost::LendImageResources(int32_t size) {
    record.imageRsrcData = NewHandle(size);
    record.imageRsrcSize = size;
}

bool TestHost::HoldsEmptyDescriptor() const {
    auto it = descriptorKeys.find(descriptorParameters_.descriptor);
    return it != descriptorKeys.end() && it->second.empty();
}

int TestHost::LiveHandles() const {
    return static_cast<int>(pluginHandles.size());
}
int TestHost::LiveBuffers() const {
    return static_cast<int>(buffers.size());
}

int TestHost::SuitesHeld() const {
    return static_cast<int>(log.acquired.size()) - static_cast<int>(log.released.size());
}

} // namespace testhost
