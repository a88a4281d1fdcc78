#pragma once
// Builds the bytes of a BLP2 file for tests: header, palette block, levels back to back.
// Every field is written here byte by byte rather than through blp::PackHeader, so that the
// files can judge the codec's own layout code.
#include "BLP/internal/Layout.h"
#include "BLP/Header.h"
#include "LittleEndian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace blptest {

struct BlpFile {
    blp::BLPHeader header;
    blp::Palette palette{};
    std::vector<std::vector<uint8_t>> levels; // level 0 first
    // Where level 0 starts. From 1172 on, the palette block sits at 148 and any gap before
    // level 0 is zero; below 1172 (148, say: some real DXT files) there is no palette block.
    uint32_t level0Offset = blp::kLevel0Offset;
    // By default mipOffsets/mipSizes describe `levels` as laid out; true writes the header's
    // own tables unchanged (for files that lie about their levels).
    bool keepTables = false;
    // The file is cut after this many bytes.
    size_t truncateTo = std::numeric_limits<size_t>::max();
};

// A header as the writer makes it ("BLP2", type 1, hasMips 1), tables left to BuildBlp.
inline blp::BLPHeader MakeHeader(uint8_t encoding, uint8_t alphaDepth, uint8_t alphaType,
                                 uint32_t width, uint32_t height) {
    blp::BLPHeader header;
    header.magic = {'B', 'L', 'P', '2'};
    header.type = 1;
    header.encoding = encoding;
    header.alphaDepth = alphaDepth;
    header.alphaType = alphaType;
    header.hasMips = 1;
    header.width = width;
    header.height = height;
    return header;
}

inline std::vector<uint8_t> BuildBlp(const BlpFile& file) {
    if (file.level0Offset < blp::kHeaderSize)
        throw std::invalid_argument("level 0 cannot start inside the header");

    std::vector<uint32_t> offsets(file.header.mipOffsets.begin(), file.header.mipOffsets.end());
    std::vector<uint32_t> sizes(file.header.mipSizes.begin(), file.header.mipSizes.end());
    if (!file.keepTables) {
        std::fill(offsets.begin(), offsets.end(), 0);
        std::fill(sizes.begin(), sizes.end(), 0);
        uint32_t offset = file.level0Offset;
        for (size_t k = 0; k < file.levels.size() && k < blp::kMaxLevels; ++k) {
            offsets[k] = offset;
            sizes[k] = static_cast<uint32_t>(file.levels[k].size());
            offset += sizes[k];
        }
    }

    std::vector<uint8_t> bytes(file.level0Offset, 0);
    std::copy(file.header.magic.begin(), file.header.magic.end(), bytes.begin());
    PutLe32(bytes, 4, file.header.type);
    bytes[8] = file.header.encoding;
    bytes[9] = file.header.alphaDepth;
    bytes[10] = file.header.alphaType;
    bytes[11] = file.header.hasMips;
    PutLe32(bytes, 12, file.header.width);
    PutLe32(bytes, 16, file.header.height);
    for (size_t k = 0; k < blp::kMaxLevels; ++k) {
        PutLe32(bytes, 20 + 4 * k, offsets[k]);
        PutLe32(bytes, 84 + 4 * k, sizes[k]);
    }
    if (file.level0Offset >= blp::kLevel0Offset) {
        for (size_t i = 0; i < blp::kPaletteEntries; ++i) {
            const blp::PaletteEntry& entry = file.palette[i];
            const size_t at = blp::kHeaderSize + 4 * i;
            bytes[at] = entry.blue;
            bytes[at + 1] = entry.green;
            bytes[at + 2] = entry.red;
            bytes[at + 3] = entry.alpha;
        }
    }
    for (const std::vector<uint8_t>& level : file.levels)
        bytes.insert(bytes.end(), level.begin(), level.end());
    if (bytes.size() > file.truncateTo) bytes.resize(file.truncateTo);
    return bytes;
}

} // namespace blptest
