/*
 * Inspects BLP data in memory and decodes single levels, leaving the format itself to the codec.
 * Both entry points wrap the bytes in a MemorySource and open it; the resulting FileInfo then
 * drives the rest. InspectBlp adds the reader's verdict and a comparison of the level table with
 * the file, while DecodeBlp asks for one level and puts a failure into words. Verdict turns a
 * codec outcome into reader terms for both.
 */
#include "blp_file.h"

#include "HostCodes.h"

#include <algorithm>

namespace blpconv {
namespace {

std::string Num(uint64_t value) {
    return std::to_string(value);
}

// Success fills the offset, planes and description; a refusal fills the host code, its name and
// the reason. The reason is worded for level 0, so faults of other levels should not come through
// here.
ReaderVerdict Verdict(const blp::FileInfo& info, const blp::LevelOutcome& outcome) {
    ReaderVerdict verdict;
    verdict.status = outcome.status;
    if (outcome.status == blp::Status::Ok) {
        verdict.decodes = true;
        verdict.level0Offset = info.level0.offset;
        verdict.planes = info.planes;
        verdict.reason = blp::DescribeDecoding(info);
        return verdict;
    }
    verdict.code = HostCodeOf(outcome.status);
    verdict.codeName = HostCodeName(int16_t(verdict.code));
    verdict.reason = blp::DescribeRefusal(info, 0, outcome);
    return verdict;
}

// The plug-in's verdict: its checks, and level 0 decoded where only that tells.
ReaderVerdict Judge(blp::ByteSource& source, const blp::FileInfo& info) {
    // A file already refused, or one the checks alone can settle, is not decoded. Otherwise level
    // 0 is decoded just for its outcome and the pixels are dropped.
    if (info.status != blp::Status::Ok || !info.judgedWhenDecoded)
        return Verdict(info, {info.status, {}});
    blp::LevelImage level0;
    return Verdict(info, blp::DecodeLevel(source, info, 0, level0));
}

std::string RefusalText(const ReaderVerdict& verdict) {
    return "the reader refuses it: " + verdict.reason + " (" + verdict.codeName + ", " +
           std::to_string(verdict.code) + ")";
}

// The level table against the file: entries that overlap, run past the end or fall short of
// their content, and the unusual but harmless (gaps, trailing bytes, a shorter chain).
void CheckLayout(BlpReport& report) {
    const blp::FileInfo& info = report.info;
    const std::vector<blp::LevelEntry>& levels = info.levels;
    auto& problems = report.problems;
    auto& notes = report.notes;
    const std::string usual = Num(info.defaultLevel0Offset);
    uint64_t lastEnd = info.defaultLevel0Offset;
    // Kept apart from lastEnd because entries need not be in file order: the last one may end
    // before an earlier one does.
    uint64_t furthestEnd = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const blp::LevelEntry& level = levels[i];
        const std::string name = "level " + Num(level.index);
        // Added in 64 bits, so a large offset and length cannot wrap round and seem to lie in the
        // file.
        const uint64_t end = uint64_t(level.offset) + level.length;
        if (level.index != i)
            problems.push_back(name + " is in use but level " + Num(i) + " is not");
        // A level past the end is the problem to report; its length and gaps mean nothing then.
        const bool inFile = end <= report.fileSize;
        if (!inFile)
            problems.push_back(name + " (" + Num(level.length) + " bytes at " + Num(level.offset) +
                               ") runs past the end of the file");
        // A needed of 0 turns off both length comparisons, as there is then no figure to compare
        // with.
        if (level.needed != 0 && level.length < level.needed)
            problems.push_back(name + " has " + Num(level.length) + " bytes; its encoding needs " +
                               Num(level.needed));
        if (inFile && level.needed != 0 && level.length > level.needed)
            notes.push_back(name + " has " + Num(level.length - level.needed) +
                            " bytes more than its encoding needs");
        // The reader takes level 0 from elsewhere only when its offset lies inside the header.
        if (level.index == 0 && level.offset != info.level0.offset)
            problems.push_back("level 0 offset " + Num(level.offset) +
                               " lies inside the header; the reader takes level 0 from " + usual);
        else if (inFile && i == 0 && level.offset != info.defaultLevel0Offset)
            notes.push_back("level 0 starts at " + Num(level.offset) + ", not " + usual);
        // Each entry is compared with the one before it in the list. If level 0 ends at 2172, a
        // level 1 at 2000 is reported as a problem, while one at 2180 gives a note of 8 unused
        // bytes.
        if (i > 0 && level.offset < lastEnd)
            problems.push_back(name + " starts at " + Num(level.offset) + ", inside level " +
                               Num(levels[i - 1].index) + " (which ends at " + Num(lastEnd) + ")");
        if (inFile && i > 0 && level.offset > lastEnd)
            notes.push_back(Num(level.offset - lastEnd) + " unused bytes before " + name);
        lastEnd = end;
        furthestEnd = std::max(furthestEnd, end);
    }
    // Without entries furthestEnd is still 0, and going on would call the whole file trailing
    // bytes.
    if (levels.empty()) {
        problems.push_back("the level table is empty");
        return;
    }
    if (report.fileSize > furthestEnd)
        notes.push_back(Num(report.fileSize - furthestEnd) + " bytes after the last level");
    // The chain length follows from the sides, so it is not compared when the file was refused for
    // its sides or its compression.
    if (info.fileStatus == blp::Status::BadDimensions ||
        info.fileStatus == blp::Status::UnknownCompression)
        return;
    const std::string sides = Num(info.width) + " x " + Num(info.height);
    // The count is of entries in use. A 256 x 64 image has 9 levels down to 1 x 1, so 10 entries
    // are a problem and 5 merely a note.
    if (levels.size() > info.chainLength)
        problems.push_back("the table has " + Num(levels.size()) + " levels; the chain of " +
                           sides + " has only " + Num(info.chainLength));
    else if (levels.size() < info.chainLength)
        notes.push_back("the table has " + Num(levels.size()) + " of the " + Num(info.chainLength) +
                        " levels down to 1 x 1");
}

} // namespace

BlpReport InspectBlp(const uint8_t* data, size_t size) {
    BlpReport report;
    report.fileSize = size;
    blp::MemorySource source(data, size);
    report.info = blp::OpenFile(source);
    report.reader = Judge(source, report.info);
    // The layout is checked even when the reader refuses the file, provided the version is known
    // and the header is present.
    if (report.info.version && report.info.hasHeader) CheckLayout(report);
    return report;
}

bool DecodeBlp(const uint8_t* data, size_t size, int level, blp::LevelImage& out,
               std::string& error) {
    blp::MemorySource source(data, size);
    const blp::FileInfo info = blp::OpenFile(source);
    // A negative level is treated as level 0.
    const uint32_t k = uint32_t(std::max(level, 0));
    const blp::LevelOutcome outcome = blp::DecodeLevel(source, info, k, out);
    if (outcome.status == blp::Status::Ok) return true;
    // What the plug-in refuses, with its code; a mip's own fault in the codec's words alone.
    const bool pluginsVerdict = k == 0 || outcome.status == info.fileStatus;
    error = pluginsVerdict ? RefusalText(Verdict(info, outcome))
                           : blp::DescribeRefusal(info, k, outcome);
    return false;
}

} // namespace blpconv
