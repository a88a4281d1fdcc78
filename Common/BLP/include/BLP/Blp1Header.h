#pragma once
// BLP1 file layout: the 156-byte header, the content kinds, where the palette and the shared
// JPEG header lie, and the values the writer sets that the header does not tell.
#include <array>
#include <cstddef>
#include <cstdint>

namespace blp {

constexpr size_t kBlp1HeaderSize = 156;
constexpr size_t kBlp1MaxLevels = 16;
// Palette content: 256 BGRx entries follow the header, level 0 after them.
constexpr uint32_t kBlp1PaletteAt = 156;
constexpr uint32_t kBlp1PaletteLevel0Offset = 1180;
// JPEG content: a uint32 length, then that many bytes of JPEG header shared by every level.
constexpr uint32_t kBlp1JpegHeaderLengthAt = 156;
constexpr uint32_t kBlp1JpegHeaderAt = 160;

constexpr uint32_t kBlp1Jpeg = 0;
constexpr uint32_t kBlp1Palette = 1;

// The most shared JPEG header bytes the engine takes: longer ones can crash it.
constexpr uint32_t kBlp1MaxJpegHeader = 624;
// `extra` as the engine's own files carry it.
constexpr uint32_t kBlp1ExtraJpeg = 5;
constexpr uint32_t kBlp1ExtraPalette = 4;

struct Blp1Header {
    std::array<uint8_t, 4> magic{};
    uint32_t compression = 0; // kBlp1Jpeg or kBlp1Palette; other values have no decoder
    uint32_t alphaBits = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t extra = 0;      // picture type; informational only
    uint32_t hasMipmaps = 0; // informational: the level table says which levels exist
    std::array<uint32_t, kBlp1MaxLevels> mipOffsets{};
    std::array<uint32_t, kBlp1MaxLevels> mipSizes{};
};

} // namespace blp
