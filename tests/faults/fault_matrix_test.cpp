// Every host call of a whole open and a whole save, failed one at a time. A clean run counts
// the calls of each kind; then, for every kind of failure the test host can inject and every
// index of a call it applies to, a fresh host runs the operation with that one call failing.
// The plug-in must report the host's code, release its suites when the dispatcher says so,
// give back every buffer and handle it took, write nothing after the failure, leave `data`
// null, and open or save cleanly again while it stays loaded.
#include "BlpBuilder.h"
#include "TestHost.h"

#include "DialogRequest.h"
#include "PluginGlobals.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>

using testhost::HostFaults;
using testhost::HostLog;
using testhost::TestHost;

namespace {

// Codes a host might give; they must reach the result word unchanged.
constexpr OSErr kRowRefused = -25;
constexpr OSErr kDescriptorError = -1708;

// --- operations ---

struct Operation {
    std::string name;
    std::function<void(TestHost&)> prepare; // file, image, options, descriptor
    std::vector<int16_t> selectors;         // in the host's order
    int16_t finishing;                      // what the host calls to end the operation
    bool saves;
};

// Names the case in test output instead of a dump of its bytes.
void PrintTo(const Operation& op, std::ostream* os) {
    *os << op.name;
}

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>((i * 37 + seed * 101 + (i >> 3) * 11) & 0xFF);
    return bytes;
}

// A 4 x 4 file with two levels; level 0 of the given length.
std::vector<uint8_t> SmallFile(uint8_t encoding, uint8_t alphaDepth, uint8_t alphaType,
                               size_t level0Size, size_t level1Size) {
    blptest::BlpFile file;
    file.header = blptest::MakeHeader(encoding, alphaDepth, alphaType, 4, 4);
    std::vector<uint8_t> colours = Pattern(blp::kPaletteSize, encoding);
    for (size_t i = 0; i < blp::kPaletteEntries; ++i)
        file.palette[i] = {colours[4 * i], colours[4 * i + 1], colours[4 * i + 2], 255};
    file.levels = {Pattern(level0Size, 1), Pattern(level1Size, 2)};
    return blptest::BuildBlp(file);
}

Operation OpenOf(const std::string& name, const std::vector<uint8_t>& file) {
    return {"open " + name,
            [file](TestHost& host) {
                host.SetFile(file);
                host.GiveDescriptor({FourCC("fooB"), FourCC("barF")});
            },
            {formatSelectorFilterFile, formatSelectorReadPrepare, formatSelectorReadStart,
             formatSelectorReadContinue, formatSelectorReadFinish},
            formatSelectorReadFinish,
            false};
}

Operation SaveOf(const std::string& name, int32_t compressionKind, int32_t alphaSetting,
                 int32_t side = 4) {
    return {"save " + name,
            [compressionKind, alphaSetting, side](TestHost& host) {
                host.SetEmptyFile();
                host.SetImageToSave(side, side, Pattern(size_t(side) * size_t(side) * 4, 3));
                SetSaveRequest(blptest::DialogRequest(compressionKind, alphaSetting));
            },
            {formatSelectorOptionsPrepare, formatSelectorEstimatePrepare,
             formatSelectorEstimateStart, formatSelectorWritePrepare, formatSelectorWriteStart,
             formatSelectorWriteFinish},
            formatSelectorWriteFinish,
            true};
}

std::vector<Operation> Operations() {
    return {
        OpenOf("palette, 8-bit alpha", SmallFile(1, 8, 8, 32, 8)),
        OpenOf("DXT5", SmallFile(2, 8, 7, 16, 16)),
        OpenOf("uncompressed", SmallFile(3, 0, 2, 64, 16)),
        SaveOf("indexed, 8-bit alpha", 0, 3),
        SaveOf("DXT, 1-bit alpha", 1, 1),
        SaveOf("DXT5", 2, 0),
        SaveOf("uncompressed, 8-bit alpha", 3, 3),
        // 88552 bytes: a write fails after a whole piece, or is the short last one.
        SaveOf("uncompressed 128 x 128, two pieces", 3, 3, 128),
    };
}

// --- failures ---

struct FaultKind {
    std::string name;
    // How many calls of this kind a clean run made.
    std::function<int(const HostLog&)> calls;
    // Makes the index-th such call fail; the clean run's log names the suites.
    std::function<void(HostFaults&, int, const HostLog&)> arm;
    int16_t expected; // the result word the plug-in must leave
};

std::vector<std::string> SuiteNames(const HostLog& log) {
    std::set<std::string> names;
    for (const testhost::SuiteCall& call : log.acquired)
        names.insert(call.name);
    return {names.begin(), names.end()};
}

const std::vector<FaultKind>& FaultKinds() {
    static const std::vector<FaultKind> kinds = {
        // The suite layer throws; the entry point's catch-all answers -1.
        {"suite acquisition refused",
         [](const HostLog& log) { return static_cast<int>(log.acquired.size()); },
         [](HostFaults& f, int i, const HostLog&) { f.acquireFailsAt = i; }, -1},
        {"suite unavailable by name",
         [](const HostLog& log) { return static_cast<int>(SuiteNames(log).size()); },
         [](HostFaults& f, int i, const HostLog& log) { f.unavailableSuite = SuiteNames(log)[i]; },
         -1},
        {"Handle New returns null", [](const HostLog& log) { return log.handleNew; },
         [](HostFaults& f, int i, const HostLog&) { f.handleNewFailsAt = i; }, memFullErr},
        {"Buffer New returns null", [](const HostLog& log) { return log.bufferNew; },
         [](HostFaults& f, int i, const HostLog&) { f.bufferNewFailsAt = i; }, memFullErr},
        {"advanceState refuses", [](const HostLog& log) { return log.advanceStateCalls; },
         [](HostFaults& f, int i, const HostLog&) {
             f.advanceStateFailsAt = i;
             f.advanceStateError = kRowRefused;
         },
         kRowRefused},
        {"seek fails", [](const HostLog& log) { return log.seeks; },
         [](HostFaults& f, int i, const HostLog&) { f.failSeekAt = i; }, writErr},
        {"read fails", [](const HostLog& log) { return log.reads; },
         [](HostFaults& f, int i, const HostLog&) { f.failReadAt = i; }, readErr},
        // The host's read reports a short read as readErr itself.
        {"read delivers one byte less", [](const HostLog& log) { return log.reads; },
         [](HostFaults& f, int i, const HostLog&) { f.shortReadAt = i; }, readErr},
        {"write fails", [](const HostLog& log) { return log.writes; },
         [](HostFaults& f, int i, const HostLog&) { f.failWriteAt = i; }, writErr},
        // Likewise a short write: writErr from the host's write.
        {"write takes one byte less", [](const HostLog& log) { return log.writes; },
         [](HostFaults& f, int i, const HostLog&) { f.shortWriteAt = i; }, writErr},
        {"closing the read descriptor fails", [](const HostLog& log) { return log.closeReadCalls; },
         [](HostFaults& f, int, const HostLog&) { f.closeReadDescriptorResult = kDescriptorError; },
         kDescriptorError},
        // A missing parameter is no failure: the operation must go on as if nothing happened.
        {"closing the read descriptor misses a parameter",
         [](const HostLog& log) { return log.closeReadCalls; },
         [](HostFaults& f, int, const HostLog&) { f.closeReadDescriptorResult = -1715; }, noErr},
    };
    return kinds;
}

// --- running ---

struct Outcome {
    int16_t result = noErr;
    int16_t selector = 0;      // the call that ended the operation
    size_t releasedBefore = 0; // suite releases before that call
};

// Calls the operation's selectors in order and stops at the first failure, as a host does.
Outcome RunOperation(TestHost& host, const Operation& op) {
    op.prepare(host);
    host.received.clear();
    Outcome outcome;
    for (int16_t selector : op.selectors) {
        outcome.selector = selector;
        outcome.releasedBefore = host.log.released.size();
        outcome.result = host.Step(selector);
        if (outcome.result != noErr) break;
    }
    return outcome;
}

// What the operation gave: the image the host received, or the file written.
std::vector<uint8_t> Product(const TestHost& host, const Operation& op) {
    return op.saves ? host.FileBytes() : host.received;
}

void ExpectNothingHeld(const TestHost& host) {
    EXPECT_EQ(host.SuitesHeld(), 0) << "suites still acquired";
    EXPECT_EQ(host.LiveBuffers(), 0) << "a buffer was not given back";
    EXPECT_EQ(host.Get<void*>(hostabi::format::data), nullptr) << "data still points at a buffer";
    // Only the private block may stay, and it is never disposed.
    EXPECT_EQ(host.LiveHandles(), host.dataSlot ? 1 : 0)
        << "a handle besides the private block is alive";
    if (host.dataSlot) {
        EXPECT_EQ(host.pluginHandles.count(reinterpret_cast<Handle>(host.dataSlot)), 1u)
            << "the private block was disposed";
    }
}

void ExpectNothingWrittenAfterFailure(const TestHost& host, const Operation& op,
                                      const FaultKind& kind, int index,
                                      const std::vector<uint8_t>& fileBefore) {
    if (!op.saves) {
        EXPECT_EQ(host.log.writes, 0) << "an open wrote to the file";
        EXPECT_EQ(host.FileBytes(), fileBefore);
        return;
    }
    if (host.faults.failWriteAt < 0 && host.faults.shortWriteAt < 0) {
        // Every other call of a save comes before its first write.
        EXPECT_EQ(host.log.writes, 0) << kind.name;
        EXPECT_TRUE(host.FileBytes().empty());
        return;
    }
    EXPECT_EQ(host.log.writes, index + 1) << "writes went on after the failing one";
    EXPECT_EQ(host.log.firstFailedWrite, index);
    const uint64_t partial = host.faults.shortWriteAt >= 0 ? host.log.writeCounts[index] - 1 : 0;
    EXPECT_EQ(host.FileBytes().size(), host.log.bytesAtFirstFailure + partial);
}

class FaultMatrix : public ::testing::TestWithParam<Operation> {};

TEST_P(FaultMatrix, EveryHostCallFailsCleanly) {
    const Operation& op = GetParam();

    HostLog clean;
    std::vector<uint8_t> reference, fileBefore;
    {
        TestHost host;
        ASSERT_EQ(RunOperation(host, op).result, noErr) << op.name << " fails without any fault";
        ExpectNothingHeld(host);
        clean = host.log;
        fileBefore = op.saves ? std::vector<uint8_t>() : host.FileBytes();
        reference = Product(host, op);
        ASSERT_FALSE(reference.empty());
    }
    if (op.saves) {
        // The file goes out back to back in pieces of 65535 bytes, the largest count the host's
        // write keeps, and one shorter last piece.
        uint64_t written = 0;
        for (size_t i = 0; i < clean.writeCounts.size(); ++i) {
            const bool last = i + 1 == clean.writeCounts.size();
            EXPECT_TRUE(last ? clean.writeCounts[i] <= 65535 : clean.writeCounts[i] == 65535)
                << op.name << ": piece " << i << " of " << clean.writeCounts[i] << " bytes";
            written += clean.writeCounts[i];
        }
        EXPECT_EQ(written, reference.size()) << op.name;
    }

    int runs = 0;
    std::string perKind;
    for (const FaultKind& kind : FaultKinds()) {
        const int calls = kind.calls(clean);
        if (calls) perKind += "; " + kind.name + " x" + std::to_string(calls);
        for (int index = 0; index < calls; ++index, ++runs) {
            SCOPED_TRACE(op.name + ": " + kind.name + " at call " + std::to_string(index));
            TestHost host;
            kind.arm(host.faults, index, clean);
            const Outcome outcome = RunOperation(host, op);
            EXPECT_EQ(outcome.result, kind.expected) << "in selector " << outcome.selector;

            if (outcome.result == -1 || (outcome.result != noErr && !host.dataSlot)) {
                // An exception, or a private block that could not be made: the call ends at
                // once and releases nothing; the host's next finishing call does.
                EXPECT_EQ(host.log.released.size(), outcome.releasedBefore)
                    << "the call that failed released suites";
                HostFaults armed = host.faults;
                host.faults = {};
                EXPECT_EQ(host.Call(op.finishing), noErr);
                host.faults = armed;
            }
            ExpectNothingHeld(host);
            ExpectNothingWrittenAfterFailure(host, op, kind, index, fileBefore);
            if (kind.expected == noErr) {
                EXPECT_EQ(Product(host, op), reference);
            }

            // The same loaded plug-in and host, no more faults.
            host.faults = {};
            EXPECT_EQ(RunOperation(host, op).result, noErr) << "the next operation fails too";
            EXPECT_EQ(Product(host, op), reference);
            ExpectNothingHeld(host);
        }
    }
    std::printf("[  matrix  ] %s: %d runs%s\n", op.name.c_str(), runs, perKind.c_str());
}

INSTANTIATE_TEST_SUITE_P(Operations, FaultMatrix, ::testing::ValuesIn(Operations()),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                             std::string name;
                             for (char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
