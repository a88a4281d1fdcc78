#pragma once
// Small BLP2 files for the open-path tests, each with the image its level encodes. The
// expected pixels come from the pattern the test encodes, never from the reader.
#include "BlpBuilder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace readfix {

using Bytes = std::vector<uint8_t>;

struct TestImage {
    blptest::BlpFile file;
    int planes = 0;
    Bytes pixels; // decoded values as they must stand in gPixelBuffer, `planes` per pixel
    uint32_t Width() const { return file.header.width; }
    uint32_t Height() const { return file.header.height; }
    Bytes Build() const { return blptest::BuildBlp(file); }
};

// What the host must receive: every 0 byte arrives as 1.
inline Bytes RaisedZeros(Bytes bytes) {
    for (uint8_t& v : bytes)
        v = std::max<uint8_t>(v, 1);
    return bytes;
}

// A level 1 that no decoding may look at.
inline Bytes JunkLevel() {
    return Bytes(7, 0xEE);
}

// Palette entry k: red k, green 255 - k, blue 7k; the alpha byte holds junk that is never read.
inline blp::Palette PatternPalette() {
    blp::Palette palette{};
    for (size_t k = 0; k < palette.size(); ++k)
        palette[k] = {uint8_t(7 * k), uint8_t(255 - k), uint8_t(k), 0xA5};
    return palette;
}

// Indices 37i (pixel 0 uses entry 0, whose red and blue are 0), then the alpha plane packed
// for `alphaDepth` from a pattern that includes alpha 0.
inline TestImage PaletteImage(uint8_t alphaDepth, uint32_t w, uint32_t h, int planes) {
    TestImage t;
    t.planes = planes;
    t.file.header = blptest::MakeHeader(1, alphaDepth, 8, w, h);
    t.file.palette = PatternPalette();
    const size_t n = size_t(w) * h;
    Bytes level(n);
    for (size_t i = 0; i < n; ++i)
        level[i] = uint8_t(37 * i);
    Bytes alpha(n, 0); // pixels past the last whole byte of a 1- or 4-bit plane stay 0
    switch (alphaDepth) {
    case 1:
        for (size_t j = 0; j < n / 8; ++j) {
            uint8_t byte = 0;
            for (size_t b = 0; b < 8; ++b) {
                const bool set = (8 * j + b) % 3 != 0;
                byte |= uint8_t(set << b);
                alpha[8 * j + b] = set ? 255 : 0;
            }
            level.push_back(byte);
        }
        break;
    case 4:
        for (size_t j = 0; j < n / 2; ++j) {
            const uint8_t low = uint8_t(j & 15), high = uint8_t((7 * j + 3) & 15);
            level.push_back(uint8_t(low | high << 4));
            alpha[2 * j] = uint8_t(17 * low);
            alpha[2 * j + 1] = uint8_t(17 * high);
        }
        break;
    case 8:
        for (size_t i = 0; i < n; ++i) {
            alpha[i] = uint8_t(53 * i);
            level.push_back(alpha[i]);
        }
        break;
    default:
        break; // no alpha plane
    }
    for (size_t i = 0; i < n; ++i) {
        const blp::PaletteEntry& entry = t.file.palette[level[i]];
        t.pixels.insert(t.pixels.end(), {entry.red, entry.green, entry.blue});
        if (planes == 4) t.pixels.push_back(alpha[i]);
    }
    t.file.levels = {level, JunkLevel()};
    return t;
}

// Uncompressed BGRA; the fourth byte is alpha exactly when the image has four planes.
inline TestImage BgraImage(uint8_t alphaDepth, uint32_t w, uint32_t h, int planes) {
    TestImage t;
    t.planes = planes;
    t.file.header = blptest::MakeHeader(3, alphaDepth, 8, w, h);
    Bytes level;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const uint8_t b = uint8_t(11 * i), g = uint8_t(13 * i + 1), r = uint8_t(17 * i + 2),
                      a = uint8_t(29 * i + 3);
        level.insert(level.end(), {b, g, r, a});
        t.pixels.insert(t.pixels.end(), {r, g, b});
        if (planes == 4) t.pixels.push_back(a);
    }
    t.file.levels = {level, JunkLevel()};
    return t;
}

// A combination that decodes to nothing: an image of zeros of the header's size.
inline TestImage UndecodedImage(uint8_t encoding, uint8_t alphaDepth, uint32_t w, uint32_t h,
                                int planes) {
    TestImage t;
    t.planes = planes;
    t.file.header = blptest::MakeHeader(encoding, alphaDepth, 0, w, h);
    t.file.levels = {Bytes(64, 0x77), JunkLevel()};
    t.pixels.assign(size_t(w) * h * planes, 0);
    return t;
}

// DXT blocks built from exact endpoints and only the indices that pick an endpoint (no
// interpolated colours), so every decoded value follows from the block format alone.
enum class Dxt { Dxt1, Dxt1Alpha, Dxt3, Dxt5 };

struct Rgba {
    uint8_t r, g, b, a;
};

// 5- and 6-bit channels widened by repeating their high bits.
inline Rgba Expand565(uint16_t c) {
    const unsigned r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255};
}

struct DxtBlock {
    Bytes bytes;
    std::array<Rgba, 16> pixels; // row by row within the block
};

inline void PutLe16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline DxtBlock MakeDxtBlock(Dxt kind, size_t b) {
    // Every pair has c0 > c1 (four-colour mode); DXT1 with alpha swaps it for the
    // three-colour mode, whose index 3 is transparent black.
    static const uint16_t kPairs[][2] = {
        {0xFFFF, 0x0000}, {0xF800, 0x001F}, {0x8410, 0x07E0}, {0x7BEF, 0x0841}};
    uint16_t c0 = kPairs[b % 4][0], c1 = kPairs[b % 4][1];
    if (kind == Dxt::Dxt1Alpha) std::swap(c0, c1);
    const uint8_t a0 = uint8_t(250 - 10 * (b % 8)), a1 = 0; // DXT5 endpoints, a0 > a1

    DxtBlock block;
    Bytes alphaBytes;
    uint64_t alphaIndices = 0;
    uint32_t colourIndices = 0;
    for (unsigned p = 0; p < 16; ++p) {
        const unsigned px = p % 4, py = p / 4;
        unsigned index = (px + py + b) & 1;
        if (kind == Dxt::Dxt1Alpha && p % 5 == 0) index = 3;
        colourIndices |= index << (2 * p);
        Rgba pixel = Expand565(index == 0 ? c0 : c1);
        if (index == 3) pixel = {0, 0, 0, 0};
        if (kind == Dxt::Dxt3) pixel.a = uint8_t(17 * ((3 * p + b) & 15));
        if (kind == Dxt::Dxt5) {
            const unsigned alphaIndex = ((p >> 1) + b) & 1;
            alphaIndices |= uint64_t(alphaIndex) << (3 * p);
            pixel.a = alphaIndex == 0 ? a0 : a1;
        }
        block.pixels[p] = pixel;
    }
    if (kind == Dxt::Dxt3)
        for (unsigned k = 0; k < 8; ++k)
            alphaBytes.push_back(
                uint8_t(block.pixels[2 * k].a / 17 | (block.pixels[2 * k + 1].a / 17) << 4));
    if (kind == Dxt::Dxt5) {
        alphaBytes = {a0, a1};
        for (unsigned k = 0; k < 6; ++k)
            alphaBytes.push_back(uint8_t(alphaIndices >> (8 * k)));
    }
    block.bytes = alphaBytes;
    PutLe16(block.bytes, c0);
    PutLe16(block.bytes, c1);
    for (unsigned k = 0; k < 4; ++k)
        block.bytes.push_back(uint8_t(colourIndices >> (8 * k)));
    return block;
}

inline TestImage DxtImage(uint8_t alphaDepth, uint8_t alphaType, Dxt kind, uint32_t w, uint32_t h,
                          int planes) {
    TestImage t;
    t.planes = planes;
    t.file.header = blptest::MakeHeader(2, alphaDepth, alphaType, w, h);
    const uint32_t blocksWide = (w + 3) / 4, blocksHigh = (h + 3) / 4;
    std::vector<Rgba> image(size_t(w) * h);
    Bytes level;
    for (uint32_t by = 0; by < blocksHigh; ++by) {
        for (uint32_t bx = 0; bx < blocksWide; ++bx) {
            const DxtBlock block = MakeDxtBlock(kind, size_t(by) * blocksWide + bx);
            level.insert(level.end(), block.bytes.begin(), block.bytes.end());
            for (unsigned p = 0; p < 16; ++p) {
                const uint32_t x = bx * 4 + p % 4, y = by * 4 + p / 4;
                if (x < w && y < h) image[size_t(y) * w + x] = block.pixels[p];
            }
        }
    }
    for (const Rgba& pixel : image) {
        t.pixels.insert(t.pixels.end(), {pixel.r, pixel.g, pixel.b});
        if (planes == 4) t.pixels.push_back(pixel.a);
    }
    t.file.levels = {level, JunkLevel()};
    return t;
}

// The largest single operator new request since the last reset (AllocationProbe.cpp).
void ResetLargestAllocation();
size_t LargestAllocation();

} // namespace readfix
