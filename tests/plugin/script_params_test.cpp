// Scripting parameters of an open: the host's descriptor is consumed key by key without
// reading any, disposed, and replaced by an empty one at the end.
#include "PISuites.h"
#include "PluginGlobals.h"
#include "ReadFixtures.h"
#include "ScriptParams.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using readfix::TestImage;
using testhost::TestHost;

namespace {

namespace dp = hostabi::descriptorParameters;

TestImage SmallImage() {
    return readfix::PaletteImage(8, 3, 2, 4);
}

// Points the plug-in's globals at the host, as the entry point does, for direct calls.
void Enter(TestHost& host) {
    host.Call(formatSelectorReadPrepare); // the private block and the record's pointers
    gPlugin.formatRecord = static_cast<FormatRecord*>(host.record.data());
    gPlugin.result = &host.result;
    gBasicSuite = host.Get<SPBasicSuite*>(hostabi::format::sSPBasic);
}

TEST(ScriptParams, RecordedKeysAreSkippedAndTheImageIsRead) {
    TestHost host;
    host.GiveDescriptor({FourCC("fooB"), FourCC("barF")});
    const TestImage image = SmallImage();
    ASSERT_EQ(host.Open(image.Build()), 0);
    EXPECT_EQ(host.log.descriptorKeysRead, 2) << "every key handed out, none asked for";
    EXPECT_EQ(host.descriptorsDisposed, 1) << "the host's descriptor";
    EXPECT_TRUE(host.HoldsEmptyDescriptor()) << "an empty descriptor records the open";
    EXPECT_EQ(host.received, readfix::RaisedZeros(image.pixels));
}

TEST(ScriptParams, CloseResultOfTheReadDescriptor) {
    struct Case {
        OSErr closeResult;
        int16_t openResult;
        int seeks; // FilterFile's, and ReadStart's only when it goes on
    };
    for (const Case c : {Case{noErr, 0, 2}, Case{errMissingParameter, 0, 2}, Case{-25, -25, 1}}) {
        SCOPED_TRACE(c.closeResult);
        TestHost host;
        host.faults.closeReadDescriptorResult = c.closeResult;
        host.GiveDescriptor({FourCC("fooB")});
        EXPECT_EQ(host.Open(SmallImage().Build()), c.openResult);
        EXPECT_EQ(host.log.seeks, c.seeks);
        EXPECT_EQ(host.descriptorsDisposed, 1) << "disposed whatever the close said";
        EXPECT_EQ(host.LiveBuffers(), 0);
    }
}

TEST(ScriptParams, HostWithoutDescriptorProcsStillOpens) {
    TestHost host;
    host.descriptorProcs = false;
    const TestImage image = SmallImage();
    ASSERT_EQ(host.Open(image.Build()), 0);
    EXPECT_EQ(host.descriptorsDisposed, 0);
    EXPECT_EQ(host.received, readfix::RaisedZeros(image.pixels));
}

// The answer says whether the host asks for a dialog; without anything to read it is true.
TEST(ScriptParams, ReadAnswersWhetherADialogIsWanted) {
    struct Case {
        std::string name;
        int16_t playInfo;
        bool descriptor;
        bool readProcs;
        Boolean answer;
        int disposed;
    };
    const std::vector<Case> cases = {
        {"don't display", plugInDialogDontDisplay, true, true, 0, 1},
        {"display", plugInDialogDisplay, true, true, 1, 1},
        {"silent", plugInDialogSilent, true, true, 0, 1},
        {"no descriptor", plugInDialogSilent, false, true, 1, 0},
        {"no read procedures", plugInDialogSilent, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        if (c.descriptor) host.GiveDescriptor({FourCC("barF")});
        Enter(host);
        host.descriptorParams.Set(dp::playInfo, c.playInfo);
        if (!c.readProcs)
            host.descriptorParams.Set(dp::readDescriptorProcs, static_cast<void*>(nullptr));
        EXPECT_EQ(ReadScriptParameters(), c.answer);
        EXPECT_EQ(host.result, 0);
        EXPECT_EQ(host.descriptorsDisposed, c.disposed);
        EXPECT_EQ(host.descriptorParams.Get<void*>(dp::descriptor) == nullptr,
                  c.disposed == 1 || !c.descriptor);
    }
}

TEST(ScriptParams, WriteReplacesTheDescriptorWithAnEmptyOne) {
    TestHost host;
    host.GiveDescriptor({FourCC("fooB"), FourCC("barF")});
    Enter(host);
    EXPECT_EQ(WriteScriptParameters(), 0);
    EXPECT_EQ(host.descriptorsDisposed, 1);
    EXPECT_TRUE(host.HoldsEmptyDescriptor());
    EXPECT_EQ(host.log.descriptorKeysRead, 0) << "nothing is read on the way out";

    // Without write procedures nothing changes and the answer is still 0.
    void* const before = host.descriptorParams.Get<void*>(dp::descriptor);
    host.descriptorParams.Set(dp::writeDescriptorProcs, static_cast<void*>(nullptr));
    EXPECT_EQ(WriteScriptParameters(), 0);
    EXPECT_EQ(host.descriptorParams.Get<void*>(dp::descriptor), before);
    host.Set(hostabi::format::descriptorParameters, static_cast<void*>(nullptr));
    EXPECT_EQ(WriteScriptParameters(), 0);
}

} // namespace
