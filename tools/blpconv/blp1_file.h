#pragma once
// BLP1 files for info and decode, and the parts of the report both versions share.
#include "blp_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace blpconv {

// The level-0 size halved k times, at least 1.
uint32_t LevelSide(uint32_t side, uint32_t k);

// What CheckLayout needs to know of a version: where the header ends and level 0 usually
// starts, and the sides when they decode (for the length of the chain).
struct LayoutRules {
    uint32_t headerSize = 0;
    uint64_t level0Offset = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool sidesDecodable = false;
};

// Problems and notes of report.levels against the file.
void CheckLayout(const LayoutRules& rules, uint64_t fileSize, BlpReport& report);

// Both versions' level tables: 16 offsets or 16 sizes.
using LevelTable = std::array<uint32_t, 16>;
static_assert(blp::kMaxLevels == 16 && blp::kBlp1MaxLevels == 16, "both tables hold 16 levels");

// The table entries in use (offset or size non-zero), with each level's sides and the bytes
// `needed` says a level of those sides takes.
std::vector<LevelEntry> EntriesInUse(const LevelTable& offsets, const LevelTable& sizes,
                                     uint32_t width, uint32_t height,
                                     const std::function<uint64_t(uint32_t, uint32_t)>& needed);

// Mip `level` by its own table entries: false, with `error` saying why, when the table does not
// name it or it runs past the end of the file.
bool MipEntryInFile(uint32_t level, uint32_t offset, uint32_t levelSize, uint64_t fileSize,
                    std::string& error);

// A file that starts with "BLP1": fills everything but fileSize. The verdict comes from doing
// what the plug-in's reader does, JPEG decoding included.
void InspectBlp1(const uint8_t* data, size_t size, BlpReport& report);

// As DecodeBlp, for a file that starts with "BLP1".
bool DecodeBlp1(const uint8_t* data, size_t size, int level, blp::LevelImage& out,
                std::string& error);

} // namespace blpconv
