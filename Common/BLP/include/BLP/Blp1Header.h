#pragma once
// BLP1 file layout: the 156-byte header, the content kinds and where level 0 lies.
// BLP1 is only read; the plug-in and blpconv write BLP2.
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

Blp1Header ParseBlp1Header(const uint8_t in[kBlp1HeaderSize]);
// The length stored at kBlp1JpegHeaderLengthAt.
uint32_t ParseBlp1JpegHeaderLength(const uint8_t in[4]);

// Whether the four bytes are "BLP1", or "BLP0" (levels kept in separate files, never read).
bool IsBlp1Magic(const uint8_t* bytes);
bool IsBlp0Magic(const uint8_t* bytes);

// Where level 0 is read: mipOffsets[0] when it lies past the header (an offset inside the header
// cannot be meant), else right after the palette or the shared JPEG header.
// `jpegHeaderLength` counts only for JPEG content.
uint64_t Blp1Level0Offset(const Blp1Header& header, uint32_t jpegHeaderLength);

// Decoded planes: 4 when the file has alpha, else 3. Palette content has alpha for alphaBits 1,
// 4 and 8, the depths whose plane layout is known; JPEG content for any non-zero alphaBits,
// since its alpha is the fourth JPEG component whatever depth the header names (files with
// alphaBits 9 exist).
int Blp1DecodedPlanes(const Blp1Header& header);

} // namespace blp
