/*
 * Runs the plug-in's open and save selectors in order on a TestHost, stopping at the first
 * non-zero result. Open and Save first install LeanAdvanceState as the host's advanceState;
 * whenever it is called, it copies the current rectangle between the plug-in's buffer and the
 * host's image. That callback takes no arguments, so the choice to copy or discard reaches it
 * through the file-wide gRows. UseFile comes before either, since both work on the descriptor it
 * stores in the host.
 */
#include "LeanHost.h"

#include "DataFork.h"
#include "DialogRequest.h"
#include "PluginGlobals.h"

#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace leanhost {
namespace {

Rows gRows = Rows::Copy;

namespace fmt = hostabi::format;

// One memcpy per row; the plug-in always exchanges interleaved 8-bit rows, and on save all
// the document's planes.
OSErr LeanAdvanceState() {
    testhost::TestHost& host = testhost::CurrentHost();
    auto* data = host.Get<uint8_t*>(fmt::data);
    // Discarded rows return before the layout checks, so only a copying run verifies what the
    // plug-in asks for.
    if (!data || gRows == Rows::Discard) return noErr;
    const VRect rect = host.Rect();
    // Both plane numbers are inclusive: 0 to 3 is 4 planes.
    const int planes = host.Get<int16_t>(fmt::hiPlane) - host.Get<int16_t>(fmt::loPlane) + 1;
    if (host.Get<int16_t>(fmt::colBytes) != planes || host.Get<int32_t>(fmt::planeBytes) != 1 ||
        host.Get<int16_t>(fmt::depth) != 8)
        throw std::logic_error("lean host: rows are not interleaved 8-bit");
    // `planes` is also the pixel stride used to index imageToSave below, so a save of fewer planes
    // would read from the wrong places.
    if (host.phase == testhost::Phase::Write &&
        (host.Get<int16_t>(fmt::loPlane) != 0 || planes != host.document.planes))
        throw std::logic_error("lean host: a save asks for other than all the planes");
    const size_t width = size_t(host.ImageSize().h);
    const size_t count = size_t(rect.right - rect.left) * size_t(planes);
    const int64_t rowBytes = host.Get<int32_t>(fmt::rowBytes);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        uint8_t* row = data + int64_t(y - rect.top) * rowBytes;
        // The image is packed without row padding, unlike the plug-in's buffer, which steps by
        // rowBytes. With width 100 and 4 planes, row 2 from column 0 starts at byte 800.
        const size_t at = (size_t(y) * width + size_t(rect.left)) * size_t(planes);
        if (host.phase == testhost::Phase::Read)
            std::memcpy(host.received.data() + at, row, count);
        else
            std::memcpy(row, host.imageToSave.data() + at, count);
    }
    return noErr;
}

void UseLeanRows(testhost::TestHost& host, Rows rows) {
    host.advanceState = LeanAdvanceState;
    gRows = rows;
}

} // namespace

void UsePlatformFile() {
    SetDataForkOps(nullptr);
}

void UseFile(testhost::TestHost& host, const std::string& path, bool create) {
    // Opened before the old descriptor is closed, so a failure leaves the host on its former file.
    // There is no O_TRUNC: existing bytes stay for Open to read.
    const int fd = open(path.c_str(), O_RDWR | (create ? O_CREAT : 0), 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    close(host.fd);
    host.fd = fd;
    host.Set(hostabi::format::dataFork, intptr_t(fd));
}

int16_t Open(testhost::TestHost& host, Rows rows, bool wholeOpen) {
    if (lseek(host.fd, 0, SEEK_SET) != 0) throw std::runtime_error("lseek");
    UseLeanRows(host, rows);
    if (wholeOpen) {
        for (int16_t selector : {formatSelectorFilterFile, formatSelectorReadPrepare})
            if (host.Step(selector)) return host.result;
    }
    // Unlike TestHost::Open, `received` is not cleared: the host reuses its image.
    for (int16_t selector : {formatSelectorReadStart, formatSelectorReadContinue})
        if (host.Step(selector)) return host.result;
    // A short open ends here, with ReadFinish neither run nor timed.
    if (!wholeOpen) return noErr;
    return host.Step(formatSelectorReadFinish);
}

int16_t Save(testhost::TestHost& host, int32_t compressionKind, int32_t alphaSetting) {
    if (ftruncate(host.fd, 0) != 0) throw std::runtime_error("ftruncate");
    UseLeanRows(host, Rows::Copy);
    if (host.Step(formatSelectorOptionsPrepare)) return host.result;
    // Has to follow OptionsPrepare and precede the estimate: it supplies the choices that the
    // dialog would have left for the selectors below.
    SetSaveRequest(blptest::DialogRequest(compressionKind, alphaSetting));
    for (int16_t selector :
         {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorWritePrepare,
          formatSelectorWriteStart, formatSelectorWriteFinish}) {
        if (host.Step(selector)) return host.result;
    }
    return noErr;
}

} // namespace leanhost
