#pragma once
// Small BLP2 files for the open-path tests, each with the image its level encodes. The
// expected pixels come from the pattern the test encodes, never from the reader.
#include "BlpBuilder.h"
#include "DxtBlocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace readfix {

using Bytes = std::vector<uint8_t>;

struct TestImage {
    blptest::BlpFile file;
    int planes = 0;
    Bytes pixels; // decoded values as they must stand in gPlugin.pixelBuffer, `planes` per pixel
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

using blptest::Dxt;

// A level of the pattern blocks of DxtBlocks.h.
inline TestImage DxtImage(uint8_t alphaDepth, uint8_t alphaType, Dxt kind, uint32_t w, uint32_t h,
                          int planes) {
    TestImage t;
    t.planes = planes;
    t.file.header = blptest::MakeHeader(2, alphaDepth, alphaType, w, h);
    const blptest::DxtLevel level = blptest::PatternDxtLevel(kind, w, h);
    for (const blptest::Rgba& pixel : level.pixels) {
        t.pixels.insert(t.pixels.end(), {pixel.r, pixel.g, pixel.b});
        if (planes == 4) t.pixels.push_back(pixel.a);
    }
    t.file.levels = {level.bytes, JunkLevel()};
    return t;
}

// Frees the image an earlier open left in gPlugin.pixelBuffer and restarts the count of the largest
// single operator new request (AllocationProbe.cpp), so that what follows is the next open's
// own.
void ClearBeforeOpen();
size_t LargestAllocation();

} // namespace readfix
