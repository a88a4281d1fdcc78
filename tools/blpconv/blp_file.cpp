#include "blp_file.h"

#include "blp1_file.h"

#include "BLP/internal/Decode.h"
#include "BLP/internal/Locate.h"
#include "BLP/internal/MipChain.h"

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
        const blp::DxtFormat format = blp::DxtFormatFor(header.alphaDepth, header.alphaType);
        if (format == blp::DxtFormat::None)
            return "nothing: DXT with alphaDepth " + depth +
                   " has no block format, "
                   "so the image stays blank";
        how = format == blp::DxtFormat::Dxt1   ? "DXT1"
              : format == blp::DxtFormat::Dxt3 ? "DXT3"
                                               : "DXT5";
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
           blp::Status::BadDimensions;
}

uint64_t NeededBy(const BLPHeader& header, uint32_t w, uint32_t h) {
    return blp::LevelLength(header.encoding, header.alphaDepth, header.alphaType, w, h);
}

ReaderFacts FactsOf(const uint8_t* data, size_t size, const BLPHeader& header,
                    const blp::LevelLocation& level) {
    ReaderFacts facts;
    facts.fileSize = size;
    facts.magic = MagicText(header);
    facts.blp0 = size >= 4 && blp::IsBlp0Magic(data);
    facts.width = header.width;
    facts.height = header.height;
    facts.offset = level.offset;
    facts.claimed = level.length;
    facts.needed = NeededBy(header, header.width, header.height);
    return facts;
}

// The header when the file holds one (else `header` stays as it is), and the codec's verdict
// on the file as the plug-in reads it.
ReaderVerdict ParseAndJudge(const uint8_t* data, size_t size, BLPHeader& header) {
    if (size >= kHeaderSize) header = blp::ParseHeader(data);
    const blp::LevelLocation level = blp::LocateLevel0(header, size);
    // A file shorter than the header is told before its magic, which may not even be whole.
    blp::Status status = level.status;
    if (status != blp::Status::ShortHeader && blp::CheckMagic(data) != blp::Status::Ok)
        status = blp::Status::BadMagic;
    if (status != blp::Status::Ok) return Refusal(status, FactsOf(data, size, header, level));
    ReaderVerdict verdict;
    verdict.decodes = true;
    verdict.status = blp::Status::Ok;
    verdict.level0Offset = uint32_t(level.offset);
    verdict.planes = blp::DecodedPlanes(header);
    verdict.reason = DecodeDescription(header);
    return verdict;
}

} // namespace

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
    const size_t chain = blp::MipLevelCount(rules.width, rules.height);
    if (levels.size() > chain)
        problems.push_back("the table has " + Num(levels.size()) + " levels; the chain of " +
                           Num(rules.width) + " x " + Num(rules.height) + " has only " +
                           Num(chain));
    else if (levels.size() < chain)
        notes.push_back("the table has " + Num(levels.size()) + " of the " + Num(chain) +
                        " levels down to 1 x 1");
}

namespace {

bool DecodeInto(const BLPHeader& header, const uint8_t* data, uint32_t index, uint32_t offset,
                uint32_t levelSize, blp::LevelImage& out, std::string& error) {
    // Every file that gets this far holds the palette block.
    const blp::Palette palette = blp::ParsePalette(data + kHeaderSize);
    const uint32_t w = LevelSide(header.width, index);
    const uint32_t h = LevelSide(header.height, index);
    const blp::Status status =
        blp::DecodeLevel(header, palette, w, h, data + offset, levelSize, out.pixels);
    if (status == blp::Status::LevelTooShort) {
        error = "level " + Num(index) + " has " + Num(levelSize) + " bytes; its encoding needs " +
                Num(NeededBy(header, w, h));
        return false;
    }
    if (status != blp::Status::Ok) {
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
    report.levels =
        EntriesInUse(header.mipOffsets, header.mipSizes, header.width, header.height,
                     [&header](uint32_t w, uint32_t h) { return NeededBy(header, w, h); });
    CheckLayout(LayoutRules{kHeaderSize, kLevel0Offset, header.width, header.height,
                            DimensionsDecodable(header)},
                size, report);
    return report;
}

bool DecodeBlp(const uint8_t* data, size_t size, int level, blp::LevelImage& out,
               std::string& error) {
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
    switch (reader.status) {
    case blp::Status::ShortHeader:
    case blp::Status::BadMagic:
    case blp::Status::ShortPalette:
        error = RefusalText(reader);
        return false;
    default:
        break;
    }
    if (!DimensionsDecodable(header)) {
        error = RefusalText(
            Refusal(blp::Status::BadDimensions, FactsOf(data, size, header, blp::LevelLocation{})));
        return false;
    }
    const uint32_t offset = header.mipOffsets[size_t(level)];
    const uint32_t levelSize = header.mipSizes[size_t(level)];
    if (!MipEntryInFile(uint32_t(level), offset, levelSize, size, error)) return false;
    return DecodeInto(header, data, uint32_t(level), offset, levelSize, out, error);
}

} // namespace blpconv
