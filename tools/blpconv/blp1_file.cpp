/*
 * Judges and decodes BLP1 files held in memory. InspectBlp1 and a level-0 DecodeBlp1 share
 * JudgeAndDecode, which locates the level, decodes it and turns a failure into a refusal, so
 * report and decoder give the same verdict. Other levels pass the header tests and are then found
 * through their own table entries. Both routes end in DecodeLevelBytes, which relies on its
 * callers to have checked that the bytes it is pointed at lie in the file.
 */
#include "blp1_file.h"

#include "BLP/internal/Blp1Decode.h"
#include "BLP/internal/Locate.h"

#include <limits>

namespace blpconv {
namespace {

using blp::Blp1Header;
using blp::kBlp1HeaderSize;

std::string Num(uint64_t value) {
    return std::to_string(value);
}

bool IsJpeg(const Blp1Header& header) {
    return header.compression == blp::kBlp1Jpeg;
}

// The shared JPEG header's length when the file holds it, else 0.
uint32_t JpegHeaderLength(const uint8_t* data, size_t size, const Blp1Header& header) {
    // The size is tested before the length field is read. The value comes back as stored, without
    // a comparison against the file size.
    if (!IsJpeg(header) || size < blp::kBlp1JpegHeaderAt) return 0;
    return blp::ParseBlp1JpegHeaderLength(data + blp::kBlp1JpegHeaderLengthAt);
}

// The wording follows the planes the codec decodes, not alphaBits alone. A palette file with
// alphaBits 8 and four planes gives "palette indices with a 8-bit alpha plane, RGBA"; with three
// planes the unused alphaBits value is mentioned instead.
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

// A file too short for a header yields a default one, so the later steps can run without reading
// past the data. They also receive the real size and can tell the two cases apart.
Blp1Header HeaderOf(const uint8_t* data, size_t size) {
    return size >= kBlp1HeaderSize ? blp::ParseBlp1Header(data) : Blp1Header{};
}

// Gathers the numbers a refusal may quote. The cause is left unset, because it exists only after a
// failed decode; JudgeAndDecode adds it then.
ReaderFacts FactsOf(const uint8_t* data, size_t size, const Blp1Header& header,
                    const blp::LevelLocation& level) {
    ReaderFacts facts;
    facts.version = 1;
    facts.fileSize = size;
    facts.width = header.width;
    facts.height = header.height;
    facts.compression = header.compression;
    facts.offset = level.offset;
    facts.claimed = level.length;
    facts.needed = blp::Blp1PaletteLevelBytes(header, header.width, header.height);
    facts.jpegHeaderLength = JpegHeaderLength(data, size, header);
    return facts;
}

// The codec's verdict on the file as the plug-in reads it, short of decoding level 0.
blp::LevelLocation Locate(const uint8_t* data, size_t size, const Blp1Header& header) {
    return blp::LocateBlp1Level0(header, JpegHeaderLength(data, size, header), size);
}

// Decodes level `index` (w x h) from its bytes, in a file that holds its palette block or
// shared JPEG header.
blp::Blp1Outcome DecodeLevelBytes(const uint8_t* data, size_t size, const Blp1Header& header,
                                  uint32_t index, const uint8_t* level, size_t levelSize,
                                  blp::LevelImage& out) {
    // The sides come from the index, not from the table: level 7 of a 256 x 64 image is 2 x 1,
    // since a side stops at 1.
    const uint32_t w = LevelSide(header.width, index), h = LevelSide(header.height, index);
    blp::Blp1Outcome outcome;
    if (IsJpeg(header)) {
        const uint32_t length = JpegHeaderLength(data, size, header);
        // The levels of a JPEG file share one header, and a level's own bytes hold just the rest
        // of its stream. The decoder needs the two joined.
        const std::vector<uint8_t> stream =
            blp::JoinJpegStream(data + blp::kBlp1JpegHeaderAt, length, level, levelSize);
        outcome = blp::DecodeBlp1JpegLevel(header, w, h, stream.data(), stream.size(), out.pixels);
    } else {
        outcome = blp::DecodeBlp1PaletteLevel(header, blp::ParsePalette(data + blp::kBlp1PaletteAt),
                                              w, h, level, levelSize, out.pixels);
    }
    // The sides and planes of out are set on success only, so they say nothing after a failure.
    if (outcome.status != blp::Status::Ok) return outcome;
    out.width = w;
    out.height = h;
    out.planes = blp::Blp1DecodedPlanes(header);
    return outcome;
}

// The plug-in's verdict; level 0 is decoded into `level0` to learn whether libjpeg takes it.
ReaderVerdict JudgeAndDecode(const uint8_t* data, size_t size, blp::LevelImage& level0) {
    const Blp1Header header = HeaderOf(data, size);
    const blp::LevelLocation level = Locate(data, size, header);
    // This test must come before the decode, which forms a pointer from the located offset and
    // trusts the located length.
    if (level.status != blp::Status::Ok)
        return Refusal(level.status, FactsOf(data, size, header, level));
    const blp::Blp1Outcome outcome =
        DecodeLevelBytes(data, size, header, 0, data + level.offset, level.length, level0);
    if (outcome.status != blp::Status::Ok) {
        ReaderFacts facts = FactsOf(data, size, header, level);
        facts.cause = outcome.cause;
        return Refusal(outcome.status, facts);
    }
    ReaderVerdict verdict;
    verdict.decodes = true;
    verdict.status = blp::Status::Ok;
    verdict.level0Offset = uint32_t(level.offset);
    verdict.planes = level0.planes;
    verdict.reason = ContentText(header);
    return verdict;
}

} // namespace

// Empty slots are skipped and do not end the scan, and index keeps the table position. If slots 0
// and 2 of a 64 x 32 image are in use, the result has two entries, the second with index 2 and
// sides 16 x 8.
std::vector<LevelEntry> EntriesInUse(const LevelTable& offsets, const LevelTable& sizes,
                                     uint32_t width, uint32_t height,
                                     const std::function<uint64_t(uint32_t, uint32_t)>& needed) {
    std::vector<LevelEntry> levels;
    for (uint32_t k = 0; k < offsets.size(); ++k) {
        if (offsets[k] == 0 && sizes[k] == 0) continue;
        LevelEntry level;
        level.index = k;
        level.width = LevelSide(width, k);
        level.height = LevelSide(height, k);
        level.offset = offsets[k];
        level.size = sizes[k];
        level.needed = needed(level.width, level.height);
        levels.push_back(level);
    }
    return levels;
}

bool MipEntryInFile(uint32_t level, uint32_t offset, uint32_t levelSize, uint64_t fileSize,
                    std::string& error) {
    if (offset == 0 && levelSize == 0) {
        error = "level " + Num(level) + " is not in the file's level table";
        return false;
    }
    // The sum is made in 64 bits. In 32 bits, offset 4294967000 with 1000 bytes would wrap to 704
    // and seem to fit. A level that ends exactly at the end of the file is accepted.
    if (uint64_t(offset) + levelSize > fileSize) {
        error = "level " + Num(level) + " (" + Num(levelSize) + " bytes at " + Num(offset) +
                ") runs past the end of the file";
        return false;
    }
    return true;
}

void InspectBlp1(const uint8_t* data, size_t size, BlpReport& report) {
    blp::LevelImage level0;
    // The verdict comes before the header test so that a file too short for a header gets one too.
    report.reader = JudgeAndDecode(data, size, level0);
    report.hasHeader = size >= kBlp1HeaderSize;
    if (!report.hasHeader) {
        // Four bytes are copied without a size test; the caller must have seen the "BLP1" at the
        // start.
        std::copy(data, data + 4, report.header.magic.begin());
        return;
    }
    report.version = 1;
    // The reference is to the copy inside the report, which the lambda below also uses.
    const Blp1Header& header = report.blp1 = blp::ParseBlp1Header(data);
    report.header.magic = header.magic;
    report.jpegHeaderLength = JpegHeaderLength(data, size, header);
    report.levels = EntriesInUse(
        header.mipOffsets, header.mipSizes, header.width, header.height,
        [&header](uint32_t w, uint32_t h) { return blp::Blp1PaletteLevelBytes(header, w, h); });
    // The largest size_t is passed as the byte count so that a short level 0 does not make the
    // sides themselves look undecodable.
    const bool sides = blp::CheckBlp1Level(header, header.width, header.height,
                                           std::numeric_limits<size_t>::max()) == blp::Status::Ok;
    // In a JPEG file level 0 usually follows the shared header, so its place depends on that
    // header's length; in a palette file it is a fixed offset.
    const uint64_t usual = IsJpeg(header)
                               ? uint64_t(blp::kBlp1JpegHeaderAt) + report.jpegHeaderLength
                               : blp::kBlp1PaletteLevel0Offset;
    CheckLayout(LayoutRules{kBlp1HeaderSize, usual, header.width, header.height, sides}, size,
                report);
}

bool DecodeBlp1(const uint8_t* data, size_t size, int level, blp::LevelImage& out,
                std::string& error) {
    // Level 0 takes the same path as the report, including any offset the codec picks in place of
    // the one in the table.
    if (level == 0) {
        const ReaderVerdict verdict = JudgeAndDecode(data, size, out);
        if (!verdict.decodes) error = RefusalText(verdict);
        return verdict.decodes;
    }
    // Keeps the index inside the two 16-entry tables read further down.
    if (level < 0 || size_t(level) >= blp::kBlp1MaxLevels) {
        error = "the level table has levels 0 to 15 only";
        return false;
    }
    // Mips: the same header tests, then the level's own table entries.
    const Blp1Header header = HeaderOf(data, size);
    const blp::LevelLocation level0 = Locate(data, size, header);
    // The listed statuses concern the header, palette or shared JPEG header, which every level
    // needs, so they refuse a mip too. Other failures belong to level 0's own bytes and must not
    // stop a mip that is intact.
    switch (level0.status) {
    case blp::Status::ShortHeader:
    case blp::Status::UnknownCompression:
    case blp::Status::BadDimensions:
    case blp::Status::ShortPalette:
    case blp::Status::ShortJpegHeader:
    case blp::Status::JpegHeaderPastEnd:
        error = RefusalText(Refusal(level0.status, FactsOf(data, size, header, level0)));
        return false;
    default:
        break;
    }
    const uint32_t offset = header.mipOffsets[size_t(level)];
    const uint32_t levelSize = header.mipSizes[size_t(level)];
    // DecodeLevelBytes does not compare the level with the file size, so the entry is checked
    // before data + offset is formed.
    if (!MipEntryInFile(uint32_t(level), offset, levelSize, size, error)) return false;
    const blp::Blp1Outcome outcome =
        DecodeLevelBytes(data, size, header, uint32_t(level), data + offset, levelSize, out);
    if (outcome.status != blp::Status::Ok)
        error = "level " + Num(uint64_t(level)) + " " + outcome.cause;
    return outcome.status == blp::Status::Ok;
}

} // namespace blpconv
