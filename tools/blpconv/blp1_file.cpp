#include "blp1_file.h"

#include "BLP/Blp1Decode.h"

#include <limits>

namespace blpconv {
namespace {

using blp::Blp1Header;
using blp::kBlp1HeaderSize;

constexpr uint32_t kMaxRead = uint32_t(std::numeric_limits<int32_t>::max());

std::string Num(uint64_t value) {
    return std::to_string(value);
}

uint32_t GetU32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

bool IsJpeg(const Blp1Header& header) {
    return header.compression == blp::kBlp1Jpeg;
}

// Whether `size` bytes at `position` lie in the file and within what one read and seek reach.
bool InFile(uint64_t position, uint64_t size, uint64_t fileSize) {
    return position <= kMaxRead && size <= kMaxRead && position <= fileSize &&
           size <= fileSize - position;
}

std::string Where(uint64_t size, uint64_t position, uint64_t fileSize) {
    return Num(size) + " bytes at offset " + Num(position) + "; the file holds " +
           Num(position > fileSize ? 0 : fileSize - position) + " from there";
}

std::string ContentText(const Blp1Header& header) {
    const int planes = blp::Blp1DecodedPlanes(header);
    const std::string bits = Num(header.alphaBits);
    std::string how;
    if (IsJpeg(header)) {
        how = "JPEG, four components as blue, green, red, alpha";
        if (planes == 3) how += "; alphaBits 0, so alpha is dropped";
    } else {
        how = "palette indices";
        if (planes == 4)
            how += " with a " + bits + "-bit alpha plane";
        else if (header.alphaBits != 0)
            how += "; alphaBits " + bits + " has no known alpha plane, so colours only";
    }
    return how + (planes == 4 ? ", RGBA" : ", RGB");
}

// The header tests every level shares: length, compression, sides, and the palette block or
// the shared JPEG header. Fills `jpegHeader` for JPEG content; a refusal when one fails.
bool JudgeHeader(const uint8_t* data, size_t size, const Blp1Header& header,
                 ReaderVerdict& refusal) {
    if (size < kBlp1HeaderSize) {
        refusal = Refuse(ReaderStep::Header, kReadErr, "readErr",
                         "the file has " + Num(size) + " bytes; the BLP1 header needs 156");
        return false;
    }
    const blp::Blp1Status status = blp::CheckBlp1Level(header, header.width, header.height,
                                                       std::numeric_limits<size_t>::max());
    if (status == blp::Blp1Status::UnknownCompression) {
        refusal = Refuse(ReaderStep::Content, kFormatCannotRead, "formatCannotRead",
                         "compression " + Num(header.compression) +
                             " has no decoder (0 is JPEG, 1 palette)");
        return false;
    }
    if (status == blp::Blp1Status::BadDimensions) {
        refusal = Refuse(ReaderStep::Size, kFormatCannotRead, "formatCannotRead",
                         Num(header.width) + " x " + Num(header.height) +
                             " is no decodable size (zero, negative as int32, or 2 GiB or more "
                             "as RGBA)");
        return false;
    }
    if (!IsJpeg(header)) {
        if (size >= blp::kBlp1PaletteLevel0Offset) return true;
        refusal =
            Refuse(ReaderStep::Palette, kReadErr, "readErr",
                   "the file ends inside the palette block (" + Num(size) + " of 1180 bytes)");
        return false;
    }
    if (size < blp::kBlp1JpegHeaderAt) {
        refusal = Refuse(ReaderStep::JpegHeader, kReadErr, "readErr",
                         "the file ends before the JPEG header's length (" + Num(size) +
                             " of 160 bytes)");
        return false;
    }
    const uint32_t length = GetU32(data + blp::kBlp1JpegHeaderLengthAt);
    if (InFile(blp::kBlp1JpegHeaderAt, length, size)) return true;
    refusal = Refuse(ReaderStep::JpegHeader, kEofErr, "eofErr",
                     "the JPEG header claims " + Where(length, blp::kBlp1JpegHeaderAt, size));
    return false;
}

// Decodes level `index` (w x h) from its bytes; `cause` is prefixed "level K".
bool DecodeLevelBytes(const uint8_t* data, const Blp1Header& header, uint32_t index,
                      const uint8_t* level, size_t levelSize, Image& out, std::string& cause) {
    const uint32_t w = LevelSide(header.width, index), h = LevelSide(header.height, index);
    blp::Blp1Outcome outcome;
    if (IsJpeg(header)) {
        const uint32_t length = GetU32(data + blp::kBlp1JpegHeaderLengthAt);
        const std::vector<uint8_t> stream =
            blp::JoinJpegStream(data + blp::kBlp1JpegHeaderAt, length, level, levelSize);
        outcome = blp::DecodeBlp1JpegLevel(header, w, h, stream.data(), stream.size(), out.pixels);
    } else {
        outcome = blp::DecodeBlp1PaletteLevel(header, blp::ParsePalette(data + blp::kBlp1PaletteAt),
                                              w, h, level, levelSize, out.pixels);
    }
    if (outcome.status != blp::Blp1Status::Ok) {
        cause = "level " + Num(index) + " " + outcome.cause;
        return false;
    }
    out.width = w;
    out.height = h;
    out.planes = blp::Blp1DecodedPlanes(header);
    return true;
}

// The plug-in's steps in its order; level 0 is decoded into `level0` to learn whether libjpeg
// takes it.
ReaderVerdict JudgeAndDecode(const uint8_t* data, size_t size, Image& level0) {
    // The plug-in first reads 148 bytes to look at the magic.
    if (size < blp::kHeaderSize)
        return Refuse(ReaderStep::Header, kReadErr, "readErr",
                      "the file has " + Num(size) + " bytes; the header needs 148");
    const Blp1Header header = size >= kBlp1HeaderSize ? blp::ParseBlp1Header(data) : Blp1Header{};
    ReaderVerdict verdict;
    if (!JudgeHeader(data, size, header, verdict)) return verdict;

    const uint32_t jpegLength = IsJpeg(header) ? GetU32(data + blp::kBlp1JpegHeaderLengthAt) : 0;
    const uint64_t offset = blp::Blp1Level0Offset(header, jpegLength);
    const uint32_t claimed = header.mipSizes[0];
    if (!IsJpeg(header) && blp::CheckBlp1Level(header, header.width, header.height, claimed) ==
                               blp::Blp1Status::ShortLevel)
        return Refuse(ReaderStep::Level0Length, kFormatCannotRead, "formatCannotRead",
                      "level 0 has " + Num(claimed) + " bytes; its palette content needs " +
                          Num(blp::Blp1PaletteLevelBytes(header, header.width, header.height)));
    if (!InFile(offset, claimed, size))
        return Refuse(ReaderStep::Level0Bounds, kEofErr, "eofErr",
                      "level 0 claims " + Where(claimed, offset, size));
    if (uint64_t(jpegLength) + claimed > kMaxRead)
        return Refuse(ReaderStep::Level0Bounds, kEofErr, "eofErr",
                      "the JPEG header and level 0 together are " +
                          Num(uint64_t(jpegLength) + claimed) +
                          " bytes; the reader reads at most 2147483647 at once");
    std::string cause;
    if (!DecodeLevelBytes(data, header, 0, data + offset, claimed, level0, cause))
        return Refuse(ReaderStep::Level0Decode, kFormatCannotRead, "formatCannotRead", cause);
    verdict = ReaderVerdict{};
    verdict.decodes = true;
    verdict.step = ReaderStep::Decoded;
    verdict.level0Offset = uint32_t(offset);
    verdict.planes = level0.planes;
    verdict.reason = ContentText(header);
    return verdict;
}

} // namespace

void InspectBlp1(const uint8_t* data, size_t size, BlpReport& report) {
    Image level0;
    report.reader = JudgeAndDecode(data, size, level0);
    report.hasHeader = size >= kBlp1HeaderSize;
    if (!report.hasHeader) {
        std::copy(data, data + 4, report.header.magic.begin());
        return;
    }
    report.version = 1;
    const Blp1Header& header = report.blp1 = blp::ParseBlp1Header(data);
    report.header.magic = header.magic;
    if (IsJpeg(header) && size >= blp::kBlp1JpegHeaderAt)
        report.jpegHeaderLength = GetU32(data + blp::kBlp1JpegHeaderLengthAt);
    for (uint32_t k = 0; k < blp::kBlp1MaxLevels; ++k) {
        if (header.mipOffsets[k] == 0 && header.mipSizes[k] == 0) continue;
        LevelEntry level;
        level.index = k;
        level.width = LevelSide(header.width, k);
        level.height = LevelSide(header.height, k);
        level.offset = header.mipOffsets[k];
        level.size = header.mipSizes[k];
        level.needed = blp::Blp1PaletteLevelBytes(header, level.width, level.height);
        report.levels.push_back(level);
    }
    const bool sides =
        blp::CheckBlp1Level(header, header.width, header.height,
                            std::numeric_limits<size_t>::max()) == blp::Blp1Status::Ok;
    const uint64_t usual = IsJpeg(header)
                               ? uint64_t(blp::kBlp1JpegHeaderAt) + report.jpegHeaderLength
                               : blp::kBlp1PaletteLevel0Offset;
    CheckLayout(LayoutRules{kBlp1HeaderSize, usual, header.width, header.height, sides}, size,
                report);
}

bool DecodeBlp1(const uint8_t* data, size_t size, int level, Image& out, std::string& error) {
    if (level == 0) {
        const ReaderVerdict verdict = JudgeAndDecode(data, size, out);
        if (!verdict.decodes) error = RefusalText(verdict);
        return verdict.decodes;
    }
    if (level < 0 || size_t(level) >= blp::kBlp1MaxLevels) {
        error = "the level table has levels 0 to 15 only";
        return false;
    }
    // Mips: the same header tests, then the level's own table entries.
    const Blp1Header header = size >= kBlp1HeaderSize ? blp::ParseBlp1Header(data) : Blp1Header{};
    ReaderVerdict refusal;
    if (!JudgeHeader(data, size, header, refusal)) {
        error = RefusalText(refusal);
        return false;
    }
    const uint32_t offset = header.mipOffsets[size_t(level)];
    const uint32_t levelSize = header.mipSizes[size_t(level)];
    if (offset == 0 && levelSize == 0) {
        error = "level " + Num(uint64_t(level)) + " is not in the file's level table";
        return false;
    }
    if (uint64_t(offset) + levelSize > size) {
        error = "level " + Num(uint64_t(level)) + " (" + Num(levelSize) + " bytes at " +
                Num(offset) + ") runs past the end of the file";
        return false;
    }
    return DecodeLevelBytes(data, header, uint32_t(level), data + offset, levelSize, out, error);
}

} // namespace blpconv
