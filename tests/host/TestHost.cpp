/*
 * Plays the host to the plug-in under test: it fills the parameter blocks and suite tables, calls
 * PluginMain one selector at a time and answers the callbacks from a temporary file and images in
 * memory. The callbacks get no pointer to their host, so they find the one live TestHost through
 * gHost. Calls are counted, and an index in faults picks the one that fails. Open and Save go
 * through Step, which sets the phase that tells AdvanceState which way rows move, and then Call,
 * which compares the blocks before and after for writes the plug-in may not make.
 */
#include "TestHost.h"

#include "DialogRequest.h"
#include "PluginGlobals.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The plug-in's entry point, as the host's interface publishes it.
extern "C" void PluginMain(int16_t selector, void* parameterBlock, intptr_t* data, int16_t* result);

// The plug-in keeps the suites it acquired from one call to the next; a host that goes away
// has them handed back first, or the next host's plug-in would call into freed tables.
struct SPBasicSuite;
extern SPBasicSuite* gBasicSuite;
void ReleaseAllSuites();

// The descriptor tokens are opaque to the plug-in; the host names their types as it publishes
// them, so the plug-in calls these procedures through exactly their own types (clang's
// -fsanitize=function checks that).
struct PIOpaqueReadDescriptor;
struct PIOpaqueWriteDescriptor;

namespace testhost {
namespace {

namespace abi = hostabi;
namespace fmt = hostabi::format;

TestHost* gHost = nullptr;

template <size_t N> std::vector<abi::Field> List(const abi::Field (&fields)[N]) {
    return {std::begin(fields), std::end(fields)};
}

// Every slot from `from` on: the procedures of a table that starts with version fields.
template <size_t N>
std::vector<abi::Field> ProceduresFrom(const abi::Field (&fields)[N], uint32_t from) {
    std::vector<abi::Field> procedures;
    // The callers pass 8, which leaves out the version and count at the front of the table; they
    // hold numbers, not procedures.
    for (const abi::Field& f : fields)
        if (f.offset >= from) procedures.push_back(f);
    return procedures;
}

// --- traps: one distinct procedure per unserved slot, so a call names its slot ---
constexpr size_t kTrapCount = 96;

// Answers 0 so the plug-in runs on: the test fails with the slot's name rather than by a jump to a
// poisoned address.
intptr_t TrapCalled(size_t index) {
    TestHost& h = CurrentHost();
    h.Violation("the plug-in called " + h.TrapName(index) + ", a slot this host does not serve");
    return 0;
}

// A call carries nothing that tells which slot it came through, so the index is fixed in the
// procedure itself.
template <size_t N> intptr_t Trap() {
    return TrapCalled(N);
}

template <size_t... N>
constexpr std::array<intptr_t (*)(), sizeof...(N)> MakeTraps(std::index_sequence<N...>) {
    return {&Trap<N>...};
}

// Entry i reports index i, which TrapUnserved also uses as the position of the slot's name in
// trapNames_.
constexpr auto kTraps = MakeTraps(std::make_index_sequence<kTrapCount>{});

// --- handle suite ---
// Every handle, the host's own (descriptors, image resources) and the plug-in's.
Handle NewHandle(int32_t size) {
    // The allocated byte serves only as a unique address; the contents live in the map and are
    // reached through SetLock.
    Handle handle = reinterpret_cast<Handle>(new char);
    CurrentHost().handles[handle].assign(static_cast<size_t>(size), '\x5a');
    return handle;
}

// The suite's New: the plug-in's own requests, which a fault may refuse by index.
Handle PluginNewHandle(int32_t size) {
    TestHost& h = CurrentHost();
    // The comparison uses the count before the increment, so index 0 fails the first call, and a
    // refused request is counted too.
    if (h.log.handleNew++ == h.faults.handleNewFailsAt) return nullptr;
    Handle handle = NewHandle(size);
    // Only handles made here count in LiveHandles; descriptors and image resources come straight
    // from NewHandle.
    h.pluginHandles.insert(handle);
    return handle;
}

void DisposeHandle(Handle handle) {
    TestHost& h = CurrentHost();
    h.log.handleDispose++;
    auto it = h.handles.find(handle);
    // A second Dispose ends here as well, since the first one took the handle out of the map;
    // nothing is deleted twice.
    if (it == h.handles.end()) return h.Violation("Dispose of a handle the host never made");
    if (h.descriptorKeys.erase(handle)) h.descriptorsDisposed++;
    h.pluginHandles.erase(handle);
    h.handles.erase(it);
    delete reinterpret_cast<char*>(handle);
}

// Locks are counted, not tracked: oldLock is answered with 0 each time, and an unlock hands back a
// null address. A locked handle of size 0 may also give null, as data() of an empty vector may.
void SetLock(Handle handle, Boolean lock, Ptr* address, Boolean* oldLock) {
    TestHost& h = CurrentHost();
    (lock ? h.log.lockCalls : h.log.unlockCalls)++;
    auto it = h.handles.find(handle);
    if (oldLock) *oldLock = 0;
    if (it == h.handles.end()) {
        h.Violation("SetLock of a handle the host never made");
        *address = nullptr;
        return;
    }
    *address = lock ? it->second.data() : nullptr;
}

// --- buffer suite ---
Ptr NewBuffer(uint32_t* requestedSize, uint32_t minimumSize) {
    TestHost& h = CurrentHost();
    if (h.log.bufferNew++ == h.faults.bufferNewFailsAt) return nullptr;
    // The larger of the two sizes is granted and written back: a request for 10 with a minimum of
    // 64 gives 64.
    uint32_t size = *requestedSize < minimumSize ? minimumSize : *requestedSize;
    // At least one byte, so that a request for 0 still gets an address of its own; the size
    // reported stays 0.
    std::vector<char> storage(size ? size : 1, '\x5a');
    // Taken before the move below, which hands the storage over without relocating it, so the
    // address stays right and becomes the map's key.
    Ptr p = storage.data();
    h.buffers[p] = std::move(storage);
    *requestedSize = size;
    return p;
}

void DisposeBuffer(Ptr* buffer) {
    TestHost& h = CurrentHost();
    h.log.bufferDispose++;
    // Success nulls the caller's pointer, so a second Dispose through the same variable looks up
    // null, finds nothing and is reported.
    if (!buffer || !h.buffers.erase(*buffer))
        return h.Violation("Dispose of a buffer the host never made");
    *buffer = nullptr;
}

// --- other suites ---
SPErr GetPluginAccess(void*, void** access) {
    *access = nullptr;
    return 0;
}

// Written field by field at the published offsets. Linux has no module instance to give.
SPErr GetAccessInfo(void*, void* info) {
    // Copies as many bytes as the value has, so each value must be given in exactly its field's
    // type.
    auto put = [info](abi::Field field, auto value) {
        std::memcpy(static_cast<char*>(info) + field.offset, &value, sizeof value);
    };
    put(abi::platformAccessInfo::defaultAccess, static_cast<void*>(nullptr));
    put(abi::platformAccessInfo::resourceAccess, static_cast<void*>(nullptr));
    put(abi::platformAccessInfo::lastAccessTicks, uint32_t(0));
    return 0;
}

SPErr BrowseUrl(const char* url) {
    CurrentHost().log.browsedUrls.emplace_back(url);
    return 0;
}

SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
    TestHost& h = CurrentHost();
    *suite = nullptr;
    // Each attempt uses up an index, whether it succeeds or not; a suite refused by name below
    // fails at every attempt.
    if (h.acquireIndex++ == h.faults.acquireFailsAt) return h.faults.unavailableSuiteError;
    if (h.faults.unavailableSuite == name) return h.faults.unavailableSuiteError;
    *suite = h.SuiteTable(name, version);
    if (!*suite) return kSPSuiteNotFoundError;
    // Only successes are logged, because SuitesHeld is the number acquired minus the number
    // released.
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

// The lent buffer that holds `data`, or null.
const std::vector<char>* LentBuffer(const TestHost& h, const char* data) {
    // upper_bound finds the first buffer that starts beyond data, so the one before it is the only
    // candidate. With buffers of 100 bytes at 1000 and 2000, address 1050 leads back to 1000 and
    // is inside, while 1100 is past its end and gives null.
    auto it = h.buffers.upper_bound(const_cast<Ptr>(data));
    if (it == h.buffers.begin()) return nullptr;
    --it;
    const std::vector<char>& buffer = it->second;
    return data < buffer.data() + buffer.size() ? &buffer : nullptr;
}

// Copies the rows of `rect` for planes loPlane..hiPlane between the buffer at `data` and the
// host's image, with the strides the record gives. Planes the image does not have are refused,
// as a real host refuses them.
OSErr ExchangeRows(TestHost& h, char* data, const VRect& rect) {
    const int16_t lo = h.Get<int16_t>(fmt::loPlane);
    const int16_t hi = h.Get<int16_t>(fmt::hiPlane);
    // Strides are widened to 64 bits so that the products with rows and columns below cannot
    // overflow.
    const int64_t colBytes = h.Get<int16_t>(fmt::colBytes);
    const int64_t rowBytes = h.Get<int32_t>(fmt::rowBytes);
    const int64_t planeBytes = h.Get<int32_t>(fmt::planeBytes);
    const bool reading = h.phase == Phase::Read;
    // On a read the plane count is the one Step took after ReadStart; on a write it comes from
    // SetImageToSave, not from the record.
    const int imagePlanes = reading ? h.receivedPlanes : h.document.planes;
    const int64_t width = reading ? h.ImageSize().h : h.document.width;
    const int64_t height = reading ? h.ImageSize().v : h.document.height;

    // A refusal is an answer the plug-in may get, so it is counted but is no violation. On a save,
    // depths other than 8 bits are refused the same way.
    if (lo < 0 || hi < lo || hi >= imagePlanes || (!reading && h.document.depth != 8)) {
        h.log.refusedPlanes++;
        return paramErr;
    }
    // Empty and inverted rectangles are turned away too, so the sums below start from at least one
    // row and one column.
    if (rect.top < 0 || rect.left < 0 || rect.bottom > height || rect.right > width ||
        rect.top >= rect.bottom || rect.left >= rect.right) {
        h.Violation("advanceState for rows outside the image");
        return paramErr;
    }
    const int planes = hi - lo + 1;
    // Offset from data of the furthest byte touched. For 4 x 4 pixels of 4 interleaved planes,
    // with colBytes 4, rowBytes 16 and planeBytes 1, it is 3 * 16 + 3 * 4 + 3 = 63, so 64 bytes
    // just suffice.
    const int64_t last = (rect.bottom - rect.top - 1) * rowBytes +
                         (rect.right - rect.left - 1) * colBytes + (planes - 1) * planeBytes;
    const std::vector<char>* buffer = LentBuffer(h, data);
    if (!buffer || colBytes < 0 || rowBytes < 0 || planeBytes < 0 ||
        (data - buffer->data()) + last >= int64_t(buffer->size())) {
        h.Violation("advanceState's rows lie outside the buffer the host lent");
        return paramErr;
    }
    const std::vector<uint8_t>& image = reading ? h.received : h.imageToSave;
    if (image.size() < size_t(width * height * imagePlanes)) {
        h.Violation("advanceState for rows of an image the host does not hold");
        return paramErr;
    }

    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        char* row = data + (y - rect.top) * rowBytes;
        for (int32_t x = rect.left; x < rect.right; ++x) {
            for (int p = 0; p < planes; ++p) {
                // The host's image is interleaved: in a 4-wide image of 4 planes, plane 3 of the
                // pixel at x 2, y 1 is byte (1 * 4 + 2) * 4 + 3 = 27.
                const size_t at =
                    (size_t(y) * size_t(width) + size_t(x)) * size_t(imagePlanes) + size_t(lo + p);
                char* cell = row + (x - rect.left) * colBytes + p * planeBytes;
                if (reading)
                    h.received[at] = static_cast<uint8_t>(*cell);
                else
                    *cell = static_cast<char>(h.imageToSave[at]);
            }
        }
    }
    return noErr;
}

OSErr AdvanceState() {
    TestHost& h = CurrentHost();
    const int index = h.advanceIndex++;
    h.log.advanceStateCalls++;
    const VRect rect = h.Rect();
    h.log.rects.push_back(rect);
    if (index == h.faults.advanceStateFailsAt) return h.faults.advanceStateError;
    char* data = h.Get<char*>(fmt::data);
    // With no buffer, or outside the two steps that move pixels, there is nothing to copy and the
    // call succeeds.
    if (!data || h.phase == Phase::Other) return noErr;
    return ExchangeRows(h, data, rect);
}

// --- descriptors ---
struct ReadToken {
    // A copy of the keys, so disposing of the descriptor while it is being read does not disturb
    // the token.
    std::vector<DescriptorKeyID> keys;
    size_t next = 0;
};

PIOpaqueReadDescriptor* OpenRead(Handle descriptor, const DescriptorKeyID*) {
    auto it = CurrentHost().descriptorKeys.find(descriptor);
    auto* token = new ReadToken;
    // A handle that is no descriptor of this host, null included, gives a token without keys
    // rather than no token.
    if (it != CurrentHost().descriptorKeys.end()) token->keys = it->second;
    return reinterpret_cast<PIOpaqueReadDescriptor*>(token);
}
Boolean GetKey(PIOpaqueReadDescriptor* token, DescriptorKeyID* key, DescType* type,
               int32_t* flags) {
    auto* t = reinterpret_cast<ReadToken*>(token);
    if (t->next >= t->keys.size()) return 0;
    *key = t->keys[t->next++];
    CurrentHost().log.descriptorKeysRead++;
    *type = FourCC("bool");
    *flags = 0;
    return 1;
}
OSErr CloseRead(PIOpaqueReadDescriptor* token) {
    CurrentHost().log.closeReadCalls++;
    // The token is freed even when a fault makes the close report an error, so a failed close
    // leaks nothing.
    delete reinterpret_cast<ReadToken*>(token);
    return CurrentHost().faults.closeReadDescriptorResult;
}
PIOpaqueWriteDescriptor* OpenWrite() {
    return reinterpret_cast<PIOpaqueWriteDescriptor*>(new int(0));
}
OSErr CloseWrite(PIOpaqueWriteDescriptor* token, Handle* newDescriptor) {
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
    // One byte less is really read and the shorter count returned; a request for 0 cannot be
    // shortened.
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
    // Only the first failure is kept. The length is taken before the failing write, so a test can
    // tell bytes written earlier from those of this piece.
    if ((fail || shortWrite) && h.log.firstFailedWrite < 0) {
        h.log.firstFailedWrite = index;
        h.log.bytesAtFirstFailure = static_cast<uint64_t>(PlatformDataForkOps().length(fork));
    }
    // A full failure wins over a short write at the same index. A short write of 65535 bytes still
    // puts 65534 into the file.
    if (fail) return -1;
    if (shortWrite) count--;
    return PlatformDataForkOps().write(fork, buffer, count);
}
int64_t ForkLength(intptr_t fork) {
    if (CurrentHost().faults.lengthUnknown) return -1;
    return PlatformDataForkOps().length(fork);
}

std::string Join(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

} // namespace

// A slot counts as set once one of its bytes differs from the poison, so a value made up of poison
// bytes alone would pass for untouched.
bool Untouched(const abi::RawBlock& block, abi::Field field) {
    const auto& bytes = block.bytes();
    for (uint32_t at = field.offset; at < field.offset + field.size; ++at)
        if (bytes.at(at) != abi::kPoison) return false;
    return true;
}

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
    // ReleaseAllSuites needs the plug-in's pointer to aim at this host's live table, and
    // ReleaseSuite logs through CurrentHost, so this runs first and gHost is cleared last.
    gBasicSuite = static_cast<SPBasicSuite*>(basic_.data());
    ReleaseAllSuites();
    gBasicSuite = nullptr;
    // forkOps_ goes away with this object, so the plug-in must stop using it.
    SetDataForkOps(nullptr);
    for (auto& [handle, bytes] : handles)
        delete reinterpret_cast<char*>(handle);
    if (fd >= 0) close(fd);
    unlink(path.c_str());
    gHost = nullptr;
}

void TestHost::Violation(const std::string& what) {
    log.violations.push_back(what);
    // ADD_FAILURE does not end the test, so the callback can return its error and the plug-in
    // finishes its call.
    ADD_FAILURE() << "test host: " << what;
}

const void* TestHost::SuiteTable(const std::string& name, int32_t version) {
    // Only the versions the host publishes: another version has another slot order.
    if (name == kHandleSuite && version == 2) return handleSuite_.data();
    if (name == kBufferSuite && version == 1) return bufferSuite_.data();
    if (name == kAccessSuite && version == 3) return accessSuite_.data();
    if (name == kFileListSuite && version == 4) return fileListSuite_.data();
    return nullptr;
}

void TestHost::TrapUnserved(const std::string& table, abi::RawBlock& block,
                            const std::vector<abi::Field>& procedures) {
    // Must run after the served procedures of a table are set, since a slot still full of poison
    // is what marks it as unserved.
    for (const abi::Field& slot : procedures) {
        if (!Untouched(block, slot)) continue;
        if (trapNames_.size() == kTrapCount) throw std::logic_error("too few trap procedures");
        // The number of names so far is the index of the next free trap: the first unserved slot
        // gets kTraps[0] and its name becomes trapNames_[0].
        block.Set(slot, kTraps[trapNames_.size()]);
        trapNames_.push_back(table + "." + slot.name);
    }
}

void TestHost::Wire() {
    using OSErrFn = OSErr (*)();
    handleSuite_.Set(abi::handleSuite2::New, &PluginNewHandle);
    handleSuite_.Set(abi::handleSuite2::Dispose, &DisposeHandle);
    handleSuite_.Set(abi::handleSuite2::SetLock, &SetLock);
    TrapUnserved("PSHandleSuite2", handleSuite_, List(abi::handleSuite2::kFields));
    bufferSuite_.Set(abi::bufferSuite1::New, &NewBuffer);
    bufferSuite_.Set(abi::bufferSuite1::Dispose, &DisposeBuffer);
    TrapUnserved("PSBufferSuite1", bufferSuite_, List(abi::bufferSuite1::kFields));
    accessSuite_.Set(abi::accessSuite3::GetPluginAccess, &GetPluginAccess);
    accessSuite_.Set(abi::accessSuite3::GetAccessInfo, &GetAccessInfo);
    TrapUnserved("SPAccessSuite", accessSuite_, List(abi::accessSuite3::kFields));
    fileListSuite_.Set(abi::getFileListSuite4::BrowseUrl, &BrowseUrl);
    TrapUnserved("PSGetFileListSuite4", fileListSuite_, List(abi::getFileListSuite4::kFields));
    basic_.Set(abi::basicSuite::AcquireSuite, &AcquireSuite);
    basic_.Set(abi::basicSuite::ReleaseSuite, &ReleaseSuite);
    TrapUnserved("SPBasicSuite", basic_, List(abi::basicSuite::kFields));

    // The resource procedures are only looked at, never called: all four are traps.
    resourceProcs_.Set(abi::resourceProcs::resourceProcsVersion, int16_t(3));
    resourceProcs_.Set(abi::resourceProcs::numResourceProcs, int16_t(4));
    TrapUnserved("ResourceProcs", resourceProcs_, ProceduresFrom(abi::resourceProcs::kFields, 8));

    readProcs_.Set(abi::readDescriptorProcs::readDescriptorProcsVersion, int16_t(0));
    readProcs_.Set(abi::readDescriptorProcs::numReadDescriptorProcs, int16_t(18));
    readProcs_.Set(abi::readDescriptorProcs::openReadDescriptorProc, &OpenRead);
    readProcs_.Set(abi::readDescriptorProcs::closeReadDescriptorProc, &CloseRead);
    readProcs_.Set(abi::readDescriptorProcs::getKeyProc, &GetKey);
    TrapUnserved("ReadDescriptorProcs", readProcs_,
                 ProceduresFrom(abi::readDescriptorProcs::kFields, 8));
    writeProcs_.Set(abi::writeDescriptorProcs::writeDescriptorProcsVersion, int16_t(0));
    writeProcs_.Set(abi::writeDescriptorProcs::numWriteDescriptorProcs, int16_t(16));
    writeProcs_.Set(abi::writeDescriptorProcs::openWriteDescriptorProc, &OpenWrite);
    writeProcs_.Set(abi::writeDescriptorProcs::closeWriteDescriptorProc, &CloseWrite);
    TrapUnserved("WriteDescriptorProcs", writeProcs_,
                 ProceduresFrom(abi::writeDescriptorProcs::kFields, 8));

    namespace dp = abi::descriptorParameters;
    descriptorParams.Set(dp::descriptorParametersVersion, int16_t(0));
    descriptorParams.Set(dp::playInfo, int16_t(0)); // plugInDialogDontDisplay
    descriptorParams.Set(dp::recordInfo, int16_t(0));
    descriptorParams.Set(dp::descriptor, static_cast<void*>(nullptr));
    descriptorParams.Set(dp::writeDescriptorProcs, writeProcs_.data());
    descriptorParams.Set(dp::readDescriptorProcs, readProcs_.data());

    // These wrappers pass on to the platform's own operations, so after counting and faults the
    // bytes really go to the temporary file.
    forkOps_ = {ForkSeek, ForkRead, ForkWrite, ForkLength};
    SetDataForkOps(&forkOps_);

    // What a host sets before the first call; every other byte keeps the poison.
    Set(fmt::abortProc, &TestAbort);
    Set(fmt::progressProc, &Progress);
    advanceState = static_cast<OSErrFn>(&AdvanceState);
    Set(fmt::advanceState, advanceState);
    Set(fmt::resourceProcs, resourceProcs_.data());
    Set(fmt::descriptorParameters, descriptorParams.data());
    Set(fmt::plugInRef, static_cast<void*>(this));
    Set(fmt::sSPBasic, basic_.data());
    Set(fmt::dataFork, intptr_t(fd));
    Set(fmt::data, static_cast<void*>(nullptr));
    Set(fmt::imageRsrcData, static_cast<void*>(nullptr));
    Set(fmt::imageRsrcSize, int32_t(0));
    Set(fmt::HostSupports32BitCoordinates, int32_t(1));
    // Zero until the plug-in claims 32-bit coordinates; as long as it has not, ImageSize and Rect
    // read the 16-bit fields.
    Set(fmt::PluginUsing32BitCoordinates, int32_t(0));
    about.Set(abi::about::sSPBasic, basic_.data());
    about.Set(abi::about::plugInRef, static_cast<void*>(this));
}

std::vector<TestHost::Table> TestHost::Tables(int16_t selector) {
    const bool isAbout = selector == formatSelectorAbout;
    // Each entry names the fields the plug-in may change; an empty list means none. For About the
    // format record is not even passed, so nothing in it may change.
    return {
        {"FormatRecord", &record, List(fmt::kFields),
         isAbout ? std::vector<abi::Field>{} : abi::PluginWritableFormatFields()},
        {"AboutRecord", &about, List(abi::about::kFields), {}},
        {"PIDescriptorParameters",
         &descriptorParams,
         List(abi::descriptorParameters::kFields),
         {abi::descriptorParameters::descriptor}},
        {"ResourceProcs", &resourceProcs_, List(abi::resourceProcs::kFields), {}},
        {"ReadDescriptorProcs", &readProcs_, List(abi::readDescriptorProcs::kFields), {}},
        {"WriteDescriptorProcs", &writeProcs_, List(abi::writeDescriptorProcs::kFields), {}},
        {"SPBasicSuite", &basic_, List(abi::basicSuite::kFields), {}},
        {"PSHandleSuite2", &handleSuite_, List(abi::handleSuite2::kFields), {}},
        {"PSBufferSuite1", &bufferSuite_, List(abi::bufferSuite1::kFields), {}},
        {"SPAccessSuite", &accessSuite_, List(abi::accessSuite3::kFields), {}},
        {"PSGetFileListSuite4", &fileListSuite_, List(abi::getFileListSuite4::kFields), {}},
    };
}

int16_t TestHost::Call(int16_t selector, bool keepResult) {
    // With keepResult the word still holds the last call's code when the plug-in is entered.
    if (!keepResult) result = 0;
    Set(fmt::resourceProcs,
        faults.noResourceProcs ? nullptr : static_cast<void*>(resourceProcs_.data()));
    Set(fmt::advanceState, faults.noAdvanceState ? AdvanceStateFn(nullptr) : advanceState);
    Set(fmt::descriptorParameters,
        descriptorProcs ? static_cast<void*>(descriptorParams.data()) : nullptr);
    Set(fmt::HostSupports32BitCoordinates, int32_t(use32BitCoordinates ? 1 : 0));
    Set(fmt::dataFork, intptr_t(fd));

    // The snapshot follows the host's own writes above, or they would be blamed on the plug-in.
    const std::vector<Table> tables = Tables(selector);
    std::vector<std::vector<uint8_t>> before;
    for (const Table& t : tables)
        before.push_back(t.block->bytes());
    void* block = selector == formatSelectorAbout ? about.data() : record.data();
    PluginMain(selector, block, &dataSlot, &result);

    for (size_t i = 0; i < tables.size(); ++i) {
        const Table& t = tables[i];
        const std::vector<std::string> changed =
            abi::ChangedOutside(before[i], t.block->bytes(), t.fields, t.writable);
        if (!changed.empty())
            Violation("selector " + std::to_string(selector) + " changed " + t.name + " " +
                      Join(changed) + ", which the plug-in may not write");
    }
    return result;
}

std::string TestHost::ErrorString() const {
    const auto* message = Get<const unsigned char*>(fmt::errorString);
    if (!message) return {};
    // A Pascal string: the first byte is the length and the text follows without needing a
    // terminator, so 3, 'a', 'b', 'c' reads as abc.
    return std::string(reinterpret_cast<const char*>(message + 1), message[0]);
}

void TestHost::SetFile(const std::vector<uint8_t>& bytes) {
    // Emptied first, or a shorter file would keep the tail of the one before.
    if (ftruncate(fd, 0) != 0) throw std::runtime_error("ftruncate");
    if (!bytes.empty() && pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
        throw std::runtime_error("pwrite");
    // pwrite leaves the file position alone, so it is set back to the start by hand.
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
    // The wide fields count only when host and plug-in both claim them. In either form the
    // vertical side comes first, at offset 0.
    if (Get<int32_t>(fmt::HostSupports32BitCoordinates) &&
        Get<int32_t>(fmt::PluginUsing32BitCoordinates))
        return {record.GetAt<int32_t>(fmt::imageSize32, 0),
                record.GetAt<int32_t>(fmt::imageSize32, 4)};
    return {record.GetAt<int16_t>(fmt::imageSize, 0), record.GetAt<int16_t>(fmt::imageSize, 2)};
}

VRect TestHost::Rect() const {
    if (Get<int32_t>(fmt::HostSupports32BitCoordinates) &&
        Get<int32_t>(fmt::PluginUsing32BitCoordinates))
        return {record.GetAt<int32_t>(fmt::theRect32, 0), record.GetAt<int32_t>(fmt::theRect32, 4),
                record.GetAt<int32_t>(fmt::theRect32, 8),
                record.GetAt<int32_t>(fmt::theRect32, 12)};
    return {record.GetAt<int16_t>(fmt::theRect, 0), record.GetAt<int16_t>(fmt::theRect, 2),
            record.GetAt<int16_t>(fmt::theRect, 4), record.GetAt<int16_t>(fmt::theRect, 6)};
}

int16_t TestHost::Step(int16_t selector, bool keepResult) {
    if (selector == formatSelectorReadContinue) {
        // An image ReadStart never described has no rows to receive.
        const VPoint size = ImageSize();
        const int16_t planes = Get<int16_t>(fmt::planes);
        // Keeps sides and planes that make no sense from turning into a huge allocation; more than
        // 16 planes, or 4 GiB and above, count as not described.
        const bool described = size.v >= 0 && size.h >= 0 && planes > 0 && planes <= 16 &&
                               int64_t(size.v) * size.h * planes < (int64_t(1) << 32);
        // With 0 planes ExchangeRows refuses whatever plane is asked for.
        receivedPlanes = described ? planes : 0;
        // resize keeps old bytes, which is why Open clears received beforehand.
        received.resize(described ? size_t(size.v) * size_t(size.h) * size_t(planes) : 0);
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
        // Stops at the first error, so after a file refused earlier ReadFinish is not called.
        if (Step(selector)) return result;
    }
    return noErr;
}

void TestHost::SetImageToSave(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                              int16_t mode, int16_t depth, int16_t planes) {
    imageToSave = pixels;
    document = {width, height, mode, depth, planes};
    Set(fmt::imageMode, mode);
    Set(fmt::depth, depth);
    Set(fmt::planes, planes);
    record.SetAt(fmt::imageSize, 0, static_cast<int16_t>(height));
    record.SetAt(fmt::imageSize, 2, static_cast<int16_t>(width));
    record.SetAt(fmt::imageSize32, 0, height);
    record.SetAt(fmt::imageSize32, 4, width);
}

int16_t TestHost::Save(int32_t compressionKind, int32_t alphaSetting) {
    SetEmptyFile();
    // The request is set only after this selector, and options start is not called, so no dialog
    // is played.
    if (Step(formatSelectorOptionsPrepare)) return result;
    // What an options dialog confirmed with OK leaves behind.
    SetSaveRequest(blptest::DialogRequest(compressionKind, alphaSetting));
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
    descriptorParams.Set(abi::descriptorParameters::descriptor, h);
}

void TestHost::LendImageResources(int32_t size) {
    Set(fmt::imageRsrcData, NewHandle(size));
    Set(fmt::imageRsrcSize, size);
}

bool TestHost::HoldsEmptyDescriptor() const {
    auto it =
        descriptorKeys.find(descriptorParams.Get<Handle>(abi::descriptorParameters::descriptor));
    // False for a null or disposed descriptor, true only for a known one without keys.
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
