#pragma once
// A BLP2 or BLP1 file in memory as blpconv shows it: the codec reader's facts, whether the
// level table holds together, what the plug-in does with the file, and the pixels of any level.
#include "BLP/LevelImage.h"
#include "BLP/Reader.h"
#include "BLP/Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace blpconv {

// The plug-in's answer to a file: it decodes level 0, or it refuses with a host error code.
struct ReaderVerdict {
    bool decodes = false;
    blp::Status status = blp::Status::ShortHeader;
    int code = 0;         // host error number when refused
    std::string codeName; // readErr, writErr, eofErr, formatCannotRead
    std::string reason;   // why it refuses, or how it decodes
    uint64_t level0Offset = 0;
    int planes = 0; // 3 or 4 when it decodes
};

struct BlpReport {
    uint64_t fileSize = 0;
    blp::FileInfo info;
    std::vector<std::string> problems; // offsets and lengths that do not fit together
    std::vector<std::string> notes;    // unusual but harmless layout
    ReaderVerdict reader;
};

BlpReport InspectBlp(const uint8_t* data, size_t size);

// Level 0 decodes exactly as the plug-in's reader decodes it (same offset rule and refusals);
// level K of 1 to 15 from its own table entries. True values: nothing is changed from 0 to 1.
bool DecodeBlp(const uint8_t* data, size_t size, int level, blp::LevelImage& out,
               std::string& error);

} // namespace blpconv
