// Saving when the host or the file fails: the first failure is the one reported, nothing is
// written after it and the row buffer always goes back.
#include "TestHost.h"

#include "DialogRequest.h"
#include "PluginGlobals.h"
#include "Write.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using testhost::TestHost;

namespace {

namespace fmt = hostabi::format;

std::vector<uint8_t> Pattern(int32_t width, int32_t height) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 37 + 11);
    return rgba;
}

int16_t CallWriteStart(TestHost& host, const std::optional<blp::SaveRequest>& request,
                       bool keepResult = false) {
    gPlugin.saveRequest = request;
    return host.Step(formatSelectorWriteStart, keepResult);
}

} // namespace

TEST(WriteFaults, FailuresBeforeTheFirstWriteLeaveTheFileEmpty) {
    constexpr int32_t kHeight = 8;
    struct Case {
        std::string what;
        std::function<void(TestHost&)> inject;
        int16_t expected;
        int seeks, bufferNew, bufferDispose, advanceStateCalls, progressCalls;
    };
    const Case cases[] = {
        {"seek fails", [](TestHost& h) { h.faults.failSeekAt = 0; }, writErr, 1, 0, 0, 0, 0},
        {"no row buffer", [](TestHost& h) { h.faults.bufferNewFailsAt = 0; }, memFullErr, 1, 1, 0,
         0, 0},
        {"buffer suite unavailable",
         [](TestHost& h) { h.faults.unavailableSuite = testhost::kBufferSuite; }, -1, 1, 0, 0, 0,
         0},
        {"advanceState fails on row 0",
         [](TestHost& h) {
             h.faults.advanceStateFailsAt = 0;
             h.faults.advanceStateError = -25;
         },
         -25, 1, 1, 1, 1, 0},
        {"advanceState fails on row 2",
         [](TestHost& h) {
             h.faults.advanceStateFailsAt = 2;
             h.faults.advanceStateError = -25;
         },
         -25, 1, 1, 1, 3, 2},
        {"advanceState fails on the last row",
         [](TestHost& h) {
             h.faults.advanceStateFailsAt = kHeight - 1;
             h.faults.advanceStateError = -4000;
         },
         -4000, 1, 1, 1, kHeight, kHeight - 1},
        // A host that gives up inside a call throws through the plug-in: the catch-all's -1,
        // and the row buffer still goes back.
        {"progress throws on row 3",
         [](TestHost& h) {
             h.Set(
                 fmt::progressProc, +[](int32_t done, int32_t) {
                     if (done == 3) throw std::runtime_error("host gave up");
                 });
         },
         -1, 1, 1, 1, 3, 0},
    };
    for (const Case& c : cases) {
        TestHost host;
        host.SetImageToSave(4, kHeight, Pattern(4, kHeight));
        c.inject(host);
        EXPECT_EQ(host.Save(3, 3), c.expected) << c.what;
        EXPECT_EQ(host.log.seeks, c.seeks) << c.what;
        EXPECT_EQ(host.log.bufferNew, c.bufferNew) << c.what;
        EXPECT_EQ(host.log.bufferDispose, c.bufferDispose) << c.what;
        EXPECT_EQ(host.LiveBuffers(), 0) << c.what;
        EXPECT_EQ(host.Get<void*>(fmt::data), nullptr) << c.what;
        EXPECT_EQ(host.log.advanceStateCalls, c.advanceStateCalls) << c.what;
        EXPECT_EQ(host.log.progress.size(), size_t(c.progressCalls)) << c.what;
        for (size_t i = 0; i < host.log.progress.size(); ++i)
            EXPECT_EQ(host.log.progress[i], std::make_pair(int32_t(i + 1), kHeight)) << c.what;
        EXPECT_EQ(host.log.writes, 0) << c.what;
        EXPECT_TRUE(host.FileBytes().empty()) << c.what;
    }
}

TEST(WriteFaults, NothingIsWrittenAfterAFailedOrShortWrite) {
    // 256 x 256 indexed with 8-bit alpha: a file of 175934 bytes in pieces of 65535, 65535 and
    // 44864, so a failure can come at the start, in the middle and at the end.
    std::vector<uint8_t> clean;
    {
        TestHost host;
        host.SetImageToSave(256, 256, Pattern(256, 256));
        ASSERT_EQ(host.Save(0, 3), 0);
        ASSERT_EQ(host.log.writeCounts, (std::vector<uint32_t>{65535, 65535, 44864}));
        clean = host.FileBytes();
    }
    for (bool shortWrite : {false, true}) {
        for (int k : {0, 1, 2}) {
            const std::string what =
                std::string(shortWrite ? "short" : "failed") + " write " + std::to_string(k);
            TestHost host;
            host.SetImageToSave(256, 256, Pattern(256, 256));
            (shortWrite ? host.faults.shortWriteAt : host.faults.failWriteAt) = k;
            // The host's write reports a short write as a failure, so both end with writErr.
            EXPECT_EQ(host.Save(0, 3), writErr) << what;
            EXPECT_EQ(host.log.firstFailedWrite, k) << what;
            EXPECT_EQ(host.log.writes, k + 1) << what << ": no write call after the failure";

            // The file keeps what went before; a short write left all but one of its bytes.
            const std::vector<uint8_t> file = host.FileBytes();
            const uint64_t kept = host.log.bytesAtFirstFailure +
                                  (shortWrite ? host.log.writeCounts[size_t(k)] - 1 : 0);
            EXPECT_EQ(file.size(), kept) << what;
            EXPECT_TRUE(std::equal(file.begin(), file.end(), clean.begin())) << what;

            EXPECT_EQ(host.log.bufferDispose, 1) << what;
            EXPECT_EQ(host.LiveBuffers(), 0) << what;
            EXPECT_EQ(host.Get<void*>(fmt::data), nullptr) << what;
        }
    }
}

TEST(WriteFaults, WriteReportingSuccessWithFewerBytesIsDiskFull) {
    // The host's write takes only the low 16 bits of a count, and reports success for them;
    // 65536 + 4 bytes thus come out as 4. The writer's own writes never exceed 65535 bytes, so
    // this is the one way such a write reaches WriteBytes.
    TestHost host;
    host.SetEmptyFile();
    gPlugin.formatRecord = static_cast<FormatRecord*>(host.record.data());
    gPlugin.result = &host.result;
    host.Set(fmt::dataFork, intptr_t(host.fd));
    host.result = 0;
    const std::vector<uint8_t> bytes(65536 + 4, 0x7E);
    WriteBytes(uint32_t(bytes.size()), bytes.data());
    EXPECT_EQ(host.result, dskFulErr);
    EXPECT_EQ(host.FileBytes().size(), 4u);

    // Once the result word is set nothing reaches the file.
    WriteBytes(2, bytes.data());
    EXPECT_EQ(host.result, dskFulErr);
    EXPECT_EQ(host.log.writes, 1);
    EXPECT_EQ(host.FileBytes().size(), 4u);
}

TEST(WriteFaults, ResultAlreadySetOnEntryDoesNothing) {
    TestHost host;
    host.SetImageToSave(4, 4, Pattern(4, 4));
    host.result = -7;
    EXPECT_EQ(CallWriteStart(host, blptest::DialogRequest(1, 0), /*keepResult=*/true), -7);
    EXPECT_EQ(host.log.seeks, 0);
    EXPECT_EQ(host.log.bufferNew, 0);
    EXPECT_EQ(host.log.advanceStateCalls, 0);
    EXPECT_TRUE(host.log.progress.empty());
    EXPECT_EQ(host.log.writes, 0);
}

TEST(WriteFaults, SizesAndOptionsNoDialogCouldGiveAreRefusedBeforeTheFileIsTouched) {
    struct Case {
        int32_t width, height;
        std::optional<blp::SaveRequest> request;
    };
    const Case cases[] = {
        // Sides that are not powers of two: a host that skipped OptionsPrepare.
        {3, 4, blptest::DialogRequest(1, 0)},
        {4, 6, blptest::DialogRequest(0, 0)},
        {96, 96, blptest::DialogRequest(3, 3)},
        {0, 4, blptest::DialogRequest(1, 0)},
        // Through 32-bit coordinates: rowBytes, 4 x width, would not fit the host's field.
        {1 << 29, 1, blptest::DialogRequest(3, 3)},
        // No dialog confirmed, or requests the dialog never stores.
        {4, 4, std::nullopt},
        {4, 4, blp::RequestFor(blp::Compression(4), 0)},
        {4, 4, blp::RequestFor(blp::Compression::Indexed, 2)},
        {4, 4, blp::RequestFor(blp::Compression::Uncompressed, 3)},
        {4, 4, blptest::Blp2Request(blp::Encoding::Jpeg, 0, 0)},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 " with " + (c.request ? "a request" : "no request");
        TestHost host;
        host.SetEmptyFile();
        // No pixels: none may be asked for.
        host.SetImageToSave(c.width, c.height, {});
        ASSERT_EQ(host.Call(formatSelectorWritePrepare), 0) << what;
        EXPECT_EQ(CallWriteStart(host, c.request), paramErr) << what;
        EXPECT_EQ(host.log.seeks, 0) << what;
        EXPECT_EQ(host.log.bufferNew, 0) << what;
        EXPECT_EQ(host.log.advanceStateCalls, 0) << what;
        EXPECT_EQ(host.log.writes, 0) << what;
        EXPECT_TRUE(host.FileBytes().empty()) << what;
    }
}
