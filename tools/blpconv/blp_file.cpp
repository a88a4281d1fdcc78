#include "blp_file.h"

#include "blp1_file.h"

#include "BLP/Decode.h"
#include "BLP/MipChain.h"

#include <squish.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace blpconv {
namespace {

using blp::BLPHeader;
using blp::kHeaderSize;
using blp::kLevel0Offset;
using blp::kMaxLevels;

std::string Num(uint64_t value) {
    return std::to_string(value);
}

std::string DecodeDescription(const BLPHeader& header) {
    const int planes = blp::DecodedPlanes(header);
    const std::string depth = Num(header.alphaDepth);
    std::string how;
    switch (header.encoding) {
    case 1:
        how = "palette indices";
        if (header.alphaDepth == 1 || header.alphaDepth == 4 || header.alphaDepth == 8)
            how += " with a " + depth + "-bit alpha plane";
        else if (planes == 4)
            how += "; alphaDepth " + depth + " stores no alpha plane, so alpha is 0";
        break;
    case 2: {
        const int flags = blp::DxtFlagsFor(header.alphaDepth, header.alphaType);
        if (flags == 0)
            return "nothing: DXT with alphaDepth " + depth +
                   " has no block format, "
                   "so the image stays blank";
        how = flags == squish::kDxt1 ? "DXT1" : flags == squish::kDxt3 ? "DXT3" : "DXT5";
        if (header.alphaDepth == 0) how += ", decoded alpha dropped";
        break;
    }
    case 3:
        how = "BGRA";
        break;
    default:
        return "nothing: encoding " + Num(header.encoding) +
               " has no decoder, so the image "
               "stays blank";
    }
    return how + (planes == 4 ? ", RGBA" : ", RGB");
}

bool DimensionsDecodable(const BLPHeader& header) {
    return blp::CheckLevel0(header, std::numeric_limits<size_t>::max()) !=
           blp::DecodeStatus::BadDimensions;
}

ReaderVerdict RefuseSize(const BLPHeader& header) {
    return Refuse(ReaderStep::Size, kFormatCannotRead, "formatCannotRead",
                  Num(header.width) + " x " + Num(header.height) +
                      " is no decodable size (zero, negative as int32, or 2 GiB or more as RGBA)");
}

// The reader's steps in its order: header, magic, palette, the seek to level 0 (at
// mipOffsets[0] when it is at least 148, else 1172), size test, level-0 length, level-0 bounds.
ReaderVerdict JudgeAsReader(const uint8_t* data, size_t size, const BLPHeader& header) {
    if (size < kHeaderSize)
        return Refuse(ReaderStep::Header, kReadErr, "readErr",
                      "the file has " + Num(size) + " bytes; the header needs 148");
    if (blp::IsBlp0Magic(data))
        return Refuse(ReaderStep::Magic, kFormatCannotRead, "formatCannotRead",
                      "BLP0 keeps its mip levels in separate files; only BLP1 and BLP2 are read");
    if (blp::GetBLPVersion(data) != 2)
        return Refuse(ReaderStep::Magic, kFormatCannotRead, "formatCannotRead",
                      "the magic is \"" + MagicText(header) + "\", not \"BLP2\"");
    if (size < kLevel0Offset)
        return Refuse(ReaderStep::Palette, kReadErr, "readErr",
                      "the file ends inside the palette block (" + Num(size) + " of 1172 bytes)");
    const uint32_t offset =
        header.mipOffsets[0] >= kHeaderSize ? header.mipOffsets[0] : kLevel0Offset;
    // The reader seeks to any other place with a 32-bit offset, which cannot go past 2 GiB.
    if (offset != kLevel0Offset && offset > uint32_t(std::numeric_limits<int32_t>::max()))
        return Refuse(ReaderStep::Seek, kWritErr, "writErr",
                      "level 0 is at offset " + Num(offset) + ", beyond what a seek can reach");
    // The size test and the length test are the reader's own, in its order.
    const uint32_t claimed = header.mipSizes[0];
    switch (blp::CheckLevel0(header, claimed)) {
    case blp::DecodeStatus::BadDimensions:
        return RefuseSize(header);
    case blp::DecodeStatus::ShortLevel:
        return Refuse(ReaderStep::Level0Length, kFormatCannotRead, "formatCannotRead",
                      "level 0 has " + Num(claimed) + " bytes; its encoding needs " +
                          Num(blp::Level0BytesNeeded(header)));
    case blp::DecodeStatus::Ok:
        break;
    }
    if (offset > size || claimed > size - offset)
        return Refuse(ReaderStep::Level0Bounds, kEofErr, "eofErr",
                      "level 0 claims " + Num(claimed) + " bytes at offset " + Num(offset) +
                          "; the file holds " + Num(offset > size ? 0 : size - offset) +
                          " from there");
    if (claimed > uint32_t(std::numeric_limits<int32_t>::max()))
        return Refuse(ReaderStep::Level0Bounds, kEofErr, "eofErr",
                      "level 0 claims " + Num(claimed) +
                          " bytes; the reader reads at most 2147483647 at once");
    ReaderVerdict verdict;
    verdict.decodes = true;
    verdict.step = ReaderStep::Decoded;
    verdict.level0Offset = offset;
    verdict.planes = blp::DecodedPlanes(header);
    verdict.reason = DecodeDescription(header);
    return verdict;
}

// The header when the file holds one (else `header` stays as it is), and the reader's verdict.
ReaderVerdict ParseAndJudge(const uint8_t* data, size_t size, BLPHeader& header) {
    if (size >= kHeaderSize) header = blp::ParseHeader(data);
    return JudgeAsReader(data, size, header);
}

} // namespace

ReaderVerdict Refuse(ReaderStep step, int code, const char* name, std::string reason) {
    ReaderVerdict verdict;
    verdict.step = step;
    verdict.code = code;
    verdict.codeName = name;
    verdict.reason = std::move(reason);
    return verdict;
}

uint32_t LevelSide(uint32_t side, uint32_t k) {
    return std::max<uint32_t>(1, side >> k);
}

void CheckLayout(const LayoutRules& rules, uint64_t fileSize, BlpReport& report) {
    auto& problems = report.problems;
    auto& notes = report.notes;
    const auto& levels = report.levels;
    const std::string usual = Num(rules.level0Offset);
    uint64_t lastEnd = rules.level0Offset;
    uint64_t furthestEnd = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelEntry& level = levels[i];
        const std::string name = "level " + Num(level.index);
        const uint64_t end = uint64_t(level.offset) + level.size;
        if (level.index != i)
            problems.push_back(name + " is in use but level " + Num(i) + " is not");
        // A level past the end is the problem to report; its size and gaps mean nothing then.
        const bool inFile = end <= fileSize;
        if (!inFile)
            problems.push_back(name + " (" + Num(level.size) + " bytes at " + Num(level.offset) +
                               ") runs past the end of the file");
        if (level.needed != 0 && level.size < level.needed)
            problems.push_back(name + " has " + Num(level.size) + " bytes; its encoding needs " +
                               Num(level.needed));
        if (inFile && level.needed != 0 && level.size > level.needed)
            notes.push_back(name + " has " + Num(level.size - level.needed) +
                            " bytes more than its encoding needs");
        if (i == 0 && level.offset < rules.headerSize)
            problems.push_back("level 0 offset " + Num(level.offset) +
                               " lies inside the header; the reader takes level 0 from " + usual);
        else if (inFile && i == 0 && level.offset != rules.level0Offset)
            notes.push_back("level 0 starts at " + Num(level.offset) + ", not " + usual);
        if (i > 0 && level.offset < lastEnd)
            problems.push_back(name + " starts at " + Num(level.offset) + ", inside level " +
                               Num(levels[i - 1].index) + " (which ends at " + Num(lastEnd) + ")");
        if (inFile && i > 0 && level.offset > lastEnd)
            notes.push_back(Num(level.offset - lastEnd) + " unused bytes before " + name);
        lastEnd = end;
        furthestEnd = std::max(furthestEnd, end);
    }
    if (levels.empty()) {
        problems.push_back("the level table is empty");
        return;
    }
    if (fileSize > furthestEnd)
        notes.push_back(Num(fileSize - furthestEnd) + " bytes after the last level");
    if (!rules.sidesDecodable) return;
    const size_t chain = blp::MipLevelCount(int32_t(rules.width), int32_t(rules.height));
    if (levels.size() > chain)
        problems.push_back("the table has " + Num(levels.size()) + " levels; the chain of " +
                           Num(rules.width) + " x " + Num(rules.height) + " has only " +
                           Num(chain));
    else if (levels.size() < chain)
        notes.push_back("the table has " + Num(levels.size()) + " of the " + Num(chain) +
                        " levels down to 1 x 1");
}

std::string RefusalText(const ReaderVerdict& verdict) {
    return "the reader refuses it: " + verdict.reason + " (" + verdict.codeName + ", " +
           std::to_string(verdict.code) + ")";
}

namespace {

bool DecodeInto(const BLPHeader& header, const uint8_t* data, uint32_t index, uint32_t offset,
                uint32_t levelSize, Image& out, std::string& error) {
    // Every file that gets this far holds the palette block.
    const blp::Palette palette = blp::ParsePalette(data + kHeaderSize);
    const uint32_t w = LevelSide(header.width, index);
    const uint32_t h = LevelSide(header.height, index);
    const blp::DecodeStatus status =
        blp::DecodeLevel(header, palette, w, h, data + offset, levelSize, out.pixels);
    if (status == blp::DecodeStatus::ShortLevel) {
        error = "level " + Num(index) + " has " + Num(levelSize) + " bytes; its encoding needs " +
                Num(blp::LevelBytesNeeded(header, w, h));
        return false;
    }
    if (status != blp::DecodeStatus::Ok) {
        error = "level " + Num(index) + " has no decodable size";
        return false;
    }
    out.width = w;
    out.height = h;
    out.planes = blp::DecodedPlanes(header);
    return true;
}

} // namespace

std::string MagicText(const BLPHeader& header) {
    std::string text;
    for (const uint8_t c : header.magic) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            text += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

bool HasBlp2Header(const BlpReport& report) {
    return report.hasHeader && blp::GetBLPVersion(report.header.magic.data()) == 2;
}

BlpReport InspectBlp(const uint8_t* data, size_t size) {
    BlpReport report;
    report.fileSize = size;
    if (size >= 4 && blp::IsBlp1Magic(data)) {
        InspectBlp1(data, size, report);
        return report;
    }
    report.hasHeader = size >= kHeaderSize;
    report.reader = ParseAndJudge(data, size, report.header);
    if (!HasBlp2Header(report)) return report;
    report.version = 2;

    const BLPHeader& header = report.header;
    for (uint32_t k = 0; k < kMaxLevels; ++k) {
        if (header.mipOffsets[k] == 0 && header.mipSizes[k] == 0) continue;
        LevelEntry level;
        level.index = k;
        level.width = LevelSide(header.width, k);
        level.height = LevelSide(header.height, k);
        level.offset = header.mipOffsets[k];
        level.size = header.mipSizes[k];
        level.needed = blp::LevelLength(header.encoding, header.alphaDepth, header.alphaType,
                                        level.width, level.height);
        report.levels.push_back(level);
    }
    CheckLayout(LayoutRules{kHeaderSize, kLevel0Offset, header.width, header.height,
                            DimensionsDecodable(header)},
                size, report);
    return report;
}

bool DecodeBlp(const uint8_t* data, size_t size, int level, Image& out, std::string& error) {
    if (size >= 4 && blp::IsBlp1Magic(data)) return DecodeBlp1(data, size, level, out, error);
    BLPHeader header{};
    const ReaderVerdict reader = ParseAndJudge(data, size, header);
    if (level == 0) {
        if (!reader.decodes) {
            error = RefusalText(reader);
            return false;
        }
        return DecodeInto(header, data, 0, reader.level0Offset, header.mipSizes[0], out, error);
    }
    if (level < 0 || size_t(level) >= kMaxLevels) {
        error = "the level table has levels 0 to 15 only";
        return false;
    }
    // Mips: the same header, magic, palette and size tests, then the level's own table
    // entries; where level 0 lies and how long it is do not matter.
    if (reader.step <= ReaderStep::Palette) {
        error = RefusalText(reader);
        return false;
    }
    if (!DimensionsDecodable(header)) {
        error = RefusalText(RefuseSize(header));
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
    return DecodeInto(header, data, uint32_t(level), offset, levelSize, out, error);
}

} // namespace blpconv
