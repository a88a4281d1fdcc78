// A whole open through the in-process test host, with the input as the file: FilterFile,
// ReadPrepare, ReadStart, ReadContinue and ReadFinish, first with 32-bit coordinates and, when
// the header's sides fit them, again with 16-bit ones in the same loaded plug-in. Besides the
// sanitizers, every run checks what the host must always see.
#include "BLP/Reader.h"
#include "TestHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Larger images that decode are legitimate but slow every run down (each row is delivered and
// checked), and the search then spends its time there. Headers the reader refuses are always
// run, whatever size they claim.
constexpr uint64_t kMaxPixels = uint64_t(1) << 17;

bool DecodesLarge(const uint8_t* data, size_t size) {
    blp::MemorySource source(data, size);
    const blp::FileInfo info = blp::ReadFileInfo(source);
    return info.status == blp::Status::Ok && uint64_t(info.width) * info.height > kMaxPixels;
}

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "open_fuzzer: %s\n", what);
    std::abort();
}

bool IsReaderResult(int16_t result) {
    switch (result) {
    case noErr:
    case readErr:
    case eofErr:
    case writErr:
    case formatCannotRead:
        return true;
    default:
        return false;
    }
}

void OpenAndCheck(testhost::TestHost& host, const std::vector<uint8_t>& file) {
    const int advancesBefore = host.log.advanceStateCalls;
    const int16_t result = host.Open(file);

    Require(IsReaderResult(result), "an open ended with a code the reader never gives");
    Require(host.SuitesHeld() == 0, "suites still held after the open");
    Require(host.LiveBuffers() == 0, "a row buffer was not given back");
    Require(host.LiveHandles() == 1, "a handle besides the private block is alive");
    Require(host.Get<void*>(hostabi::format::data) == nullptr, "data still points at a row buffer");
    Require(host.log.violations.empty(), "the plug-in broke the host's layout rules");
    Require(host.log.writes == 0, "the reader wrote to the file");
    if (result != noErr) return;

    const VPoint size = host.ImageSize();
    Require(host.receivedPlanes == 3 || host.receivedPlanes == 4, "planes neither 3 nor 4");
    Require(host.log.advanceStateCalls - advancesBefore == size.v, "not one advanceState per row");
    // Rows never delivered stay 0 in `received`; delivered bytes are never 0.
    for (uint8_t byte : host.received)
        Require(byte != 0, "a delivered byte is 0, or a row was never delivered");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DecodesLarge(data, size)) return 0;

    const std::vector<uint8_t> file(data, data + size);
    testhost::TestHost host;
    host.GiveDescriptor({FourCC("fooB")});
    OpenAndCheck(host, file);
    // The test host keeps its image by the 16-bit size, which wraps above 32767.
    const VPoint opened = host.ImageSize();
    if (opened.v <= 32767 && opened.h <= 32767) {
        host.use32BitCoordinates = false;
        OpenAndCheck(host, file);
    }
    return 0;
}
