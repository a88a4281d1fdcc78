// The entry point's frame around every call: host check, private block, dispatch, suite
// release and the catch-all.
#include "TestHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

using testhost::kHandleSuite;
using testhost::TestHost;
namespace fmt = hostabi::format;

namespace {

// Counts entries in the host's release log, so a suite released twice gives 2 and one never
// released gives 0; comparing with an exact number therefore also catches a double release.
int Released(const TestHost& host, const std::string& name) {
    int n = 0;
    for (const auto& s : host.log.released)
        n += s.name == name;
    return n;
}

} // namespace

TEST(Dispatch, LibraryExportsPluginMainAndGenericProc) {
    // RTLD_NOW resolves every undefined function here, so a library with a missing symbol fails at
    // this load instead of at some later call.
    void* lib = dlopen(RUR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // Must stop the test on failure: with glibc a null handle passed to dlsym means the default
    // search scope, and the lookups below would no longer be about this library.
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_NE(dlsym(lib, "PluginMain"), nullptr);
    EXPECT_NE(dlsym(lib, "GenericProc"), nullptr);
    EXPECT_EQ(dlsym(lib, "ReadStart"), nullptr) << "handlers stay private";
    dlclose(lib);
}

TEST(Dispatch, FirstCallCreatesLockedBlockAndPointsAtTheMessage) {
    TestHost host;
    EXPECT_EQ(host.Call(formatSelectorOptionsContinue), 0);
    ASSERT_NE(host.dataSlot, 0);
    EXPECT_EQ(host.log.handleNew, 1);
    // handleNew is 1 at this point, so the first entry of the map is the private block itself: two
    // bytes, both starting at zero.
    EXPECT_EQ(host.handles.begin()->second.size(), 2u);
    EXPECT_EQ(host.handles.begin()->second[0], 0);
    EXPECT_EQ(host.handles.begin()->second[1], 0);
    // Created and locked, locked again for the handler, unlocked once.
    EXPECT_EQ(host.log.lockCalls, 2);
    EXPECT_EQ(host.log.unlockCalls, 1);

    // The message pointer is in place after the first call even though that call succeeded, so it
    // does not depend on a failure being reported.
    ASSERT_NE(host.Get<void*>(fmt::errorString), nullptr);
    EXPECT_EQ(host.ErrorString(), "BLP Image Dimensions must each be a power of two!");

    intptr_t slot = host.dataSlot;
    host.Call(formatSelectorOptionsContinue);
    EXPECT_EQ(host.dataSlot, slot) << "the block is made once";
    EXPECT_EQ(host.log.handleNew, 1);
    EXPECT_EQ(host.log.handleDispose, 0) << "the block is never disposed";
}

TEST(Dispatch, InsufficientHostIsRefusedBeforeAnythingElse) {
    for (bool noAdvance : {true, false}) {
        TestHost host;
        // Exactly one of the two faults is on in each pass, which shows that either lack alone is
        // enough for the refusal.
        host.faults.noAdvanceState = noAdvance;
        host.faults.noResourceProcs = !noAdvance;
        // 18 is no known selector and otherwise returns 0, so getting the host error for it proves
        // that the check runs ahead of the dispatch.
        for (int16_t selector : {formatSelectorFilterFile, formatSelectorReadStart,
                                 formatSelectorWriteFinish, int16_t(18)}) {
            EXPECT_EQ(host.Call(selector), errPlugInHostInsufficient) << selector;
        }
        EXPECT_EQ(host.dataSlot, 0);
        EXPECT_TRUE(host.log.acquired.empty());
        EXPECT_TRUE(host.log.released.empty());
    }
}

TEST(Dispatch, FailedBlockCreationReportsNoMemoryAndRetriesNextCall) {
    TestHost host;
    // Fails only the first handle creation, counted from 0; the second call below succeeds without
    // the fault being reset.
    host.faults.handleNewFailsAt = 0;
    EXPECT_EQ(host.Call(formatSelectorOptionsPrepare), memFullErr);
    EXPECT_EQ(host.dataSlot, 0);
    // The handler for this selector sets maxData to 0, so an untouched field means it never ran.
    EXPECT_TRUE(testhost::Untouched(host.record, fmt::maxData));
    EXPECT_TRUE(host.log.released.empty()) << "an early return releases nothing";

    // A non-zero start value is needed, or the 0 expected below would prove nothing about the
    // handler.
    host.Set(fmt::maxData, int32_t(77));
    host.SetImageToSave(4, 4, {});
    EXPECT_EQ(host.Call(formatSelectorOptionsPrepare), 0);
    EXPECT_NE(host.dataSlot, 0);
    EXPECT_EQ(host.Get<int32_t>(fmt::maxData), 0) << "the handler ran this time";
}

TEST(Dispatch, SuitesAreReleasedAfterFinishingSelectorsOrFailures) {
    struct Case {
        int16_t selector;
        bool released;
    };
    // Only the three Finish selectors release on success. 18 and -1 stand for unknown selectors on
    // either side of the valid range, which count as successful, non-finishing calls.
    const Case cases[] = {
        {formatSelectorReadPrepare, false},
        {formatSelectorOptionsContinue, false},
        {formatSelectorOptionsFinish, true},
        {formatSelectorEstimateContinue, false},
        {formatSelectorEstimateFinish, true},
        {formatSelectorWriteContinue, false},
        {formatSelectorWriteFinish, true},
        {18, false},
        {-1, false},
    };
    for (const Case& c : cases) {
        // A new host for each row keeps the counts to a single call, which the lock arithmetic
        // below relies on.
        TestHost host;
        host.Call(c.selector);
        EXPECT_EQ(Released(host, kHandleSuite), c.released ? 1 : 0) << c.selector;
        // The first call locks twice, at creation and for the handler, but unlocks once: 2 - 1 =
        // 1. The difference of one is the creation lock, and it must hold for finishing and
        // unknown selectors too.
        EXPECT_EQ(host.log.lockCalls - 1, host.log.unlockCalls) << c.selector;
    }

    // A non-finishing selector that fails releases too.
    TestHost host;
    // 100 is not a power of two, so the prepare call fails after its suites have been acquired.
    host.SetImageToSave(100, 64, {});
    EXPECT_EQ(host.Call(formatSelectorOptionsPrepare), errReportString);
    EXPECT_EQ(Released(host, kHandleSuite), 1);
    EXPECT_EQ(host.SuitesHeld(), 0);
}

TEST(Dispatch, UnknownSelectorStillLocksAndUnlocks) {
    TestHost host;
    // Creates the block beforehand, so that the extra lock of creation does not enter the
    // differences measured below.
    host.Call(formatSelectorOptionsContinue);
    int locks = host.log.lockCalls, unlocks = host.log.unlockCalls;
    EXPECT_EQ(host.Call(18), 0);
    EXPECT_EQ(host.log.lockCalls, locks + 1);
    EXPECT_EQ(host.log.unlockCalls, unlocks + 1);
}

TEST(Dispatch, OptionsPrepareAcceptsOnlyPowerOfTwoSides) {
    struct Case {
        int16_t width, height;
        int16_t expected;
    };
    constexpr int16_t refused = errReportString;
    // The refused rows put the bad side first, second and in both places, so checking one side
    // only would not pass. 1 counts as a power of two (2^0), while 96 = 64 + 32 does not.
    const Case cases[] = {{256, 512, 0},      {1, 1, 0},       {4096, 8, 0},
                          {100, 64, refused}, {3, 4, refused}, {96, 96, refused},
                          {64, 100, refused}, {2, 48, refused}};
    for (const Case& c : cases) {
        TestHost host;
        // Any non-zero value will do; it lets the check after the call tell a written 0 from a
        // field left alone.
        host.Set(fmt::maxData, int32_t(1234));
        host.SetImageToSave(c.width, c.height, {});
        EXPECT_EQ(host.Call(formatSelectorOptionsPrepare), c.expected)
            << c.width << " x " << c.height;
        // Expected for refused sizes as well, so maxData has to be cleared whether or not the
        // sides are accepted.
        EXPECT_EQ(host.Get<int32_t>(fmt::maxData), 0);
    }
}

// With 32-bit coordinates the 16-bit field holds only the sides' low bits: 65,600 would pass
// there as 64, and a side of 65,536 would read as 0.
TEST(Dispatch, OptionsPrepareTakesThirtyTwoBitSides) {
    // The other side is 64 in every row, so the result depends on the large side alone: 65,600 =
    // 65,536 + 64 is refused, while 65,536 = 2^16 and 131,072 = 2^17 are accepted although their
    // low 16 bits are 0.
    const struct {
        int32_t width, height;
        int16_t expected;
    } cases[] = {{65600, 64, errReportString},
                 {64, 65600, errReportString},
                 {65536, 64, 0},
                 {64, 131072, 0}};
    for (const auto& c : cases) {
        TestHost host;
        host.use32BitCoordinates = true;
        host.SetImageToSave(c.width, c.height, {});
        EXPECT_EQ(host.Call(formatSelectorOptionsPrepare), c.expected)
            << c.width << " x " << c.height;
    }
}

TEST(Dispatch, OptsInTo32BitCoordinatesOnlyWhenOffered) {
    // The pass without the offer matters as much: the plug-in must leave the field at 0 there.
    for (bool offered : {false, true}) {
        TestHost host;
        host.use32BitCoordinates = offered;
        host.Call(formatSelectorReadPrepare);
        EXPECT_EQ(host.Get<int32_t>(fmt::PluginUsing32BitCoordinates), offered ? 1 : 0);
    }
}

// The host's own check after every call fails the test on any write to the AboutRecord;
// here the untouched bytes are looked at directly as well.
TEST(Dispatch, AboutTouchesOnlyItsRecordsFirstThreeFields) {
    TestHost host;
    // A marker that is only compared, never dereferenced.
    host.about.Set(hostabi::about::platformData, reinterpret_cast<void*>(0x1234));
    host.result = 0;
    EXPECT_EQ(host.Call(formatSelectorAbout), 0);
    EXPECT_TRUE(testhost::Untouched(host.about, hostabi::about::reserved));
    EXPECT_EQ(host.about.Get<void*>(hostabi::about::platformData), reinterpret_cast<void*>(0x1234));
    EXPECT_TRUE(host.log.violations.empty());
    EXPECT_EQ(host.dataSlot, 0) << "no private block for About";
    EXPECT_EQ(host.log.handleNew, 0);
    EXPECT_EQ(host.SuitesHeld(), 0) << "whatever About acquired is released";
}

TEST(Dispatch, UnavailableSuiteBecomesMinusOneWithoutRelease) {
    TestHost host;
    // The private block is made through this suite, so without it the call cannot get as far as
    // creating one.
    host.faults.unavailableSuite = kHandleSuite;
    EXPECT_EQ(host.Call(formatSelectorReadPrepare), -1);
    EXPECT_EQ(host.dataSlot, 0);
    // A suite that was never acquired must not be released, even though failed calls otherwise
    // release what they hold.
    EXPECT_TRUE(host.log.released.empty());
}
