#pragma once
// An in-process host for driving the plug-in through PluginMain: it owns a FormatRecord,
// implements every host procedure and suite over real temporary files, records what the
// plug-in did and injects faults on demand.
#include "DataFork.h"
#include "PIErrors.h"
#include "PIFormat.h"
#include "PISuites.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testhost {

// Faults to inject. Call indexes count from 0 within one TestHost; -1 means never.
struct HostFaults {
    bool noResourceProcs = false;
    bool noAdvanceState = false;
    int handleNewFailsAt = -1; // index among the plug-in's Handle New calls
    int bufferNewFailsAt = -1;
    int acquireFailsAt = -1; // index among AcquireSuite calls; refused with the error below
    int advanceStateFailsAt = -1;
    OSErr advanceStateError = -1;
    std::string unavailableSuite;             // AcquireSuite refuses this suite name
    SPErr unavailableSuiteError = 0x21534e46; // '!SNF'
    int failSeekAt = -1;
    int failReadAt = -1;
    int shortReadAt = -1; // delivers one byte less than asked
    int failWriteAt = -1;
    int shortWriteAt = -1; // takes one byte less than asked
    OSErr closeReadDescriptorResult = noErr;
};

struct SuiteCall {
    std::string name;
    int32_t version;
};

struct HostLog {
    std::vector<SuiteCall> acquired;
    std::vector<SuiteCall> released;
    int handleNew = 0;     // the plug-in's New calls, refused ones included
    int handleDispose = 0; // the plug-in's Dispose calls, of host-made handles too
    int bufferNew = 0;
    int bufferDispose = 0;
    int lockCalls = 0;
    int unlockCalls = 0;
    std::vector<VRect> rects; // theRect at each advanceState
    int advanceStateCalls = 0;
    std::vector<std::pair<int32_t, int32_t>> progress;
    int seeks = 0;
    int reads = 0;
    int writes = 0;
    std::vector<uint32_t> writeCounts;
    int firstFailedWrite = -1;        // index of the first write that failed or went short
    uint64_t bytesAtFirstFailure = 0; // file length when it happened
    std::vector<std::string> browsedUrls;
    int closeReadCalls = 0;
    int descriptorKeysRead = 0; // keys handed out by the read descriptor's getKeyProc
};

enum class Phase { Other, Read, Write };

class TestHost {
  public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    FormatRecord record{};
    AboutRecord about{};
    intptr_t dataSlot = 0;
    int16_t result = 0;
    HostFaults faults;
    HostLog log;
    bool use32BitCoordinates = true;

    // Calls PluginMain with the record (or the AboutRecord for selector 0). The result
    // word is reset to 0 first unless `keepResult` is set.
    int16_t Call(int16_t selector, bool keepResult = false);
    // One call of an open or a save as the host makes it: before ReadContinue `received` is
    // sized as ReadStart described the image, during ReadContinue and WriteStart
    // advanceState exchanges rows with `received` and `imageToSave`, and after ReadStart
    // the record is kept in `recordAfterReadStart`. `received` is resized, not cleared:
    // Open clears it first, so that rows never delivered stay 0.
    int16_t Step(int16_t selector, bool keepResult = false);
    // What Call puts in record.advanceState (none under faults.noAdvanceState): the host's
    // own checked exchange unless replaced.
    AdvanceStateProc advanceState = nullptr;

    // The file behind dataFork.
    void SetFile(const std::vector<uint8_t>& bytes);
    void SetEmptyFile();
    std::vector<uint8_t> FileBytes() const;

    // Open: steps FilterFile, ReadPrepare, ReadStart, ReadContinue, ReadFinish; stops at
    // the first non-zero result, which it returns.
    int16_t Open(const std::vector<uint8_t>& file);
    // The image received through advanceState on open: rows x columns x planes.
    std::vector<uint8_t> received;
    int receivedPlanes = 0;
    FormatRecord recordAfterReadStart{}; // what the last ReadStart left in the record
    VPoint ImageSize() const;

    // Save: the image the host hands over (RGBA, 4 bytes per pixel), then OptionsPrepare,
    // EstimatePrepare/Start, WritePrepare/Start, WriteFinish with the given options
    // (set directly, as an options dialog confirmed with OK would). Returns the first
    // non-zero result.
    void SetImageToSave(int32_t width, int32_t height, const std::vector<uint8_t>& rgba);
    int16_t Save(int32_t compressionKind, int32_t alphaSetting);
    std::vector<uint8_t> imageToSave;

    // Descriptor the host passes on open (keys it holds), and what the plug-in left.
    void GiveDescriptor(const std::vector<DescriptorKeyID>& keys);
    // Image resources the host hands in, as it may before ReadStart; a handle of its own
    // that the plug-in is to dispose of.
    void LendImageResources(int32_t size);
    bool descriptorProcs = true;
    int descriptorsDisposed = 0;
    bool HoldsEmptyDescriptor() const;

    int LiveHandles() const; // made by the plug-in's New and not disposed
    int LiveBuffers() const;
    int SuitesHeld() const; // acquired minus released, per name

    Phase phase = Phase::Other;

    // Host-side state behind the procedures (public for the C callbacks).
    std::map<Handle, std::vector<char>> handles; // every live one, the host's own too
    std::set<Handle> pluginHandles;              // the live ones the plug-in made
    std::map<Handle, std::vector<DescriptorKeyID>> descriptorKeys;
    std::map<Ptr, std::vector<char>> buffers;
    int fd = -1;
    std::string path;
    int seekIndex = 0, readIndex = 0, writeIndex = 0, advanceIndex = 0;
    int acquireIndex = 0;

  private:
    ResourceProcs resourceProcs_{};
    PIDescriptorParameters descriptorParameters_{};
    ReadDescriptorProcs readProcs_{};
    WriteDescriptorProcs writeProcs_{};
    SPBasicSuite basic_{};
    PSHandleSuite2 handleSuite_{};
    PSBufferSuite1 bufferSuite_{};
    SPAccessSuite accessSuite_{};
    PSGetFileListSuite4 fileListSuite_{};
    DataForkOps forkOps_{};
    void Wire();
};

// The one host alive; the C procedures find it here.
TestHost& CurrentHost();

} // namespace testhost
