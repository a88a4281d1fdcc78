#pragma once
// Basic types of the host's plug-in interface.
#include <cstdint>

using OSErr = int16_t;
using SPErr = int32_t;
using Boolean = uint8_t;
using Ptr = char*;
using Handle = struct HandleRecord*; // opaque: only the host knows what stands behind it
using SPPluginRef = struct SPPlugin*;
using DescriptorKeyID = uint32_t;
using DescType = uint32_t;

struct Point16 {
    int16_t v;
    int16_t h;
};

struct VPoint {
    int32_t v;
    int32_t h;
};

struct Rect16 {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct VRect {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
};

// Four-character codes are stored as 32-bit integers, first character most significant.
constexpr uint32_t FourCC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
