#include "BLP/Reader.h"

#include "internal/Layout.h"

#include "internal/Blp1Decode.h"
#include "internal/Decode.h"
#include "internal/Locate.h"
#include "internal/MipChain.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace blp {
namespace {

constexpr size_t kMagicSize = 4;
constexpr size_t kNoLengthRule = std::numeric_limits<size_t>::max();

// A verdict that holds for every level.
void Refuse(FileInfo& info, Status status) {
    info.status = status;
    info.fileStatus = status;
}

// Reads what the file must hold at this point. A read that fails short of the file's end says
// the file ends inside what it was reading (`shortStatus`); any other failure is the source's.
bool ReadPart(ByteSource& source, FileInfo& info, uint64_t offset, size_t count, uint8_t* to,
              Status shortStatus) {
    if (source.Read(offset, count, to)) return true;
    const bool endsInside = info.lengthKnown && info.fileLength < offset + count;
    Refuse(info, endsInside ? shortStatus : Status::ReadFailed);
    return false;
}

// What a version's header alone tells: sides, planes, the chain, the level table's entries in
// use with the bytes their content needs, and where level 0 lies (told even when the file is
// refused before that is judged).
template <typename Header, typename Needed>
void DescribeFromHeader(FileInfo& info, const Header& header, int planes, LevelLocation level0,
                        uint64_t defaultLevel0Offset, Needed needed) {
    info.hasHeader = true;
    info.width = header.width;
    info.height = header.height;
    info.planes = planes;
    info.chainLength = MipLevelCount(header.width, header.height);
    info.level0 = level0;
    info.defaultLevel0Offset = defaultLevel0Offset;
    for (uint32_t k = 0; k < kMaxLevels; ++k) {
        if (header.mipOffsets[k] == 0 && header.mipSizes[k] == 0) continue;
        LevelEntry level;
        level.index = k;
        level.width = MipSide(header.width, k);
        level.height = MipSide(header.height, k);
        level.offset = header.mipOffsets[k];
        level.length = header.mipSizes[k];
        level.needed = needed(level.width, level.height);
        info.levels.push_back(level);
    }
}

// Whether the reader takes each mip from its table entries; level 0 has the file's verdict.
void JudgeLevels(FileInfo& info) {
    for (LevelEntry& level : info.levels) {
        if (level.index == 0) {
            level.status = info.status;
        } else if (info.fileStatus != Status::Ok) {
            level.status = info.fileStatus;
        } else if (uint64_t(level.offset) + level.length > info.fileLength) {
            level.status = Status::LevelPastEnd;
        } else if (level.length < level.needed) {
            level.status = Status::LevelTooShort;
        }
    }
}

// Level 0's location, and what every level needs (`fileStatus`): once that fails, level 0's
// own verdict is the same.
void Locate(FileInfo& info, LevelLocation level0, Status fileStatus) {
    info.level0 = level0;
    info.fileStatus = fileStatus;
    info.status =
        fileStatus != Status::Ok && level0.status == Status::Ok ? fileStatus : level0.status;
}

// After the header: the palette block, read whatever the encoding and wherever level 0 lies,
// then level 0's location judged by the file's length.
void JudgeBlp2(ByteSource& source, FileInfo& info) {
    uint8_t palette[kPaletteSize];
    if (!ReadPart(source, info, kHeaderSize, kPaletteSize, palette, Status::ShortPalette)) return;
    info.palette = ParsePalette(palette);
    if (!info.lengthKnown) return Refuse(info, Status::UnknownLength);
    // Every level is a size of these sides; level 0's location is judged in the reader's order.
    const BLPHeader& header = info.header;
    Locate(info, LocateLevel0(header, info.fileLength),
           CheckLevel0(header, kNoLengthRule) == Status::BadDimensions ? Status::BadDimensions
                                                                       : Status::Ok);
}

FileInfo ReadBlp2Info(ByteSource& source, FileInfo info, uint8_t (&bytes)[kBlp1HeaderSize]) {
    if (!ReadPart(source, info, kMagicSize, kHeaderSize - kMagicSize, bytes + kMagicSize,
                  Status::ShortHeader))
        return info;
    info.header = ParseHeader(bytes);
    const BLPHeader& header = info.header;
    DescribeFromHeader(info, header, DecodedPlanes(header), LocateLevel0(header, info.fileLength),
                       kLevel0Offset, [&header](uint32_t w, uint32_t h) {
                           return LevelLength(header.encoding, header.alphaDepth, header.alphaType,
                                              w, h);
                       });
    JudgeBlp2(source, info);
    JudgeLevels(info);
    return info;
}

// After the header: compression and sides before anything past the header is read, then the
// palette block or the shared JPEG header's length, then level 0's location.
void JudgeBlp1(ByteSource& source, FileInfo& info) {
    const Blp1Header& header = info.blp1;
    const Status content = CheckBlp1Level(header, header.width, header.height, kNoLengthRule);
    if (content != Status::Ok) return Refuse(info, content);
    if (header.compression == kBlp1Palette) {
        uint8_t palette[kPaletteSize];
        if (!ReadPart(source, info, kBlp1PaletteAt, kPaletteSize, palette, Status::ShortPalette))
            return;
        info.palette = ParsePalette(palette);
    } else {
        uint8_t length[4];
        if (!ReadPart(source, info, kBlp1JpegHeaderLengthAt, sizeof length, length,
                      Status::ShortJpegHeader))
            return;
        info.jpegHeaderLength = ParseBlp1JpegHeaderLength(length);
        info.defaultLevel0Offset = Blp1DefaultLevel0Offset(header, *info.jpegHeaderLength);
    }
    if (!info.lengthKnown) return Refuse(info, Status::UnknownLength);
    // Every level's stream starts with the shared JPEG header.
    const LevelLocation level0 =
        LocateBlp1Level0(header, info.jpegHeaderLength.value_or(0), info.fileLength);
    Locate(info, level0, level0.status == Status::JpegHeaderPastEnd ? level0.status : Status::Ok);
}

FileInfo ReadBlp1Info(ByteSource& source, FileInfo info, uint8_t (&bytes)[kBlp1HeaderSize]) {
    if (!ReadPart(source, info, kMagicSize, kBlp1HeaderSize - kMagicSize, bytes + kMagicSize,
                  Status::ShortHeader))
        return info;
    info.blp1 = ParseBlp1Header(bytes);
    const Blp1Header& header = info.blp1;
    info.judgedWhenDecoded = header.compression == kBlp1Jpeg;
    DescribeFromHeader(
        info, header, Blp1DecodedPlanes(header), LocateBlp1Level0(header, 0, info.fileLength),
        Blp1DefaultLevel0Offset(header, 0),
        [&header](uint32_t w, uint32_t h) { return Blp1PaletteLevelBytes(header, w, h); });
    JudgeBlp1(source, info);
    JudgeLevels(info);
    return info;
}

// Raw BGRA with an alpha plane decodes to exactly its level's bytes in another order.
bool DecodesInPlace(const BLPHeader& header, uint32_t w, uint32_t h, uint32_t length) {
    return header.encoding == kBlp2Bgra && DecodedPlanes(header) == 4 &&
           LevelLength(header.encoding, header.alphaDepth, header.alphaType, w, h) == length;
}

LevelOutcome DecodeBlp2Level(ByteSource& source, const FileInfo& info, const LevelLocation& at,
                             uint32_t w, uint32_t h, std::vector<uint8_t>& out) {
    const BLPHeader& header = info.header;
    const Status check = CheckLevel(header, w, h, at.length);
    if (check != Status::Ok) return {check, {}};
    // Read straight into the image and decoded there: no second buffer of the image's size,
    // whose fresh pages the system would clear first, and one pass fewer.
    if (DecodesInPlace(header, w, h, at.length)) {
        out.resize(at.length);
        if (!source.Read(at.offset, at.length, out.data())) {
            out.clear();
            return {Status::ReadFailed, {}};
        }
        return {DecodeLevel(header, info.palette, w, h, out.data(), at.length, out), {}};
    }
    const uint8_t* bytes = source.Fetch(at.offset, at.length);
    if (!bytes) return {Status::ReadFailed, {}};
    return {DecodeLevel(header, info.palette, w, h, bytes, at.length, out), {}};
}

// The shared JPEG header and the level's bytes are read into one buffer: the stream libjpeg
// decodes.
LevelOutcome DecodeJpegLevel(ByteSource& source, const FileInfo& info, const LevelLocation& at,
                             uint32_t w, uint32_t h, std::vector<uint8_t>& out) {
    const uint32_t headerLength = info.jpegHeaderLength.value_or(0);
    const std::unique_ptr<uint8_t[]> stream(new uint8_t[size_t(headerLength) + at.length]);
    if (!source.Read(kBlp1JpegHeaderAt, headerLength, stream.get()) ||
        !source.Read(at.offset, at.length, stream.get() + headerLength))
        return {Status::ReadFailed, {}};
    return DecodeBlp1JpegLevel(info.blp1, w, h, stream.get(), size_t(headerLength) + at.length,
                               out);
}

LevelOutcome DecodeBlp1PaletteLevelAt(ByteSource& source, const FileInfo& info,
                                      const LevelLocation& at, uint32_t w, uint32_t h,
                                      std::vector<uint8_t>& out) {
    const Status check = CheckBlp1Level(info.blp1, w, h, at.length);
    if (check != Status::Ok) return {check, {}};
    const uint8_t* bytes = source.Fetch(at.offset, at.length);
    if (!bytes) return {Status::ReadFailed, {}};
    return {DecodeBlp1PaletteLevel(info.blp1, info.palette, w, h, bytes, at.length, out), {}};
}

} // namespace

const uint8_t* ByteSource::Fetch(uint64_t offset, size_t count) {
    // Grown only: what a smaller level leaves behind is overwritten by the read.
    std::vector<uint8_t>& bytes = *fetched_;
    if (bytes.size() < count) bytes.resize(count);
    return Read(offset, count, bytes.data()) ? bytes.data() : nullptr;
}

const uint8_t* MemorySource::Fetch(uint64_t offset, size_t count) {
    if (offset > size_ || count > size_ - offset) return nullptr;
    return data_ + offset;
}

bool MemorySource::Read(uint64_t offset, size_t count, uint8_t* to) {
    if (offset > size_ || count > size_ - offset) return false;
    if (count != 0) std::memcpy(to, data_ + offset, count);
    return true;
}

bool MemorySource::Length(uint64_t& length) {
    length = size_;
    return true;
}

Status IdentifyFile(ByteSource& source) {
    uint8_t header[kHeaderSize];
    if (!source.Read(0, kHeaderSize, header)) return Status::ShortHeader;
    return CheckMagic(header);
}

FileInfo ReadFileInfo(ByteSource& source) {
    FileInfo info;
    info.lengthKnown = source.Length(info.fileLength);
    // Room for either version's header; the magic says which one follows.
    uint8_t bytes[kBlp1HeaderSize] = {};
    if (!ReadPart(source, info, 0, kMagicSize, bytes, Status::ShortHeader)) return info;
    info.hasMagic = true;
    std::copy(bytes, bytes + kMagicSize, info.magic.begin());
    if (CheckMagic(bytes) != Status::Ok) {
        info.hasHeader = info.lengthKnown && info.fileLength >= kHeaderSize;
        Refuse(info, Status::BadMagic);
        return info;
    }
    info.version = IsBlp1Magic(bytes) ? Version::Blp1 : Version::Blp2;
    if (info.version == Version::Blp1) return ReadBlp1Info(source, std::move(info), bytes);
    return ReadBlp2Info(source, std::move(info), bytes);
}

FileInfo OpenFile(ByteSource& source) {
    const Status identified = IdentifyFile(source);
    FileInfo info = ReadFileInfo(source);
    if (identified != Status::Ok) Refuse(info, identified);
    return info;
}

LevelOutcome DecodeLevel(ByteSource& source, const FileInfo& info, uint32_t level,
                         LevelImage& out) {
    LevelLocation at = info.level0;
    if (level == 0 && info.status != Status::Ok) return {info.status, {}};
    if (level != 0) {
        if (info.fileStatus != Status::Ok) return {info.fileStatus, {}};
        const auto entry = std::find_if(info.levels.begin(), info.levels.end(),
                                        [level](const LevelEntry& e) { return e.index == level; });
        if (entry == info.levels.end()) return {Status::NotInTable, {}};
        // Its own length rule is the decoder's to tell.
        if (entry->status == Status::LevelPastEnd) return {entry->status, {}};
        at = {Status::Ok, entry->offset, entry->length};
    }
    const uint32_t w = MipSide(info.width, level);
    const uint32_t h = MipSide(info.height, level);
    LevelOutcome outcome;
    if (info.version == Version::Blp2)
        outcome = DecodeBlp2Level(source, info, at, w, h, out.pixels);
    else if (info.blp1.compression == kBlp1Palette)
        outcome = DecodeBlp1PaletteLevelAt(source, info, at, w, h, out.pixels);
    else
        outcome = DecodeJpegLevel(source, info, at, w, h, out.pixels);
    if (outcome.status != Status::Ok) return outcome;
    out.width = w;
    out.height = h;
    out.planes = info.planes;
    return outcome;
}

} // namespace blp
