#include "internal/Locate.h"

#include "internal/Blp1Decode.h"
#include "internal/Decode.h"

#include <limits>

namespace blp {
namespace {

// Whether `size` bytes at `position` lie in the file and within what one seek and read reach.
bool InFile(uint64_t position, uint64_t size, uint64_t fileLength) {
    return position <= kMaxBytes && size <= kMaxBytes && position <= fileLength &&
           size <= fileLength - position;
}

// The location as far as it is known, with the verdict on it.
LevelLocation With(LevelLocation level, Status status) {
    level.status = status;
    return level;
}

} // namespace

Status CheckMagic(const uint8_t magic[4]) {
    if (GetBLPVersion(magic) != 2 && !IsBlp1Magic(magic)) return Status::BadMagic;
    return Status::Ok;
}

LevelLocation LocateLevel0(const BLPHeader& header, uint64_t fileLength) {
    const LevelLocation level{
        Status::Ok, header.mipOffsets[0] >= kHeaderSize ? header.mipOffsets[0] : kLevel0Offset,
        header.mipSizes[0]};
    if (fileLength < kHeaderSize) return With(level, Status::ShortHeader);
    if (fileLength < kLevel0Offset) return With(level, Status::ShortPalette);
    if (level.offset > kMaxBytes) return With(level, Status::OffsetOutOfRange);
    const Status status = CheckLevel0(header, level.length);
    if (status != Status::Ok) return With(level, status);
    if (level.offset > fileLength || level.length > fileLength - level.offset)
        return With(level, Status::LevelPastEnd);
    if (level.length > kMaxBytes) return With(level, Status::TooLarge);
    return level;
}

LevelLocation LocateBlp1Level0(const Blp1Header& header, uint32_t jpegHeaderLength,
                               uint64_t fileLength) {
    const bool jpeg = header.compression == kBlp1Jpeg;
    const LevelLocation level{Status::Ok, Blp1Level0Offset(header, jpeg ? jpegHeaderLength : 0),
                              header.mipSizes[0]};
    if (fileLength < kBlp1HeaderSize) return With(level, Status::ShortHeader);
    // The sides and content are judged before anything past the header is read.
    const Status content =
        CheckBlp1Level(header, header.width, header.height, std::numeric_limits<size_t>::max());
    if (content != Status::Ok) return With(level, content);
    if (!jpeg && fileLength < kBlp1PaletteLevel0Offset) return With(level, Status::ShortPalette);
    if (jpeg && fileLength < kBlp1JpegHeaderAt) return With(level, Status::ShortJpegHeader);
    if (jpeg && !InFile(kBlp1JpegHeaderAt, jpegHeaderLength, fileLength))
        return With(level, Status::JpegHeaderPastEnd);
    const Status length = CheckBlp1Level(header, header.width, header.height, level.length);
    if (length != Status::Ok) return With(level, length);
    if (!InFile(level.offset, level.length, fileLength)) return With(level, Status::LevelPastEnd);
    // The shared JPEG header and the level are read as one stream.
    if (jpeg && uint64_t(jpegHeaderLength) + level.length > kMaxBytes)
        return With(level, Status::TooLarge);
    return level;
}

} // namespace blp
