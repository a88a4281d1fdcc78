// The open path: FilterFile, ReadPrepare, ReadStart, ReadContinue, ReadFinish. ReadStart
// reads header, palette (or BLP1's shared JPEG header) and level 0, and decodes level 0 into
// gPixelBuffer; ReadContinue hands gPixelBuffer to the host one row at a time.
#include "BLP/Blp1Decode.h"
#include "BLP/Blp1Header.h"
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

// Raw BGRA with an alpha plane decodes to exactly its level's bytes in another order.
bool DecodesInPlace(const blp::BLPHeader& header, uint32_t levelSize) {
    return header.encoding == 3 && blp::DecodedPlanes(header) == 4 &&
           uint64_t(header.width) * header.height * 4 == levelSize;
}

// The level is read straight into gPixelBuffer and decoded there: no second buffer of the
// image's size, whose fresh pages the system would clear first, and one pass fewer. A failed
// read leaves no half image behind.
void ReadAndDecodeInPlace(const blp::BLPHeader& header, const blp::Palette& palette,
                          uint32_t levelSize) {
    gPixelBuffer.resize(levelSize);
    ReadBytes(static_cast<int32_t>(levelSize), gPixelBuffer.data());
    if (*gResult) {
        gPixelBuffer.clear();
        return;
    }
    RefuseUnlessDecodable(
        blp::DecodeLevel0(header, palette, gPixelBuffer.data(), levelSize, gPixelBuffer));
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

    if (DecodesInPlace(header, levelSize)) {
        ReadAndDecodeInPlace(header, blp::ParsePalette(paletteBytes), levelSize);
        return;
    }
    // Not cleared: the read fills every byte or the open fails.
    const std::unique_ptr<uint8_t[]> level(new uint8_t[levelSize]);
    ReadBytes(static_cast<int32_t>(levelSize), level.get());
    if (*gResult) return;
    RefuseUnlessDecodable(blp::DecodeLevel0(header, blp::ParsePalette(paletteBytes), level.get(),
                                            levelSize, gPixelBuffer));
}

// BLP1 bytes past the end of the file, or past what a seek reaches, are refused (eofErr)
// before anything is allocated for them.
void RequireInFile(uint64_t position, uint32_t size) {
    if (*gResult) return;
    if (position > uint64_t(std::numeric_limits<int32_t>::max()) ||
        !FileHolds(int64_t(position), size))
        *gResult = eofErr;
}

void RefuseUnlessBlp1Decodable(blp::Blp1Status status) {
    if (!*gResult && status != blp::Blp1Status::Ok) *gResult = formatCannotRead;
}

void ReadBlp1PaletteLevel0(const blp::Blp1Header& header) {
    uint8_t paletteBytes[blp::kPaletteSize] = {};
    ReadBytes(blp::kPaletteSize, paletteBytes);
    const uint32_t levelSize = header.mipSizes[0];
    RefuseUnlessBlp1Decodable(blp::CheckBlp1Level(header, header.width, header.height, levelSize));
    const uint64_t position = blp::Blp1Level0Offset(header, 0);
    RequireInFile(position, levelSize);
    SeekTo(static_cast<int32_t>(position));
    if (*gResult) return;

    const std::unique_ptr<uint8_t[]> level(new uint8_t[levelSize]);
    ReadBytes(static_cast<int32_t>(levelSize), level.get());
    if (*gResult) return;
    RefuseUnlessBlp1Decodable(blp::DecodeBlp1PaletteLevel(header, blp::ParsePalette(paletteBytes),
                                                          header.width, header.height, level.get(),
                                                          levelSize, gPixelBuffer)
                                  .status);
}

// The shared JPEG header and level 0 are read into one buffer, the stream libjpeg decodes.
void ReadBlp1JpegLevel0(const blp::Blp1Header& header) {
    uint8_t lengthBytes[4] = {};
    ReadBytes(sizeof lengthBytes, lengthBytes);
    if (*gResult) return;
    const uint32_t headerLength = uint32_t(lengthBytes[0]) | uint32_t(lengthBytes[1]) << 8 |
                                  uint32_t(lengthBytes[2]) << 16 | uint32_t(lengthBytes[3]) << 24;
    const uint32_t levelSize = header.mipSizes[0];
    const uint64_t position = blp::Blp1Level0Offset(header, headerLength);
    RequireInFile(blp::kBlp1JpegHeaderAt, headerLength);
    RequireInFile(position, levelSize);
    // One read carries at most 2 GiB - 1 bytes, and so does the joined stream.
    if (uint64_t(headerLength) + levelSize > uint64_t(std::numeric_limits<int32_t>::max()))
        *gResult = eofErr;
    if (*gResult) return;

    const std::unique_ptr<uint8_t[]> stream(new uint8_t[size_t(headerLength) + levelSize]);
    ReadBytes(static_cast<int32_t>(headerLength), stream.get());
    SeekTo(static_cast<int32_t>(position));
    ReadBytes(static_cast<int32_t>(levelSize), stream.get() + headerLength);
    if (*gResult) return;
    RefuseUnlessBlp1Decodable(blp::DecodeBlp1JpegLevel(header, header.width, header.height,
                                                       stream.get(), headerLength + levelSize,
                                                       gPixelBuffer)
                                  .status);
}

// After the magic "BLP1": the rest of the header, then palette or JPEG content. Compression
// and sides are judged before anything past the header is read.
void ReadAndDecodeBlp1Level0(uint8_t (&headerBytes)[blp::kBlp1HeaderSize],
                             blp::Blp1Header& header) {
    ReadBytes(blp::kBlp1HeaderSize - kMagicSize, headerBytes + kMagicSize);
    if (*gResult) return;
    header = blp::ParseBlp1Header(headerBytes);
    RefuseUnlessBlp1Decodable(blp::CheckBlp1Level(header, header.width, header.height,
                                                  std::numeric_limits<size_t>::max()));
    if (*gResult) return;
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
    // BLP0 keeps its levels in separate files, which an open of one file cannot reach.
    if (blp::GetBLPVersion(header) == 0 && !blp::IsBlp1Magic(header)) *gResult = formatCannotRead;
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
    blp::Blp1Header blp1;
    uint8_t blp1Bytes[blp::kBlp1HeaderSize] = {};
    const bool isBlp1 = blp::IsBlp1Magic(headerBytes);
    if (isBlp1) {
        std::copy(headerBytes, headerBytes + kMagicSize, blp1Bytes);
        ReadAndDecodeBlp1Level0(blp1Bytes, blp1);
    } else if (blp::GetBLPVersion(headerBytes) != 2) {
        *gResult = formatCannotRead;
    } else {
        ReadAndDecodeLevel0(headerBytes, header);
    }
    if (*gResult) {
        ReleaseImageResources();
        return;
    }
    if (isBlp1)
        DescribeImage(blp1.width, blp1.height, blp::Blp1DecodedPlanes(blp1));
    else
        DescribeImage(header.width, header.height, blp::DecodedPlanes(header));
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
