// The open path: FilterFile, ReadPrepare, ReadStart, ReadContinue, ReadFinish. ReadStart
// reads header, palette (or BLP1's shared JPEG header) and level 0, and decodes level 0 into
// gPlugin.pixelBuffer; ReadContinue hands gPlugin.pixelBuffer to the host one row at a time.
#include "BLP/internal/Blp1Decode.h"
#include "BLP/Blp1Header.h"
#include "BLP/internal/Decode.h"
#include "BLP/Header.h"
#include "BLP/internal/Locate.h"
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
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kMagicSize = 4;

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

// The codec's verdict as the host's code; gPlugin.result keeps an earlier failure.
void Refuse(blp::Status status) {
    if (!*gPlugin.result) *gPlugin.result = HostCodeOf(status);
}

// The file's length for the codec's bounds tests. A length that cannot be told proves nothing
// about the level: the open ends with eofErr, as for a level past the end.
uint64_t FileLength() {
    const int64_t length = DataForkLength(gPlugin.formatRecord->dataFork);
    if (length >= 0) return uint64_t(length);
    if (!*gPlugin.result) *gPlugin.result = eofErr;
    return 0;
}

// To the level the codec located, which one seek reaches; `position` is where the file stands,
// and no seek is made when the level starts there.
void SeekToLevel(const blp::LevelLocation& at, uint64_t position) {
    if (at.offset != position) SeekTo(int32_t(at.offset));
}

// The level's bytes into a fresh buffer; not cleared, as the read fills every byte or the open
// fails.
std::unique_ptr<uint8_t[]> ReadLevel(const blp::LevelLocation& at, uint64_t position) {
    if (*gPlugin.result) return nullptr;
    std::unique_ptr<uint8_t[]> level(new uint8_t[at.length]);
    SeekToLevel(at, position);
    ReadBytes(int32_t(at.length), level.get());
    return level;
}

// Raw BGRA with an alpha plane decodes to exactly its level's bytes in another order.
bool DecodesInPlace(const blp::BLPHeader& header, uint32_t levelSize) {
    return header.encoding == 3 && blp::DecodedPlanes(header) == 4 &&
           blp::LevelLength(header.encoding, header.alphaDepth, header.alphaType, header.width,
                            header.height) == levelSize;
}

// The level is read straight into gPlugin.pixelBuffer and decoded there: no second buffer of the
// image's size, whose fresh pages the system would clear first, and one pass fewer. A failed
// read leaves no half image behind.
void ReadAndDecodeInPlace(const blp::BLPHeader& header, const blp::Palette& palette,
                          uint32_t levelSize) {
    gPlugin.pixelBuffer.resize(levelSize);
    ReadBytes(static_cast<int32_t>(levelSize), gPlugin.pixelBuffer.data());
    if (*gPlugin.result) {
        gPlugin.pixelBuffer.clear();
        return;
    }
    Refuse(blp::DecodeLevel0(header, palette, gPlugin.pixelBuffer.data(), levelSize,
                             gPlugin.pixelBuffer));
}

// After the magic: the rest of the header, the palette and level 0, decoded into
// gPlugin.pixelBuffer. Everything is checked before the level is allocated; gPlugin.result tells
// the outcome.
void ReadAndDecodeLevel0(uint8_t (&headerBytes)[blp::kHeaderSize], blp::BLPHeader& header) {
    uint8_t paletteBytes[blp::kPaletteSize] = {};
    ReadBytes(blp::kHeaderSize - kMagicSize, headerBytes + kMagicSize);
    ReadBytes(blp::kPaletteSize, paletteBytes);
    if (*gPlugin.result) return;

    header = blp::ParseHeader(headerBytes);
    const blp::LevelLocation at = blp::LocateLevel0(header, FileLength());
    Refuse(at.status);
    if (*gPlugin.result) return;
    if (DecodesInPlace(header, at.length)) {
        SeekToLevel(at, blp::kLevel0Offset);
        ReadAndDecodeInPlace(header, blp::ParsePalette(paletteBytes), at.length);
        return;
    }
    const std::unique_ptr<uint8_t[]> level = ReadLevel(at, blp::kLevel0Offset);
    if (*gPlugin.result) return;
    Refuse(blp::DecodeLevel0(header, blp::ParsePalette(paletteBytes), level.get(), at.length,
                             gPlugin.pixelBuffer));
}

void ReadBlp1PaletteLevel0(const blp::Blp1Header& header) {
    uint8_t paletteBytes[blp::kPaletteSize] = {};
    ReadBytes(blp::kPaletteSize, paletteBytes);
    if (*gPlugin.result) return;
    const blp::LevelLocation at = blp::LocateBlp1Level0(header, 0, FileLength());
    Refuse(at.status);
    const std::unique_ptr<uint8_t[]> level = ReadLevel(at, blp::kBlp1PaletteLevel0Offset);
    if (*gPlugin.result) return;
    Refuse(blp::DecodeBlp1PaletteLevel(header, blp::ParsePalette(paletteBytes), header.width,
                                       header.height, level.get(), at.length, gPlugin.pixelBuffer)
               .status);
}

// The shared JPEG header and level 0 are read into one buffer, the stream libjpeg decodes.
void ReadBlp1JpegLevel0(const blp::Blp1Header& header) {
    uint8_t lengthBytes[4] = {};
    ReadBytes(sizeof lengthBytes, lengthBytes);
    if (*gPlugin.result) return;
    const uint32_t headerLength = blp::ParseBlp1JpegHeaderLength(lengthBytes);
    const blp::LevelLocation at = blp::LocateBlp1Level0(header, headerLength, FileLength());
    Refuse(at.status);
    if (*gPlugin.result) return;

    const std::unique_ptr<uint8_t[]> stream(new uint8_t[size_t(headerLength) + at.length]);
    ReadBytes(int32_t(headerLength), stream.get());
    SeekTo(int32_t(at.offset));
    ReadBytes(int32_t(at.length), stream.get() + headerLength);
    if (*gPlugin.result) return;
    Refuse(blp::DecodeBlp1JpegLevel(header, header.width, header.height, stream.get(),
                                    headerLength + at.length, gPlugin.pixelBuffer)
               .status);
}

// After the magic "BLP1": the rest of the header, then palette or JPEG content. Compression
// and sides are judged before anything past the header is read.
void ReadAndDecodeBlp1Level0(uint8_t (&headerBytes)[blp::kBlp1HeaderSize],
                             blp::Blp1Header& header) {
    ReadBytes(blp::kBlp1HeaderSize - kMagicSize, headerBytes + kMagicSize);
    if (*gPlugin.result) return;
    header = blp::ParseBlp1Header(headerBytes);
    Refuse(blp::CheckBlp1Level(header, header.width, header.height,
                               std::numeric_limits<size_t>::max()));
    if (*gPlugin.result) return;
    if (header.compression == blp::kBlp1Palette)
        ReadBlp1PaletteLevel0(header);
    else
        ReadBlp1JpegLevel0(header);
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
    uint8_t header[blp::kHeaderSize] = {};
    SeekTo(0);
    ReadBytes(blp::kHeaderSize, header);
    if (*gPlugin.result) return;
    // BLP0 keeps its levels in separate files, which an open of one file cannot reach.
    Refuse(blp::CheckMagic(header));
}

void ReadPrepare() {
    gPlugin.formatRecord->maxData = 0;
}

void ReadStart() {
    if (*gPlugin.result) return;
    uint8_t headerBytes[blp::kHeaderSize] = {};
    ReadScriptParameters();
    if (*gPlugin.result) return;
    SeekTo(0);
    ReadBytes(kMagicSize, headerBytes);
    if (*gPlugin.result) return;
    Refuse(blp::CheckMagic(headerBytes));

    blp::BLPHeader header;
    blp::Blp1Header blp1;
    uint8_t blp1Bytes[blp::kBlp1HeaderSize] = {};
    const bool isBlp1 = blp::IsBlp1Magic(headerBytes);
    if (isBlp1) {
        std::copy(headerBytes, headerBytes + kMagicSize, blp1Bytes);
        ReadAndDecodeBlp1Level0(blp1Bytes, blp1);
    } else {
        ReadAndDecodeLevel0(headerBytes, header);
    }
    if (*gPlugin.result) {
        ReleaseImageResources();
        return;
    }
    if (isBlp1)
        DescribeImage(blp1.width, blp1.height, blp::Blp1DecodedPlanes(blp1));
    else
        DescribeImage(header.width, header.height, blp::DecodedPlanes(header));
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
