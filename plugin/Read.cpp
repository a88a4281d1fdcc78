// The open path: FilterFile, ReadPrepare, ReadStart, ReadContinue, ReadFinish. ReadStart
// reads header, palette (or BLP1's shared JPEG header) and level 0, and decodes level 0 into
// gPlugin.pixelBuffer; ReadContinue hands gPlugin.pixelBuffer to the host one row at a time.
#include "BLP/Reader.h"
#include "DataFork.h"
#include "Handlers.h"
#include "HostCodes.h"
#include "HostImage.h"
#include "PIErrors.h"
#include "PISuites.h"
#include "PluginGlobals.h"
#include "RowBuffer.h"
#include "ScriptParams.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

void SeekTo(int32_t offset) {
    if (*gPlugin.result) return;
    *gPlugin.result = SeekDataFork(gPlugin.formatRecord->dataFork, offset);
}

void ReadBytes(int32_t count, void* buffer) {
    if (*gPlugin.result) return;
    // A short read is readErr already.
    uint32_t got = static_cast<uint32_t>(count);
    *gPlugin.result = ReadDataFork(gPlugin.formatRecord->dataFork, &got, buffer);
}

void ReleaseImageResources() {
    if (!gPlugin.formatRecord->imageRsrcData) return;
    HandleSuite()->Dispose(gPlugin.formatRecord->imageRsrcData);
    gPlugin.formatRecord->imageRsrcData = nullptr;
    gPlugin.formatRecord->imageRsrcSize = 0;
}

// The codec's verdict as the host's code; the result word keeps an earlier failure.
void Refuse(blp::Status status) {
    if (!*gPlugin.result) *gPlugin.result = HostCodeOf(status);
}

// The host's file as the codec's reader takes it, from a seek to its start on: one pass that
// seeks only where the file does not already stand, and nothing at all once the result word is
// set. The reader judges every offset and count against the file's length before it asks, so
// each fits the host's int32.
class HostFile final : public blp::ByteSource {
  public:
    HostFile() : blp::ByteSource(gPlugin.levelBytes) {}

    bool Read(uint64_t offset, size_t count, uint8_t* to) override {
        if (offset != position_) SeekTo(int32_t(offset));
        ReadBytes(int32_t(count), to);
        position_ = offset + count;
        return *gPlugin.result == noErr;
    }

    bool Length(uint64_t& length) override {
        if (*gPlugin.result) return false;
        const int64_t bytes = DataForkLength(gPlugin.formatRecord->dataFork);
        if (bytes < 0) return false;
        length = uint64_t(bytes);
        return true;
    }

  private:
    uint64_t position_ = 0;
};

// Level 0 into the pixel buffer, which keeps its storage from one open to the next.
void DecodeIntoPixelBuffer(HostFile& file, const blp::FileInfo& info) {
    blp::LevelImage image;
    image.pixels = std::move(gPlugin.pixelBuffer);
    const blp::LevelOutcome outcome = blp::DecodeLevel(file, info, 0, image);
    gPlugin.pixelBuffer = std::move(image.pixels);
    Refuse(outcome.status);
}

// Only a decoded image is described, so a failed open leaves the host's fields as they were.
void DescribeImage(uint32_t w, uint32_t h, int planes) {
    const int32_t width = static_cast<int32_t>(w);
    const int32_t height = static_cast<int32_t>(h);
    DescribeInterleavedRows(static_cast<int16_t>(planes), width);
    SetHostImageSize(VPoint{height, width});
    gPlugin.formatRecord->imageMode = plugInModeRGBColor;
    SetHostRect(VRect{0, 0, height, width});
}

// The host takes a 0 byte as "no data"; every plane, alpha included, gets 1 instead.
void CopyRowRaisingZeros(int32_t row, int32_t rowBytes, Ptr to) {
    const auto from = gPlugin.pixelBuffer.begin() + int64_t(row) * rowBytes;
    std::transform(from, from + rowBytes, to,
                   [](uint8_t v) { return static_cast<char>(v == 0 ? 1 : v); });
}

} // namespace

void FilterFile() {
    if (*gPlugin.result) return;
    SeekTo(0);
    HostFile file;
    // BLP0 keeps its levels in separate files, which an open of one file cannot reach.
    Refuse(blp::IdentifyFile(file));
}

void ReadPrepare() {
    gPlugin.formatRecord->maxData = 0;
}

void ReadStart() {
    if (*gPlugin.result) return;
    ReadScriptParameters();
    if (*gPlugin.result) return;
    SeekTo(0);
    HostFile file;
    const blp::FileInfo info = blp::ReadFileInfo(file);
    // Without its first four bytes the file was never opened: the call ends at once.
    if (!info.hasMagic) return;
    Refuse(info.status);
    if (!*gPlugin.result) DecodeIntoPixelBuffer(file, info);
    if (*gPlugin.result) {
        ReleaseImageResources();
        return;
    }
    DescribeImage(info.width, info.height, info.planes);
}

void ReadContinue() {
    if (*gPlugin.result) return;
    ReleaseImageResources();
    const VPoint size = GetHostImageSize();
    const int32_t rowBytes = gPlugin.formatRecord->rowBytes;
    RowBuffer buffer(static_cast<uint32_t>(rowBytes));
    if (!buffer.bytes()) {
        *gPlugin.result = memFullErr;
        return;
    }
    for (int32_t row = 0; row < size.v && *gPlugin.result == noErr; ++row) {
        SetHostRect(VRect{row, 0, row + 1, size.h});
        CopyRowRaisingZeros(row, rowBytes, buffer.bytes());
        *gPlugin.result = gPlugin.formatRecord->advanceState();
        // Reported for the failing row as well, so the host's bar ends where the rows did.
        gPlugin.formatRecord->progressProc(row + 1, size.v);
    }
}

void ReadFinish() {
    if (*gPlugin.result) return;
    ReleaseImageResources();
    WriteScriptParameters();
}
