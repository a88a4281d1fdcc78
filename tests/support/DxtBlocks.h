#pragma once
// DXT1, DXT3 and DXT5 blocks for tests, packed here bit by bit from endpoints and indices
// (never by libsquish), with pattern blocks whose decoded pixels follow from the block format
// alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace blptest {

using DxtIndices = std::array<uint8_t, 16>; // one per pixel, row by row within the block

// The colour half of every block: colour0 and colour1 as little-endian 5:6:5, then 2-bit
// indices, one byte per row with pixel x in bits 2x.
inline std::vector<uint8_t> DxtColourBlock(uint16_t c0, uint16_t c1, const DxtIndices& indices) {
    std::vector<uint8_t> bytes = {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8)};
    for (unsigned row = 0; row < 4; ++row) {
        uint8_t byte = 0;
        for (unsigned x = 0; x < 4; ++x)
            byte |= uint8_t((indices[4 * row + x] & 3) << (2 * x));
        bytes.push_back(byte);
    }
    return bytes;
}

// DXT3's alpha half: a 4-bit value per pixel, the low nibble first.
inline std::vector<uint8_t> Dxt3AlphaBlock(const DxtIndices& alpha4) {
    std::vector<uint8_t> bytes;
    for (unsigned k = 0; k < 8; ++k)
        bytes.push_back(uint8_t((alpha4[2 * k] & 15) | (alpha4[2 * k + 1] & 15) << 4));
    return bytes;
}

// DXT5's alpha half: alpha0 and alpha1, then 3-bit indices as one little-endian 48-bit
// number, pixel p at bit 3p.
inline std::vector<uint8_t> Dxt5AlphaBlock(uint8_t a0, uint8_t a1, const DxtIndices& indices) {
    uint64_t packed = 0;
    for (unsigned p = 0; p < 16; ++p)
        packed |= uint64_t(indices[p] & 7) << (3 * p);
    std::vector<uint8_t> bytes = {a0, a1};
    for (unsigned k = 0; k < 6; ++k)
        bytes.push_back(uint8_t(packed >> (8 * k)));
    return bytes;
}

struct Rgba {
    uint8_t r, g, b, a;
};

// 5- and 6-bit channels widened by repeating their high bits.
inline Rgba Expand565(uint16_t c) {
    const unsigned r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255};
}

// Pattern blocks use exact endpoints and only the indices that pick an endpoint (no
// interpolated colours), so every decoded value follows from the block format alone.
enum class Dxt { Dxt1, Dxt1Alpha, Dxt3, Dxt5 };

struct DxtBlock {
    std::vector<uint8_t> bytes;
    std::array<Rgba, 16> pixels; // row by row within the block
};

// Pattern block number b: endpoints, indices and alpha all vary with b.
inline DxtBlock MakeDxtBlock(Dxt kind, size_t b) {
    // Every pair has c0 > c1 (four-colour mode); DXT1 with alpha swaps it for the
    // three-colour mode, whose index 3 is transparent black.
    static const uint16_t kPairs[][2] = {
        {0xFFFF, 0x0000}, {0xF800, 0x001F}, {0x8410, 0x07E0}, {0x7BEF, 0x0841}};
    uint16_t c0 = kPairs[b % 4][0], c1 = kPairs[b % 4][1];
    if (kind == Dxt::Dxt1Alpha) std::swap(c0, c1);
    const uint8_t a0 = uint8_t(250 - 10 * (b % 8)), a1 = 0; // DXT5 endpoints, a0 > a1

    DxtBlock block;
    DxtIndices colourIndices{}, alphaIndices{};
    for (unsigned p = 0; p < 16; ++p) {
        const unsigned px = p % 4, py = p / 4;
        uint8_t index = uint8_t((px + py + b) & 1);
        if (kind == Dxt::Dxt1Alpha && p % 5 == 0) index = 3;
        colourIndices[p] = index;
        Rgba pixel = Expand565(index == 0 ? c0 : c1);
        if (index == 3) pixel = {0, 0, 0, 0};
        if (kind == Dxt::Dxt3) {
            alphaIndices[p] = uint8_t((3 * p + b) & 15);
            pixel.a = uint8_t(17 * alphaIndices[p]);
        }
        if (kind == Dxt::Dxt5) {
            alphaIndices[p] = uint8_t(((p >> 1) + b) & 1);
            pixel.a = alphaIndices[p] == 0 ? a0 : a1;
        }
        block.pixels[p] = pixel;
    }
    if (kind == Dxt::Dxt3) block.bytes = Dxt3AlphaBlock(alphaIndices);
    if (kind == Dxt::Dxt5) block.bytes = Dxt5AlphaBlock(a0, a1, alphaIndices);
    const std::vector<uint8_t> colour = DxtColourBlock(c0, c1, colourIndices);
    block.bytes.insert(block.bytes.end(), colour.begin(), colour.end());
    return block;
}

struct DxtLevel {
    std::vector<uint8_t> bytes;
    std::vector<Rgba> pixels; // width x height, row by row
};

// A w x h level of pattern blocks, numbered row by row; pixels of partial blocks past the
// level's sides are dropped.
inline DxtLevel PatternDxtLevel(Dxt kind, uint32_t w, uint32_t h) {
    DxtLevel level;
    level.pixels.resize(size_t(w) * h);
    const uint32_t blocksWide = (w + 3) / 4, blocksHigh = (h + 3) / 4;
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
            const DxtBlock block = MakeDxtBlock(kind, size_t(by) * blocksWide + bx);
            level.bytes.insert(level.bytes.end(), block.bytes.begin(), block.bytes.end());
            for (unsigned p = 0; p < 16; ++p) {
                const uint32_t x = bx * 4 + p % 4, y = by * 4 + p / 4;
                if (x < w && y < h) level.pixels[size_t(y) * w + x] = block.pixels[p];
            }
        }
    }
    return level;
}

} // namespace blptest
