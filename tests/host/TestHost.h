#pragma once
// An in-process host for driving the plug-in through PluginMain. Its parameter blocks, suites
// and procedure tables are raw bytes laid out from the host's published table (HostAbi.h),
// never from the plug-in's headers: a layout error in those headers then shows as a call
// through a slot this host does not serve, or as a write outside the fields the plug-in may
// change, and fails the running test. It implements the host's procedures over real temporary
// files, records what the plug-in did and injects faults on demand.
#include "DataFork.h"
#include "HostAbi.h"
#include "PIErrors.h"
#include "PISelectors.h"
#include "RawBlock.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testhost {

// The suites the host offers, by their published names.
constexpr const char* kHandleSuite = "Photoshop Handle Suite for Plug-ins";
constexpr const char* kBufferSuite = "Photoshop Buffer Suite for Plug-ins";
constexpr const char* kAccessSuite = "SP Access Suite";
constexpr const char* kFileListSuite = "Photoshop GetFileList Suite for Plug-ins";

// What the record's advanceState slot holds: no arguments, an OSErr back.
using AdvanceStateFn = OSErr (*)();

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
    int shortWriteAt = -1;      // takes one byte less than asked
    bool lengthUnknown = false; // the file's length cannot be told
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
    // advanceState calls refused for planes the image lacks, or for rows of a document deeper
    // than 8 bits, which this host does not model.
    int refusedPlanes = 0;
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
    // Breaches of the host's interface: calls through slots it does not serve, writes outside
    // the writable fields, rows outside the lent buffer. Each has failed the running test too.
    std::vector<std::string> violations;
};

enum class Phase { Other, Read, Write };

// The document a save hands over: `planes` interleaved bytes per pixel at depth 8.
struct Document {
    int32_t width = 0;
    int32_t height = 0;
    int16_t mode = plugInModeRGBColor;
    int16_t depth = 8;
    int16_t planes = 4;
};

// True when every byte of `field` still holds the poison the host filled the block with.
bool Untouched(const hostabi::RawBlock& block, hostabi::Field field);

class TestHost {
  public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // The FormatRecord and the AboutRecord as the host's bytes.
    hostabi::RawBlock record{hostabi::format::kSize};
    hostabi::RawBlock about{hostabi::about::kSize};
    // The PIDescriptorParameters that record.descriptorParameters points at.
    hostabi::RawBlock descriptorParams{hostabi::descriptorParameters::kSize};
    intptr_t dataSlot = 0;
    int16_t result = 0;
    HostFaults faults;
    HostLog log;
    bool use32BitCoordinates = true;

    template <typename T> T Get(hostabi::Field field) const { return record.Get<T>(field); }
    template <typename T> void Set(hostabi::Field field, T value) { record.Set(field, value); }
    // The Pascal string that errorString points at, without its length byte.
    std::string ErrorString() const;

    // Calls PluginMain with the record (or the AboutRecord for selector 0), then fails the
    // running test if the plug-in changed any byte it may not write. The result word is
    // reset to 0 first unless `keepResult` is set.
    int16_t Call(int16_t selector, bool keepResult = false);
    // One call of an open or a save as the host makes it: before ReadContinue `received` is
    // sized as ReadStart described the image, during ReadContinue and WriteStart
    // advanceState exchanges rows with `received` and `imageToSave`, and after ReadStart
    // the record is kept in `recordAfterReadStart`. `received` is resized, not cleared:
    // Open clears it first, so that rows never delivered stay 0.
    int16_t Step(int16_t selector, bool keepResult = false);
    // What Call puts in the record's advanceState (none under faults.noAdvanceState): the
    // host's own checked exchange unless replaced.
    AdvanceStateFn advanceState = nullptr;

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
    hostabi::RawBlock recordAfterReadStart{hostabi::format::kSize};
    // Image size and exchanged rectangle as the record holds them now, through the 32-bit
    // fields when both sides use them.
    VPoint ImageSize() const;
    VRect Rect() const;

    // Save: the document the host hands over (`pixels` holds `planes` bytes per pixel), then
    // OptionsPrepare, EstimatePrepare/Start, WritePrepare/Start, WriteFinish with the given
    // options (set directly, as an options dialog confirmed with OK would). Returns the first
    // non-zero result.
    void SetImageToSave(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                        int16_t mode = plugInModeRGBColor, int16_t depth = 8, int16_t planes = 4);
    int16_t Save(int32_t compressionKind, int32_t alphaSetting);
    std::vector<uint8_t> imageToSave;
    Document document;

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

    // Records a breach of the host's interface and fails the running test.
    void Violation(const std::string& what);
    // The suite table for an acquisition, or null when the host has no such suite.
    const void* SuiteTable(const std::string& name, int32_t version);
    // What a trap procedure reports: the suite or table and the slot it stands in.
    const std::string& TrapName(size_t index) const { return trapNames_.at(index); }

  private:
    struct Table {
        std::string name;
        hostabi::RawBlock* block;
        std::vector<hostabi::Field> fields;
        std::vector<hostabi::Field> writable;
    };
    hostabi::RawBlock resourceProcs_{hostabi::resourceProcs::kSize};
    hostabi::RawBlock readProcs_{hostabi::readDescriptorProcs::kSize};
    hostabi::RawBlock writeProcs_{hostabi::writeDescriptorProcs::kSize};
    hostabi::RawBlock basic_{hostabi::basicSuite::kSize};
    hostabi::RawBlock handleSuite_{hostabi::handleSuite2::kSize};
    hostabi::RawBlock bufferSuite_{hostabi::bufferSuite1::kSize};
    hostabi::RawBlock accessSuite_{hostabi::accessSuite3::kSize};
    hostabi::RawBlock fileListSuite_{hostabi::getFileListSuite4::kSize};
    std::vector<std::string> trapNames_;
    DataForkOps forkOps_{};
    void Wire();
    // Puts a trap in every procedure slot of `fields` that Wire has not served.
    void TrapUnserved(const std::string& table, hostabi::RawBlock& block,
                      const std::vector<hostabi::Field>& procedures);
    std::vector<Table> Tables(int16_t selector);
};

// The one host alive; the C procedures find it here.
TestHost& CurrentHost();

} // namespace testhost
