#include "LeanHost.h"

#include "DataFork.h"
#include "PluginGlobals.h"
#include "SaveOptions.h"

#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace leanhost {
namespace {

testhost::TestHost* gLeanHost = nullptr;
Rows gRows = Rows::Copy;

// One memcpy per row; the plug-in always exchanges interleaved 8-bit rows.
OSErr LeanAdvanceState() {
    testhost::TestHost& host = *gLeanHost;
    FormatRecord& r = host.record;
    if (!r.data || gRows == Rows::Discard) return noErr;
    const VRect rect = r.theRect32;
    const int planes = r.hiPlane - r.loPlane + 1;
    if (r.colBytes != planes || r.planeBytes != 1 || r.depth != 8)
        throw std::logic_error("lean host: rows are not interleaved 8-bit");
    const size_t width = size_t(host.record.imageSize32.h);
    const size_t count = size_t(rect.right - rect.left) * size_t(planes);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        auto* row = static_cast<uint8_t*>(r.data) + int64_t(y - rect.top) * r.rowBytes;
        const size_t at = (size_t(y) * width + size_t(rect.left)) * size_t(planes);
        if (host.phase == testhost::Phase::Read)
            std::memcpy(host.received.data() + at, row, count);
        else
            std::memcpy(row, host.imageToSave.data() + at, count);
    }
    return noErr;
}

} // namespace

void UsePlatformFile() {
    SetDataForkOps(nullptr);
}

void UseFile(testhost::TestHost& host, const std::string& path, bool create) {
    const int fd = open(path.c_str(), O_RDWR | (create ? O_CREAT : 0), 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    close(host.fd);
    host.fd = fd;
    host.record.dataFork = fd;
}

int16_t Call(testhost::TestHost& host, int16_t selector, Rows rows) {
    gLeanHost = &host;
    gRows = rows;
    host.result = 0;
    host.record.advanceState = LeanAdvanceState;
    host.record.HostSupports32BitCoordinates = 1;
    host.record.dataFork = host.fd;
    PluginMain(selector, &host.record, &host.dataSlot, &host.result);
    return host.result;
}

int16_t Open(testhost::TestHost& host, Rows rows, bool wholeOpen) {
    if (lseek(host.fd, 0, SEEK_SET) != 0) throw std::runtime_error("lseek");
    if (wholeOpen) {
        for (int16_t selector : {formatSelectorFilterFile, formatSelectorReadPrepare})
            if (Call(host, selector)) return host.result;
    }
    if (Call(host, formatSelectorReadStart)) return host.result;
    const VPoint size = host.record.imageSize32;
    host.receivedPlanes = host.record.planes;
    host.received.resize(size_t(size.v) * size_t(size.h) * size_t(host.receivedPlanes));
    host.phase = testhost::Phase::Read;
    Call(host, formatSelectorReadContinue, rows);
    host.phase = testhost::Phase::Other;
    if (host.result || !wholeOpen) return host.result;
    return Call(host, formatSelectorReadFinish);
}

int16_t Save(testhost::TestHost& host, int32_t compressionKind, int32_t alphaSetting) {
    if (ftruncate(host.fd, 0) != 0) throw std::runtime_error("ftruncate");
    if (Call(host, formatSelectorOptionsPrepare)) return host.result;
    gSaveOptions = {compressionKind, alphaSetting};
    for (int16_t selector :
         {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorWritePrepare}) {
        if (Call(host, selector)) return host.result;
    }
    host.phase = testhost::Phase::Write;
    Call(host, formatSelectorWriteStart);
    host.phase = testhost::Phase::Other;
    if (host.result) return host.result;
    return Call(host, formatSelectorWriteFinish);
}

} // namespace leanhost
