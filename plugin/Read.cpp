// The open path: FilterFile, ReadPrepare, ReadStart, ReadContinue, ReadFinish. ReadStart
// reads header, palette and level 0, and decodes level 0 into gPixelBuffer; ReadContinue
// hands gPixelBuffer to the host one row at a time.
#include "BLP/Decode.h"
#include "BLP/Header.h"
#include "DataFork.h"
#include "Handlers.h"
#include "HostImage.h"
#include "PIErrors.h"
#include "PISuites.h"
#include "PluginGlobals.h"
#include "RowBuffer.h"
#include "ScriptParams.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

std::vector<uint8_t> gPixelBuffer;

namespace {

constexpr int32_t kMagicSize = 4;

void SeekTo(int32_t offset) {
    if (*gResult) return;
    *gResult = SeekDataFork(gFormatRecord->dataFork, offset);
}

void ReadBytes(int32_t count, void* buffer) {
    if (*gResult) return;
    // A short read is readErr already.
    uint32_t got = static_cast<uint32_t>(count);
    *gResult = ReadDataFork(gFormatRecord->dataFork, &got, buffer);
}

void ReleaseImageResources() {
    if (!gFormatRecord->imageRsrcData) return;
    HandleSuite()->Dispose(gFormatRecord->imageRsrcData);
    gFormatRecord->imageRsrcData = nullptr;
    gFormatRecord->imageRsrcSize = 0;
}

// Other tools place level 0 right after the header (no palette block); an offset inside the
// header cannot be meant and keeps the usual place. Returns the file position of level 0.
int64_t SeekToLevel0(uint32_t mipOffset0) {
    if (mipOffset0 < blp::kHeaderSize || mipOffset0 == blp::kLevel0Offset)
        return blp::kLevel0Offset;
    // Offsets of 2 GiB and more turn negative here, and the seek fails.
    SeekTo(static_cast<int32_t>(mipOffset0));
    return mipOffset0;
}

// A claimed level longer than the rest of the file must not be allocated first. A length
// that cannot be told proves nothing, and one read carries at most 2 GiB - 1 bytes.
bool FileHolds(int64_t position, uint32_t levelSize) {
    const int64_t length = DataForkLength(gFormatRecord->dataFork);
    return length >= 0 && levelSize <= length - position &&
           levelSize <= uint32_t(std::numeric_limits<int32_t>::max());
}

// Bad dimensions and levels shorter than their decoding needs are refused, never guessed at.
void RefuseUnlessDecodable(blp::DecodeStatus status) {
    if (status != blp::DecodeStatus::Ok) *gResult = formatCannotRead;
}

// After the magic: the rest of the header, the palette and level 0, decoded into gPixelBuffer.
// Everything is checked before the level is allocated; gResult tells the outcome.
void ReadAndDecodeLevel0(uint8_t (&headerBytes)[blp::kHeaderSize], blp::BLPHeader& header) {
    uint8_t paletteBytes[blp::kPaletteSize] = {};
    ReadBytes(blp::kHeaderSize - kMagicSize, headerBytes + kMagicSize);
    ReadBytes(blp::kPaletteSize, paletteBytes);
    if (*gResult) return;

    header = blp::ParseHeader(headerBytes);
    const uint32_t levelSize = header.mipSizes[0];
    const int64_t position = SeekToLevel0(header.mipOffsets[0]);
    if (*gResult) return;
    RefuseUnlessDecodable(blp::CheckLevel0(header, levelSize));
    if (*gResult) return;
    if (!FileHolds(position, levelSize)) {
        *gResult = eofErr;
        return;
    }

    // Not cleared: the read fills every byte or the open fails.
    const std::unique_ptr<uint8_t[]> level(new uint8_t[levelSize]);
    ReadBytes(static_cast<int32_t>(levelSize), level.get());
    if (*gResult) return;
    RefuseUnlessDecodable(blp::DecodeLevel0(header, blp::ParsePalette(paletteBytes), level.get(),
                                            levelSize, gPixelBuffer));
}

// Only a decoded image is described, so a failed open leaves the host's fields as they were.
void DescribeImage(const blp::BLPHeader& header) {
    const int32_t width = static_cast<int32_t>(header.width);
    const int32_t height = static_cast<int32_t>(header.height);
    DescribeInterleavedRows(static_cast<int16_t>(blp::DecodedPlanes(header)), width);
    SetHostImageSize(VPoint{height, width});
    gFormatRecord->imageMode = plugInModeRGBColor;
    SetHostRect(VRect{0, 0, height, width});
}

// The host takes a 0 byte as "no data"; every plane, alpha included, gets 1 instead.
void CopyRowRaisingZeros(int32_t row, int32_t rowBytes, Ptr to) {
    const auto from = gPixelBuffer.begin() + int64_t(row) * rowBytes;
    std::transform(from, from + rowBytes, to,
                   [](uint8_t v) { return static_cast<char>(v == 0 ? 1 : v); });
}

} // namespace

void FilterFile() {
    if (*gResult) return;
    uint8_t header[blp::kHeaderSize] = {};
    SeekTo(0);
    ReadBytes(blp::kHeaderSize, header);
    if (*gResult) return;
    if (blp::GetBLPVersion(header) == 0) *gResult = formatCannotRead;
}

void ReadPrepare() {
    gFormatRecord->maxData = 0;
}

void ReadStart() {
    if (*gResult) return;
    uint8_t headerBytes[blp::kHeaderSize] = {};
    ReadScriptParameters();
    if (*gResult) return;
    SeekTo(0);
    ReadBytes(kMagicSize, headerBytes);
    if (*gResult) return;

    blp::BLPHeader header;
    if (blp::GetBLPVersion(headerBytes) != 2)
        *gResult = formatCannotRead;
    else
        ReadAndDecodeLevel0(headerBytes, header);
    if (*gResult) {
        ReleaseImageResources();
        return;
    }
    DescribeImage(header);
}

void ReadContinue() {
    if (*gResult) return;
    ReleaseImageResources();
    const VPoint size = GetHostImageSize();
    const int32_t rowBytes = gFormatRecord->rowBytes;
    RowBuffer buffer(static_cast<uint32_t>(rowBytes));
    if (!buffer.bytes()) {
        *gResult = memFullErr;
        return;
    }
    for (int32_t row = 0; row < size.v && *gResult == noErr; ++row) {
        SetHostRect(VRect{row, 0, row + 1, size.h});
        CopyRowRaisingZeros(row, rowBytes, buffer.bytes());
        *gResult = gFormatRecord->advanceState();
        // Reported for the failing row as well, so the host's bar ends where the rows did.
        gFormatRecord->progressProc(row + 1, size.v);
    }
}

void ReadFinish() {
    if (*gResult) return;
    ReleaseImageResources();
    WriteScriptParameters();
}
