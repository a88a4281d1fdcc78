#include "Load.h"

#include "FileSource.h"
#include "Layers.h"
#include "LoadDialog.h"

#include "BLP/Reader.h"

#include <algorithm>

namespace {

// The codec's words for a refusal, with the file they are about.
Loaded Refusal(const char* filename, const std::string& reason) {
    Loaded loaded;
    loaded.message = std::string(gimp_filename_to_utf8(filename)) + ": " + reason;
    return loaded;
}

std::string LevelName(const blp::LevelEntry& entry) {
    return "level " + std::to_string(entry.index) + " (" + std::to_string(entry.width) + " x " +
           std::to_string(entry.height) + ")";
}

// An image of the first level's sides holding `levels` as layers, the first on top. Level 0's
// sides are reported whichever levels it holds.
Loaded LoadLevels(const char* filename, blp::ByteSource& source, const blp::FileInfo& info,
                  const std::vector<blp::LevelEntry>& levels) {
    // The first level is the largest: GIMP's own limit is met by every level or none, and is
    // told before anything is decoded.
    if (levels.front().width > GIMP_MAX_IMAGE_SIZE || levels.front().height > GIMP_MAX_IMAGE_SIZE)
        return Refusal(filename, "GIMP takes images of at most " +
                                     std::to_string(GIMP_MAX_IMAGE_SIZE) + " pixels a side");
    Loaded loaded;
    loaded.width = info.width;
    loaded.height = info.height;
    for (size_t k = 0; k < levels.size(); ++k) {
        blp::LevelImage level;
        const blp::LevelOutcome outcome = blp::DecodeLevel(source, info, levels[k].index, level);
        if (outcome.status != blp::Status::Ok) {
            if (loaded.image != -1) gimp_image_delete(loaded.image);
            return Refusal(filename, blp::DescribeRefusal(info, levels[k].index, outcome));
        }
        if (k == 0) loaded.image = NewRgbImage(level.width, level.height, filename);
        AddLevelLayer(loaded.image, level, LevelName(levels[k]), static_cast<gint>(k));
        gimp_progress_update(double(k + 1) / double(levels.size()));
    }
    return loaded;
}

// Level 0's entry: the table's first, or one of the image's sides when the table has none.
blp::LevelEntry Level0(const blp::FileInfo& info) {
    if (!info.levels.empty() && info.levels.front().index == 0) return info.levels.front();
    blp::LevelEntry entry;
    entry.width = info.width;
    entry.height = info.height;
    return entry;
}

} // namespace

Loaded LoadBlp(const char* filename, bool allLevels, GimpRunMode mode) {
    FileSource source(filename);
    if (!source.Problem().empty()) return Refusal(filename, source.Problem());
    const blp::FileInfo info = blp::OpenFile(source);
    if (info.status != blp::Status::Ok)
        return Refusal(filename, blp::DescribeRefusal(info, 0, {info.status, {}}));
    if (mode == GIMP_RUN_INTERACTIVE && info.levels.size() > 1) {
        const LevelsAnswer answer = AskForLevels(static_cast<unsigned>(info.levels.size()));
        if (answer == LevelsAnswer::Cancel) {
            Loaded cancelled;
            cancelled.cancelled = true;
            return cancelled;
        }
        allLevels = answer == LevelsAnswer::AllLevels;
    }
    gimp_progress_init_printf("Opening '%s'", gimp_filename_to_utf8(filename));
    std::vector<blp::LevelEntry> levels{Level0(info)};
    if (allLevels && info.levels.size() > 1)
        levels.insert(levels.end(), info.levels.begin() + 1, info.levels.end());
    return LoadLevels(filename, source, info, levels);
}

Loaded LoadThumbnail(const char* filename, int32_t size) {
    FileSource source(filename);
    if (!source.Problem().empty()) return Refusal(filename, source.Problem());
    const blp::FileInfo info = blp::OpenFile(source);
    if (info.status != blp::Status::Ok)
        return Refusal(filename, blp::DescribeRefusal(info, 0, {info.status, {}}));
    // The smallest level the reader takes that is at least `size` on its longer side.
    blp::LevelEntry chosen = Level0(info);
    for (const blp::LevelEntry& entry : info.levels) {
        const uint32_t side = std::max(entry.width, entry.height);
        if (entry.status == blp::Status::Ok && side >= uint32_t(std::max(size, 1)) &&
            side < std::max(chosen.width, chosen.height))
            chosen = entry;
    }
    return LoadLevels(filename, source, info, {chosen});
}
