/*
 * Builds BLP2 files in memory, together with the verdict expected for each, and holds the check
 * that both BLP versions share. ReaderCases mostly copies one good 8 x 4 file, spoils a copy, and
 * lets BuildBlp turn it into bytes. ExpectVerdicts passes the bytes of each ReaderCase to
 * InspectBlp and compares status, code and reason, so a new case needs only a new table row.
 * BgraFile also serves the layout and level tests, which depend on its fill values.
 */
#pragma once
// BLP files built for the reader's verdicts: one per way a file can fail, and some that pass.
#include "BlpBuilder.h"
#include "blp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace blpconvtest {

using blptest::BlpFile;
using blptest::BuildBlp;
using blptest::MakeHeader;

// An uncompressed file with alpha of the given levels, each filled with its index + 1.
inline BlpFile BgraFile(uint32_t width, uint32_t height, size_t levelCount) {
    BlpFile file;
    file.header = MakeHeader(3, 8, 8, width, height);
    for (size_t k = 0; k < levelCount; ++k) {
        const size_t n = size_t(std::max(1u, width >> k)) * std::max(1u, height >> k);
        // Makes 4n bytes of one value, so a decoded pixel tells its level: level 1 of 8 x 4 is 32
        // bytes of 2.
        file.levels.emplace_back(4 * n, uint8_t(k + 1));
    }
    return file;
}

// One row of a verdict table. The code is 0 where the status is Ok and negative in the refusals.
// The reason only has to occur somewhere in the reported text.
struct ReaderCase {
    const char* name;
    std::vector<uint8_t> bytes;
    blp::Status status; // the reader's verdict (Ok: it decodes)
    int code;
    const char* reason; // part of the reason or decode description
};

inline std::vector<ReaderCase> ReaderCases() {
    using blp::Status;
    // In the built file level 0 starts at 1172, after 148 header bytes and a 1024-byte palette
    // block, and takes 8 * 4 * 4 = 128 bytes. The numbers below are counted from that.
    BlpFile sound = BgraFile(8, 4, 4);
    BlpFile badMagic = sound;
    badMagic.header.magic = {'B', 'L', 'P', '3'};
    BlpFile blp0 = sound;
    blp0.header.magic = {'B', 'L', 'P', '0'};
    BlpFile inPalette = sound;
    inPalette.truncateTo = 700;
    BlpFile zeroWidth = sound;
    zeroWidth.header.width = 0;
    BlpFile negativeHeight = sound;
    // This would be negative as a signed 32-bit number, but the reason prints it unsigned, as
    // 2147483648.
    negativeHeight.header.height = 0x80000000u;
    BlpFile huge = sound;
    // The stored levels stay those of 8 x 4. The expected status is still BadDimensions, so the
    // size must be refused before level 0 is measured.
    huge.header.width = 1u << 15;
    huge.header.height = 1u << 14; // 2 GiB as RGBA
    BlpFile cutLevel = sound;
    // Leaves 100 of the 128 bytes of level 0.
    cutLevel.truncateTo = 1172 + 100;
    BlpFile shortLevel = sound;
    shortLevel.levels[0].resize(127);
    BlpFile noPaletteBlock;
    // Level 0 directly follows the header, with no palette block between. The file is 148 + 4096 =
    // 4244 bytes, beyond the 1172 the palette check asks for, so it passes. The 4 x 4 copy below
    // has only 148 + 16 = 164 bytes and is refused as a short palette.
    noPaletteBlock.header = MakeHeader(2, 8, 7, 64, 64);
    noPaletteBlock.levels = {std::vector<uint8_t>(4096, 0x11)};
    noPaletteBlock.level0Offset = 148;
    BlpFile smallNoPalette = noPaletteBlock;
    smallNoPalette.header.width = smallNoPalette.header.height = 4;
    smallNoPalette.levels = {std::vector<uint8_t>(16, 0x11)};
    BlpFile offsetInHeader = sound;
    // keepTables makes the builder write the table as set here, so the size must be given too. An
    // offset of 20 lies inside the header, and the file is still expected to decode.
    offsetInHeader.keepTables = true;
    offsetInHeader.header.mipOffsets[0] = 20;
    offsetInHeader.header.mipSizes[0] = 128;
    BlpFile unknownEncoding = sound;
    // The verdict stays Ok here; only the description says that there is no decoder.
    unknownEncoding.header.encoding = 4;
    BlpFile beyondSeek = sound;
    beyondSeek.keepTables = true;
    // Above 0x7FFFFFFF, the largest offset a signed 32-bit seek can express.
    beyondSeek.header.mipOffsets[0] = 0x90000000u;
    BlpFile shortAndPastEnd = sound;
    shortAndPastEnd.keepTables = true;
    // Two things are wrong at once, an offset of 1 MiB and a size of 0, which pins down which one
    // is reported.
    shortAndPastEnd.header.mipOffsets[0] = 1u << 20;
    shortAndPastEnd.header.mipSizes[0] = 0;

    return {
        {"writer layout", BuildBlp(sound), Status::Ok, 0, "BGRA, RGBA"},
        {"shorter than a header", std::vector<uint8_t>(100, 0), Status::ShortHeader, -19,
         "needs 148"},
        {"wrong magic", BuildBlp(badMagic), Status::BadMagic, -30501, "\"BLP3\""},
        {"BLP0", BuildBlp(blp0), Status::BadMagic, -30501, "separate files"},
        {"cut in the palette", BuildBlp(inPalette), Status::ShortPalette, -19, "palette block"},
        {"zero width", BuildBlp(zeroWidth), Status::BadDimensions, -30501, "0 x 4"},
        {"negative height", BuildBlp(negativeHeight), Status::BadDimensions, -30501,
         "8 x 2147483648"},
        {"2 GiB as RGBA", BuildBlp(huge), Status::BadDimensions, -30501, "32768 x 16384"},
        {"cut in level 0", BuildBlp(cutLevel), Status::LevelPastEnd, -39,
         "claims 128 bytes at offset 1172; the file holds 100"},
        {"level 0 too short", BuildBlp(shortLevel), Status::LevelTooShort, -30501,
         "has 127 bytes; its encoding needs 128"},
        {"level 0 at 148", BuildBlp(noPaletteBlock), Status::Ok, 0, "DXT5, RGBA"},
        {"no palette block, small", BuildBlp(smallNoPalette), Status::ShortPalette, -19,
         "palette block"},
        {"offset inside the header", BuildBlp(offsetInHeader), Status::Ok, 0, "BGRA"},
        {"unknown encoding", BuildBlp(unknownEncoding), Status::Ok, 0, "no decoder"},
        {"level 0 beyond a seek", BuildBlp(beyondSeek), Status::OffsetOutOfRange, -20,
         "beyond what a seek can reach"},
        // Too short is told before past the end, as the reader checks the header first.
        {"level 0 short and past the end", BuildBlp(shortAndPastEnd), Status::LevelTooShort, -30501,
         "has 0 bytes"},
    };
}

// Each case's verdict from `info`: the status, whether it decodes, the host code and the reason.
inline void ExpectVerdicts(const std::vector<ReaderCase>& cases) {
    for (const ReaderCase& c : cases) {
        // The trace adds the case's name to a failure, as all cases share the lines below.
        SCOPED_TRACE(c.name);
        const blpconv::BlpReport report = blpconv::InspectBlp(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(report.reader.status, c.status);
        // Ties the flag to the status, so the two cannot disagree in any case.
        EXPECT_EQ(report.reader.decodes, c.status == blp::Status::Ok);
        EXPECT_EQ(report.reader.code, c.code);
        EXPECT_NE(report.reader.reason.find(c.reason), std::string::npos) << report.reader.reason;
    }
}

} // namespace blpconvtest
