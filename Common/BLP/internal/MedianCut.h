#pragma once
// Median-cut palette builder over packed 3-byte colour points.
#include <cstdint>
#include <vector>

namespace blp {

struct ColorPoint {
    uint8_t c[3];
};
static_assert(sizeof(ColorPoint) == 3, "points are packed at a stride of 3 bytes");

struct ColorBox {
    ColorPoint minCorner{{0, 0, 0}};
    ColorPoint maxCorner{{255, 255, 255}};
    ColorPoint* points = nullptr; // run inside the caller's array; not owned
    int32_t pointCount = 0;
};

void FitToPoints(ColorBox& box);
int WidestChannel(const ColorBox& box);
int WidestExtent(const ColorBox& box);

// Rearranges `points` in place; returns 1..max(1, maxColors) colours.
std::vector<ColorPoint> BuildMedianCutPalette(ColorPoint* points, int32_t pointCount,
                                              uint32_t maxColors);

} // namespace blp
