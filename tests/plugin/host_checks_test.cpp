// The test host's own checks, which every other test relies on to catch a plug-in that reads
// or writes the host's records at a wrong place: a call through a slot the host does not
// serve and a write outside the writable fields each fail the running test by name.
#include "TestHost.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testhost::TestHost;

namespace {

namespace fmt = hostabi::format;

using AcquireFn = SPErr (*)(const char*, int32_t, const void**);
using AnyProc = intptr_t (*)();

// A suite as the plug-in would get it: through the basic suite's AcquireSuite slot.
hostabi::RawBlock AcquireTable(TestHost& host, const char* name, int32_t version, uint32_t size,
                               SPErr& err) {
    const auto* basic = host.Get<const char*>(fmt::sSPBasic);
    AcquireFn acquire;
    std::memcpy(&acquire, basic + hostabi::basicSuite::AcquireSuite.offset, sizeof acquire);
    const void* suite = nullptr;
    err = acquire(name, version, &suite);
    hostabi::RawBlock table(size);
    if (suite) std::memcpy(table.data(), suite, size);
    return table;
}

struct SuiteSlots {
    const char* name;
    int32_t version;
    uint32_t size;
    std::string table;
    std::vector<hostabi::Field> unserved;
};

TEST(HostChecks, EveryUnservedSuiteSlotFailsTheTestNamingIt) {
    namespace h2 = hostabi::handleSuite2;
    namespace b1 = hostabi::bufferSuite1;
    namespace a3 = hostabi::accessSuite3;
    namespace f4 = hostabi::getFileListSuite4;
    const SuiteSlots suites[] = {
        {testhost::kHandleSuite,
         2,
         h2::kSize,
         "PSHandleSuite2",
         {h2::DisposeRegularHandle, h2::GetSize, h2::SetSize, h2::RecoverSpace}},
        {testhost::kBufferSuite, 1, b1::kSize, "PSBufferSuite1", {b1::GetSize, b1::GetSpace}},
        {testhost::kAccessSuite,
         3,
         a3::kSize,
         "SPAccessSuite",
         {a3::AcquirePlugin, a3::ReleasePlugin, a3::GetAccessPlugin, a3::GetAccessEntry,
          a3::GetAccessCount, a3::GetPluginResourceAccess, a3::SetPluginResourceAccess,
          a3::CallPlugin, a3::GetCurrentPlugin, a3::SetCurrentPlugin}},
        {testhost::kFileListSuite,
         4,
         f4::kSize,
         "PSGetFileListSuite4",
         {f4::GetFileHandleList, f4::GetBrowserNameList, f4::BrowseUrlWithIndexBrowser,
          f4::GetBrowserFileSpec, f4::GetDefaultSystemScript, f4::HasDoubleByteInString,
          f4::GetWebTemplateFolderSpec, f4::GetWebTemplateList}},
    };
    TestHost host;
    for (const SuiteSlots& s : suites) {
        SPErr err = -1;
        const hostabi::RawBlock table = AcquireTable(host, s.name, s.version, s.size, err);
        ASSERT_EQ(err, 0) << s.name;
        for (hostabi::Field slot : s.unserved) {
            const AnyProc trap = table.Get<AnyProc>(slot);
            const std::string named = s.table + "." + slot.name;
            EXPECT_NONFATAL_FAILURE(trap(), named);
        }
    }
    EXPECT_EQ(host.log.violations.size(), 24u);
}

// Another version of a suite has another slot order; the host does not hand it out.
TEST(HostChecks, SuitesComeOnlyAtTheirPublishedVersions) {
    TestHost host;
    SPErr err = 0;
    AcquireTable(host, testhost::kHandleSuite, 1, hostabi::handleSuite2::kSize, err);
    EXPECT_EQ(err, kSPSuiteNotFoundError);
    AcquireTable(host, testhost::kBufferSuite, 2, hostabi::bufferSuite1::kSize, err);
    EXPECT_EQ(err, kSPSuiteNotFoundError);
    EXPECT_TRUE(host.log.acquired.empty());
}

// A write made from inside a host procedure while the plug-in runs, as a plug-in writing at
// a wrong offset would make it: outside the writable fields it fails the test naming the field.
TEST(HostChecks, WritesOutsideTheWritableFieldsFailTheTestNamingTheField) {
    {
        TestHost host;
        host.SetImageToSave(4, 4, std::vector<uint8_t>(4 * 4 * 4, 7));
        host.Set(
            fmt::progressProc, +[](int32_t, int32_t) {
                testhost::CurrentHost().Set(fmt::hostSig, uint32_t(0x12345678));
            });
        EXPECT_NONFATAL_FAILURE(host.Save(3, 3), "selector 14 changed FormatRecord hostSig");
    }
    TestHost host;
    host.SetImageToSave(4, 4, std::vector<uint8_t>(4 * 4 * 4, 7));
    host.Set(
        fmt::progressProc,
        +[](int32_t, int32_t) { testhost::CurrentHost().Set(fmt::maxDataBytes, int32_t(1)); });
    EXPECT_EQ(host.Save(3, 3), 0);
    EXPECT_TRUE(host.log.violations.empty()) << "maxDataBytes is the plug-in's to write";
}

} // namespace
