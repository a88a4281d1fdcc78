#pragma once
// A BLP2 or BLP1 file in memory: what its header and level table say, whether they hold
// together, what the plug-in's reader does with it, and the decoded pixels of any level.
#include "reader_verdict.h"

#include "BLP/Blp1Header.h"
#include "BLP/Header.h"
#include "BLP/LevelImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace blpconv {

struct LevelEntry {
    uint32_t index = 0;
    uint32_t width = 0; // the level-0 size halved `index` times, each side at least 1
    uint32_t height = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint64_t needed = 0; // bytes the header's encoding needs for a level of this size (0: no
                         // fixed length, as for BLP1 JPEG levels)
};

struct BlpReport {
    uint64_t fileSize = 0;
    bool hasHeader = false;            // false: shorter than the 148-byte header (BLP1: 156 bytes)
    int version = 0;                   // 2 or 1 for a whole header with that magic, else 0
    blp::BLPHeader header;             // BLP2 files, and the magic of others
    blp::Blp1Header blp1;              // BLP1 files
    uint32_t jpegHeaderLength = 0;     // BLP1 JPEG content, when the file holds the length
    std::vector<LevelEntry> levels;    // table entries in use (offset or size non-zero)
    std::vector<std::string> problems; // offsets and sizes that do not fit together
    std::vector<std::string> notes;    // unusual but harmless layout
    ReaderVerdict reader;
};

BlpReport InspectBlp(const uint8_t* data, size_t size);

// True when the file holds a whole header that starts with "BLP2".
bool HasBlp2Header(const BlpReport& report);

// The four magic bytes, printable ones as they are and others as \xNN.
std::string MagicText(const blp::BLPHeader& header);

// Level 0 decodes exactly as the reader does (same offset rule and refusals); level K of 1 to
// 15 from its own table entries. True values: nothing is changed from 0 to 1.
bool DecodeBlp(const uint8_t* data, size_t size, int level, blp::LevelImage& out,
               std::string& error);

} // namespace blpconv
