// What `info` says about a BLP file and what `decode` takes from it, on files built here.
#include "BLP/internal/Layout.h"
#include "DialogRequest.h"
#include "blp_cases.h"
#include "blpconv_test_support.h"

#include "BLP/Encode.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>

namespace {

using blpconv::BlpReport;
using blpconvtest::BgraFile;
using blptest::BlpFile;
using blptest::BuildBlp;
using blptest::MakeHeader;

BlpReport Inspect(const std::vector<uint8_t>& bytes) {
    return blpconv::InspectBlp(bytes.data(), bytes.size());
}

// True if any one line contains the text; it may be just a part of that line.
bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(BlpconvVerdict, NamesTheStatusTheCodeAndTheCause) {
    blpconvtest::ExpectVerdicts(blpconvtest::ReaderCases());
}

// A level 0 of 2 GiB or more that the file really holds: the reader still refuses it, as no
// single read carries it. The file is mapped, not written; only its first page is touched.
TEST(BlpconvVerdict, RefusesALevelZeroNoSingleReadCarries) {
    // With the tables kept and the levels cleared, BuildBlp yields only the bytes before level 0,
    // while the header claims 0x80000000 bytes, one more than the 2147483647 allowed.
    BlpFile file = BgraFile(8, 4, 1);
    file.keepTables = true;
    file.header.mipOffsets[0] = blp::kLevel0Offset;
    file.header.mipSizes[0] = 0x80000000u;
    file.levels.clear();
    const std::vector<uint8_t> start = BuildBlp(file);
    // Exactly large enough for the claimed level, so the refusal cannot be for running past the
    // end. The cast keeps the sum in size_t.
    const size_t size = blp::kLevel0Offset + size_t(0x80000000u);
    // Anonymous memory reads as zeros and takes up a page only when touched, and MAP_NORESERVE
    // asks for no swap space to be set aside for the 2 GiB.
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<uint8_t*>(mapped);
    std::copy(start.begin(), start.begin() + blp::kLevel0Offset, bytes);
    const BlpReport report = blpconv::InspectBlp(bytes, size);
    // From here on the bytes are gone, so the report must hold its own copies and no pointers into
    // the file.
    munmap(mapped, size);
    EXPECT_EQ(report.reader.status, blp::Status::TooLarge);
    EXPECT_EQ(report.reader.code, -39);
    EXPECT_NE(report.reader.reason.find("at most 2147483647"), std::string::npos)
        << report.reader.reason;
}

// Tests both sides of the border: 148 is the first offset behind the header and is used as it
// stands, while 147 still lies inside and gives way to 1172, the place after the palette block.
TEST(BlpconvVerdict, TakesLevelZeroFromItsOffsetWhenPastTheHeader) {
    BlpFile noPaletteBlock;
    noPaletteBlock.header = MakeHeader(2, 8, 7, 64, 64);
    noPaletteBlock.levels = {std::vector<uint8_t>(4096, 0x11)};
    noPaletteBlock.level0Offset = 148;
    EXPECT_EQ(Inspect(BuildBlp(noPaletteBlock)).reader.level0Offset, 148u);

    BlpFile offsetInHeader = BgraFile(8, 4, 1);
    offsetInHeader.keepTables = true;
    offsetInHeader.header.mipOffsets[0] = 147;
    offsetInHeader.header.mipSizes[0] = 128;
    EXPECT_EQ(Inspect(BuildBlp(offsetInHeader)).reader.level0Offset, 1172u);
}

// The file's own tables, to be edited with keepTables set.
BlpFile WithTables(BlpFile file) {
    // Building once lets the builder work out the offsets and sizes, and parsing them back puts
    // them in the description. Tests can then shift a real entry by a few bytes, which would not
    // work on tables that are not filled in yet.
    const std::vector<uint8_t> bytes = BuildBlp(file);
    file.header = blp::ParseHeader(bytes.data());
    file.keepTables = true;
    return file;
}

// A null problem or note is a check as well: that list must then be empty.
struct LayoutCase {
    const char* name;
    BlpFile file;
    const char* problem; // nullptr: no problem expected
    const char* note;    // nullptr: no note expected
};

TEST(BlpconvLayout, ReportsProblemsAndNotes) {
    // The levels take 128, 32, 8 and 4 bytes and start at 1172, 1300, 1332 and 1340, so the file
    // ends at 1344.
    const BlpFile whole = BgraFile(8, 4, 4); // 8x4, 4x2, 2x1, 1x1: the chain down to 1 x 1
    BlpFile overlap = WithTables(whole);
    // Level 2 now starts at 1328, inside level 1, and ends at 1336, which also leaves four bytes
    // unused before level 3 at 1340.
    overlap.header.mipOffsets[2] -= 4;
    BlpFile pastEnd = whole;
    // Level 3 has only three of its four bytes left.
    pastEnd.truncateTo = BuildBlp(whole).size() - 1;
    BlpFile shortMip = whole;
    // The tables are not kept here, so the builder writes the size 31 and moves the later levels
    // up; no gap arises.
    shortMip.levels[1].resize(31);
    BlpFile gap = WithTables(whole);
    // The level grows by four bytes but its table entry still says 32. The later offsets have to
    // move by the same four, or they would point at the wrong bytes.
    gap.levels[1].resize(gap.levels[1].size() + 4);
    gap.header.mipOffsets[2] += 4;
    gap.header.mipOffsets[3] += 4;
    BlpFile trailing = WithTables(whole);
    trailing.levels.back().push_back(9);
    BlpFile hole = WithTables(whole);
    // Clears the entry but leaves the 32 bytes of level 1 in the file, so they count as unused.
    hole.header.mipOffsets[1] = hole.header.mipSizes[1] = 0;

    const LayoutCase cases[] = {
        {"writer layout", whole, nullptr, nullptr},
        {"overlap", overlap, "level 2 starts at", "4 unused bytes before level 3"},
        {"past the end", pastEnd, "level 3 (4 bytes at", nullptr},
        {"short mip", shortMip, "level 1 has 31 bytes; its encoding needs 32", nullptr},
        {"gap", gap, nullptr, "4 unused bytes before level 2"},
        {"trailing bytes", trailing, nullptr, "1 bytes after the last level"},
        {"level 0 only", BgraFile(8, 4, 1), nullptr, "the table has 1 of the 4 levels"},
        {"more levels than the chain", BgraFile(8, 4, 5), "the chain of 8 x 4 has only 4", nullptr},
        {"hole in the table", hole, "level 2 is in use but level 1 is not",
         "32 unused bytes before level 2"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BlpReport report = Inspect(BuildBlp(c.file));
        if (c.problem)
            EXPECT_TRUE(Mentions(report.problems, c.problem));
        else
            EXPECT_EQ(report.problems, std::vector<std::string>{});
        if (c.note)
            EXPECT_TRUE(Mentions(report.notes, c.note));
        else
            EXPECT_EQ(report.notes, std::vector<std::string>{});
    }
}

// The 2 x 2 box average of one level, with the truncating division of the mip chain.
blp::LevelImage Halve(const blp::LevelImage& level) {
    const uint32_t w = std::max(1u, level.width / 2);
    const uint32_t h = std::max(1u, level.height / 2);
    blp::LevelImage half{w, h, 4, {}};
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            for (uint32_t c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (uint32_t dy = 0; dy < 2; ++dy) {
                    for (uint32_t dx = 0; dx < 2; ++dx) {
                        // Clamping repeats the last column or row where a side is already 1. In a
                        // 2 x 1 level both pixels count twice: 10 and 13 give 46 / 4 = 11.
                        const uint32_t sx = std::min(2 * x + dx, level.width - 1);
                        const uint32_t sy = std::min(2 * y + dy, level.height - 1);
                        sum += level.pixels[(size_t(sy) * level.width + sx) * 4 + c];
                    }
                }
                // Four bytes add up to at most 1020, so the result always fits in a byte.
                half.pixels.push_back(uint8_t(sum / 4));
            }
        }
    }
    return half;
}

TEST(BlpconvLevels, EveryMipOfALosslessFileIsTheAveragedSource) {
    const blp::LevelImage source = blpconvtest::TestPattern(8, 4);
    const std::vector<uint8_t> file = blp::EncodeImage(source, blptest::DialogRequest(3, 3)).bytes;
    blp::LevelImage expected = source;
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        blp::LevelImage decoded;
        std::string error;
        ASSERT_TRUE(blpconv::DecodeBlp(file.data(), file.size(), level, decoded, error)) << error;
        EXPECT_EQ(decoded.width, expected.width);
        EXPECT_EQ(decoded.height, expected.height);
        EXPECT_EQ(decoded.planes, 4);
        EXPECT_EQ(decoded.pixels, expected.pixels); // true values: zeros stay zeros
        // Each level is averaged from the one before it, not from the source, since the truncated
        // fractions add up along the chain.
        expected = Halve(expected);
    }
    blp::LevelImage decoded;
    std::string error;
    // Level 4 is a valid index with an empty entry, while 16 lies outside the sixteen entries of
    // the table. The two must give different errors.
    EXPECT_FALSE(blpconv::DecodeBlp(file.data(), file.size(), 4, decoded, error));
    EXPECT_NE(error.find("level 4 is not in the file's level table"), std::string::npos) << error;
    EXPECT_FALSE(blpconv::DecodeBlp(file.data(), file.size(), 16, decoded, error));
    EXPECT_NE(error.find("levels 0 to 15 only"), std::string::npos) << error;
}

TEST(BlpconvLevels, MipsDecodeFromTheirOwnEntriesWhateverLevelZeroIs) {
    // The tables are kept so that level 0 can be spoiled alone; the other entries still point at
    // their own data.
    const BlpFile sound = WithTables(BgraFile(8, 4, 4));
    blp::LevelImage decoded;
    std::string error;
    // Level 0 refused by the reader, the mips still readable.
    const struct {
        // Each row replaces the offset and size of level 0. 0x7FFFFFF0 is still within reach of a
        // seek, so that row is refused for passing the end and not for its offset, even though
        // adding 128 goes beyond 2^31.
        const char* name;
        uint32_t offset, size;
        const char* refusal;
    } refusedLevel0[] = {
        {"too short", sound.header.mipOffsets[0], 100, "formatCannotRead, -30501"},
        {"beyond a seek", 0x90000000u, sound.header.mipSizes[0], "writErr, -20"},
        {"past the end", 0x7FFFFFF0u, sound.header.mipSizes[0], "eofErr, -39"},
    };
    for (const auto& c : refusedLevel0) {
        SCOPED_TRACE(c.name);
        BlpFile file = sound;
        file.header.mipOffsets[0] = c.offset;
        file.header.mipSizes[0] = c.size;
        const std::vector<uint8_t> bytes = BuildBlp(file);
        // Level 0 has to fail with the reader's own refusal, including the name and number of its
        // code.
        EXPECT_FALSE(blpconv::DecodeBlp(bytes.data(), bytes.size(), 0, decoded, error));
        EXPECT_NE(error.find("the reader refuses it"), std::string::npos) << error;
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        ASSERT_TRUE(blpconv::DecodeBlp(bytes.data(), bytes.size(), 1, decoded, error)) << error;
        // Level 1 is 4 x 2 pixels of four bytes, all filled with 2, which proves that the pixels
        // came from its own entry.
        EXPECT_EQ(decoded.pixels, std::vector<uint8_t>(4 * 2 * 4, 2));
    }

    // Level 0 stays too short here, so the errors below must come from the requested level or from
    // the magic.
    BlpFile file = sound;
    file.header.mipSizes[0] = 100;
    std::vector<uint8_t> bytes = BuildBlp(file);

    // Level 3 is last in the file, so dropping one byte touches no other level.
    bytes.resize(bytes.size() - 1); // level 3 now runs past the end
    EXPECT_FALSE(blpconv::DecodeBlp(bytes.data(), bytes.size(), 3, decoded, error));
    EXPECT_NE(error.find("runs past the end"), std::string::npos) << error;

    // The bytes are built anew, so the cut above is undone and level 1 is whole; the refusal is
    // for the magic alone.
    file.header.magic[3] = '3'; // no level of a file that is neither BLP1 nor BLP2
    bytes = BuildBlp(file);
    EXPECT_FALSE(blpconv::DecodeBlp(bytes.data(), bytes.size(), 1, decoded, error));
    EXPECT_NE(error.find("not \"BLP2\""), std::string::npos) << error;
}

} // namespace
