// The open path's failures: host faults, malformed files and the guards for bad input. Each
// must end with the right code at the right step, give back every row buffer, leave the host
// without a half-described image and allocate nothing large.
#include "PluginGlobals.h"
#include "ReadFixtures.h"
#include "TestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using readfix::Bytes;
using readfix::TestImage;
using testhost::TestHost;

namespace {

namespace fmt = hostabi::format;

constexpr size_t kSmallAllocation = 1 << 20;
constexpr int16_t kNoFailure = -1;
constexpr OSErr kHostRowError = -5000;

// Ten rows of three pixels, palette with 8-bit alpha.
TestImage TenRows() {
    return readfix::PaletteImage(8, 3, 10, 4);
}

Bytes WithLevelCut(TestImage image, size_t size) {
    image.file.levels[0].resize(size);
    return image.Build();
}

// Bad dimensions before a level longer than the small-allocation bound: refusing them only
// after reading that level would show as a large allocation.
Bytes WithSize(uint32_t width, uint32_t height) {
    blptest::BlpFile file;
    file.header = blptest::MakeHeader(1, 0, 8, width, height);
    file.levels = {Bytes(2 * kSmallAllocation, 3)};
    return blptest::BuildBlp(file);
}

// Honest dimensions, lying level table.
Bytes WithLevel0Claim(uint32_t offset, uint32_t size) {
    TestImage image = readfix::PaletteImage(0, 4, 4, 3);
    image.file.keepTables = true;
    image.file.header.mipOffsets[0] = offset;
    image.file.header.mipSizes[0] = size;
    return image.Build();
}

struct Outcome {
    int16_t selector = kNoFailure; // the call that failed
    int16_t result = 0;
};

// The host's open sequence, stopping at the first failure. The host lends an image resource
// just before ReadStart, as it may.
Outcome RunOpen(TestHost& host, const Bytes& file) {
    host.SetFile(file);
    for (int16_t selector :
         {formatSelectorFilterFile, formatSelectorReadPrepare, formatSelectorReadStart,
          formatSelectorReadContinue, formatSelectorReadFinish}) {
        if (selector == formatSelectorReadStart) host.LendImageResources(8);
        if (host.Step(selector)) return {selector, host.result};
    }
    return {};
}

struct ErrorCase {
    std::string name;
    std::function<Bytes()> file;
    std::function<void(TestHost&)> fault;
    int16_t selector; // where the open must stop
    int16_t result;
    bool keepsImageResources = false; // ReadStart returned before its release step
};

void NoFault(TestHost&) {}

const std::vector<ErrorCase>& ErrorTable() {
    auto tenRows = [] { return TenRows().Build(); };
    auto rawTenRows = [] { return readfix::BgraImage(8, 3, 10, 4).Build(); };
    auto magic = [](const char* m) {
        return [m] {
            Bytes bytes = TenRows().Build();
            std::copy(m, m + 4, bytes.begin());
            return bytes;
        };
    };
    // Reads in order: FilterFile's 148 bytes, then magic, header rest, palette, level 0.
    auto failRead = [](int at) { return [at](TestHost& h) { h.faults.failReadAt = at; }; };
    auto shortRead = [](int at) { return [at](TestHost& h) { h.faults.shortReadAt = at; }; };
    auto failSeek = [](int at) { return [at](TestHost& h) { h.faults.failSeekAt = at; }; };
    const int16_t filter = formatSelectorFilterFile, start = formatSelectorReadStart,
                  cont = formatSelectorReadContinue;
    static const std::vector<ErrorCase> cases = {
        {"FilterFile's seek fails", tenRows, failSeek(0), filter, writErr},
        {"FilterFile's read fails", tenRows, failRead(0), filter, readErr},
        {"FilterFile's read comes short", tenRows, shortRead(0), filter, readErr},
        {"lower-case magic", magic("bLP2"), NoFault, filter, formatCannotRead},
        {"magic BLP0 (levels in separate files)", magic("BLP0"), NoFault, filter, formatCannotRead},
        {"fewer than 148 bytes",
         [] {
             TestImage image = TenRows();
             image.file.truncateTo = 147;
             return image.Build();
         },
         NoFault, filter, readErr},
        {"exactly BLP2",
         [] {
             return Bytes{'B', 'L', 'P', '2'};
         },
         NoFault, filter, readErr},
        {"ReadStart's seek fails", tenRows, failSeek(1), start, writErr, true},
        {"magic read fails", tenRows, failRead(1), start, readErr, true},
        {"magic read comes short", tenRows, shortRead(1), start, readErr, true},
        {"header read fails", tenRows, failRead(2), start, readErr},
        {"header read comes short", tenRows, shortRead(2), start, readErr},
        {"palette read fails", tenRows, failRead(3), start, readErr},
        {"palette read comes short", tenRows, shortRead(3), start, readErr},
        {"the file's length cannot be told", tenRows,
         [](TestHost& h) { h.faults.lengthUnknown = true; }, start, eofErr},
        {"level read fails", tenRows, failRead(4), start, readErr},
        {"level read comes short", tenRows, shortRead(4), start, readErr},
        // Raw BGRA with alpha is read into the pixel buffer itself, which must end up empty.
        {"raw level read fails", rawTenRows, failRead(4), start, readErr},
        {"raw level read comes short", rawTenRows, shortRead(4), start, readErr},
        {"seek to level 0 at its own offset fails",
         [] {
             TestImage image = TenRows();
             image.file.level0Offset = 2000;
             return image.Build();
         },
         failSeek(2), start, writErr},
        {"level 0 offset of 2 GiB and more", [] { return WithLevel0Claim(0x80000000u, 16); },
         NoFault, start, writErr},
        {"width 0", [] { return WithSize(0, 4); }, NoFault, start, formatCannotRead},
        {"height 0", [] { return WithSize(4, 0); }, NoFault, start, formatCannotRead},
        {"negative width", [] { return WithSize(0x80000000u, 1); }, NoFault, start,
         formatCannotRead},
        {"negative height", [] { return WithSize(1, 0xFFFFFFFFu); }, NoFault, start,
         formatCannotRead},
        {"N x 4 is 2^31", [] { return WithSize(0x8000, 0x4000); }, NoFault, start,
         formatCannotRead},
        {"N x 4 overflows 32 bits", [] { return WithSize(0x10000, 0x8000); }, NoFault, start,
         formatCannotRead},
        {"mipSizes[0] past the end", [] { return WithLevel0Claim(1172, 0x7FFFFFF0); }, NoFault,
         start, eofErr},
        {"mipSizes[0] of 4 GiB - 1", [] { return WithLevel0Claim(1172, 0xFFFFFFFFu); }, NoFault,
         start, eofErr},
        {"mipOffsets[0] past the end", [] { return WithLevel0Claim(1000000, 16); }, NoFault, start,
         eofErr},
        {"file ends inside level 0",
         [] {
             TestImage image = TenRows();
             image.file.truncateTo = blp::kLevel0Offset + 7;
             return image.Build();
         },
         NoFault, start, eofErr},
        {"level ends in the index bytes", [] { return WithLevelCut(TenRows(), 29); }, NoFault,
         start, formatCannotRead},
        {"level ends in the 8-bit alpha plane", [] { return WithLevelCut(TenRows(), 59); }, NoFault,
         start, formatCannotRead},
        {"level ends in the 1-bit alpha plane",
         [] { return WithLevelCut(readfix::PaletteImage(1, 8, 2, 4), 17); }, NoFault, start,
         formatCannotRead},
        {"level ends in the 4-bit alpha plane",
         [] { return WithLevelCut(readfix::PaletteImage(4, 4, 2, 4), 11); }, NoFault, start,
         formatCannotRead},
        {"DXT1 level ends inside a block row",
         [] { return WithLevelCut(readfix::DxtImage(0, 0, readfix::Dxt::Dxt1, 8, 8, 3), 20); },
         NoFault, start, formatCannotRead},
        {"DXT5 level ends inside a block row",
         [] { return WithLevelCut(readfix::DxtImage(8, 7, readfix::Dxt::Dxt5, 8, 8, 4), 40); },
         NoFault, start, formatCannotRead},
        {"raw level one byte short",
         [] { return WithLevelCut(readfix::BgraImage(8, 2, 2, 4), 15); }, NoFault, start,
         formatCannotRead},
        {"advanceState fails on row 5 of 10", tenRows,
         [](TestHost& h) {
             h.faults.advanceStateFailsAt = 5;
             h.faults.advanceStateError = kHostRowError;
         },
         cont, kHostRowError},
        {"no row buffer", tenRows, [](TestHost& h) { h.faults.bufferNewFailsAt = 0; }, cont,
         memFullErr},
    };
    return cases;
}

// A failed ReadStart must leave every field that describes the image as the host set it.
void ExpectUndescribed(const hostabi::RawBlock& r) {
    for (hostabi::Field field :
         {fmt::planes, fmt::imageMode, fmt::depth, fmt::rowBytes, fmt::loPlane, fmt::hiPlane,
          fmt::colBytes, fmt::planeBytes, fmt::transparencyPlane, fmt::imageSize, fmt::imageSize32,
          fmt::theRect, fmt::theRect32})
        EXPECT_TRUE(testhost::Untouched(r, field)) << field.name;
}

TEST(ReadErrors, EachFailureStopsTheOpenWithItsCode) {
    for (const ErrorCase& c : ErrorTable()) {
        SCOPED_TRACE(c.name);
        const Bytes file = c.file();
        TestHost host;
        c.fault(host);
        readfix::ClearBeforeOpen();
        const Outcome outcome = RunOpen(host, file);
        const size_t largest = readfix::LargestAllocation();

        EXPECT_EQ(outcome.selector, c.selector);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_LT(largest, kSmallAllocation);
        EXPECT_EQ(host.LiveBuffers(), 0);
        EXPECT_EQ(host.Get<void*>(fmt::data), nullptr);
        EXPECT_EQ(host.SuitesHeld(), 0) << "a failed call releases the suites";
        EXPECT_EQ(host.Get<void*>(fmt::imageRsrcData) != nullptr, c.keepsImageResources);
        if (c.selector == formatSelectorReadStart) {
            ExpectUndescribed(host.record);
            EXPECT_TRUE(gPlugin.pixelBuffer.empty()) << "nothing decoded";
            EXPECT_EQ(host.log.bufferNew, 0);
        }
    }
}

TEST(ReadErrors, AdvanceStateFailureEndsTheRowsAfterThatRowsProgress) {
    TestHost host;
    host.faults.advanceStateFailsAt = 5;
    host.faults.advanceStateError = kHostRowError;
    EXPECT_EQ(host.Open(TenRows().Build()), kHostRowError);
    EXPECT_EQ(host.log.advanceStateCalls, 6) << "rows 0 to 5";
    ASSERT_EQ(host.log.progress.size(), 6u);
    EXPECT_EQ(host.log.progress.back(), std::make_pair(6, 10));
    EXPECT_EQ(host.log.bufferNew, 1);
    EXPECT_EQ(host.LiveBuffers(), 0);
    EXPECT_EQ(host.Get<void*>(fmt::data), nullptr);
}

TEST(ReadErrors, NoRowBufferDeliversNothing) {
    TestHost host;
    host.faults.bufferNewFailsAt = 0;
    EXPECT_EQ(host.Open(TenRows().Build()), memFullErr);
    EXPECT_EQ(host.log.advanceStateCalls, 0);
    EXPECT_TRUE(host.log.progress.empty());
    EXPECT_EQ(host.log.bufferDispose, 0);
    EXPECT_EQ(host.Get<void*>(fmt::data), nullptr);
}

// Without the Buffer suite the suite layer throws: the call ends with -1 at once, without
// the release of the suites acquired so far.
TEST(ReadErrors, UnavailableBufferSuiteEndsTheCallWithMinusOne) {
    TestHost host;
    host.faults.unavailableSuite = testhost::kBufferSuite;
    EXPECT_EQ(host.Open(TenRows().Build()), -1);
    EXPECT_EQ(host.log.bufferNew, 0);
    EXPECT_EQ(host.Get<void*>(fmt::data), nullptr);
    ASSERT_EQ(host.SuitesHeld(), 1);
    EXPECT_EQ(host.log.acquired.back().name, testhost::kHandleSuite);
}

// The magic-only file passes ReadStart's 4-byte test and fails on the rest of the header.
TEST(ReadErrors, FourByteFileFailsInReadStartAfterTheMagic) {
    TestHost host;
    host.SetFile({'B', 'L', 'P', '2'});
    EXPECT_EQ(host.Call(formatSelectorReadStart), readErr);
    EXPECT_EQ(host.log.reads, 2) << "the magic, then the rest of the header";
    ExpectUndescribed(host.record);
}

// A result word already set when a handler is called is the first failure; nothing is done.
TEST(ReadErrors, HandlersDoNothingOnceTheResultWordIsSet) {
    for (int16_t selector : {formatSelectorFilterFile, formatSelectorReadStart,
                             formatSelectorReadContinue, formatSelectorReadFinish}) {
        TestHost host;
        host.SetFile(TenRows().Build());
        host.Call(formatSelectorReadPrepare); // creates the private block
        host.result = -7;
        EXPECT_EQ(host.Call(selector, true), -7) << selector;
        EXPECT_EQ(host.log.seeks + host.log.reads + host.log.bufferNew, 0) << selector;
    }
}

// A hostile file in between does not disturb the next open in the same loaded plug-in.
TEST(ReadErrors, CleanOpenAfterAFailure) {
    TestHost host;
    const TestImage image = TenRows();
    EXPECT_EQ(host.Open(WithLevel0Claim(1172, 0x7FFFFFF0)), eofErr);
    EXPECT_EQ(host.Open(image.Build()), 0);
    EXPECT_EQ(host.received, readfix::RaisedZeros(image.pixels));
}

} // namespace
