#pragma once
// Basic types of the host's plug-in interface, at their 64-bit Windows sizes.
#include <cstdint>

using OSErr = int16_t;
using SPErr = int32_t;
using Boolean = uint8_t;
using OSType = uint32_t;
using DescType = uint32_t;
using DescriptorKeyID = uint32_t;
using Fixed = int32_t; // 16.16
using Ptr = char*;
using Handle = struct HandleRecord*; // opaque: only the host knows what stands behind it
using SPPluginRef = struct SPPlugin*;

// A procedure slot the plug-in never calls: only its size and place matter.
using PIUnusedProc = void (*)();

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

using LookUpTable = uint8_t[256];
using PlaneMap = int16_t[16];

static_assert(sizeof(Point16) == 4 && sizeof(Rect16) == 8, "the host's 16-bit point and rect");
static_assert(sizeof(VPoint) == 8 && sizeof(VRect) == 16, "the host's 32-bit point and rect");
static_assert(sizeof(LookUpTable) == 256 && sizeof(PlaneMap) == 32, "the host's tables");

// Four-character codes are stored as 32-bit integers, first character most significant.
constexpr uint32_t FourCC(const char (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
