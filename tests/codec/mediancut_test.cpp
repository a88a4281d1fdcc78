/*
 * Tests the median cut that reduces a run of colour points to a palette, through its whole result
 * and through the box helpers WidestChannel, WidestExtent and FitToPoints. Small inputs are
 * compared element by element, so palette order counts as much as the colours. Larger inputs are
 * judged by length, or by contents after sorting. The ColorPoint operators come first because the
 * gtest macros and std::sort rely on them.
 */
#include "BLP/internal/MedianCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace blp {

// Found by argument-dependent lookup, so they live in blp itself (with internal linkage).
static bool operator==(const ColorPoint& a, const ColorPoint& b) {
    return std::equal(a.c, a.c + 3, b.c);
}

// Orders by channel 0, then 1, then 2, in agreement with operator==, so two sorted lists are equal
// exactly when they hold the same points equally often.
static bool operator<(const ColorPoint& a, const ColorPoint& b) {
    return std::lexicographical_compare(a.c, a.c + 3, b.c, b.c + 3);
}

static std::ostream& operator<<(std::ostream& os, const ColorPoint& p) {
    // Without the casts a stream treats uint8_t as a character and would print 65 as A.
    return os << '(' << int(p.c[0]) << ',' << int(p.c[1]) << ',' << int(p.c[2]) << ')';
}

namespace {

ColorPoint P(int c0, int c1, int c2) {
    return ColorPoint{{uint8_t(c0), uint8_t(c1), uint8_t(c2)}};
}

// Takes the points by value because the median cut rearranges the buffer it is given; the caller's
// list keeps its order.
std::vector<ColorPoint> Build(std::vector<ColorPoint> points, uint32_t maxColors) {
    return BuildMedianCutPalette(points.data(), int32_t(points.size()), maxColors);
}

struct PaletteCase {
    // Becomes part of the gtest name, so it must be unique in the suite and hold just letters,
    // digits or underscores.
    const char* name;
    std::vector<ColorPoint> points;
    uint32_t maxColors;
    std::vector<ColorPoint> expected;
};

void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.name;
}

class SmallInputs : public testing::TestWithParam<PaletteCase> {};

TEST_P(SmallInputs, GiveTheColoursInQueueOrder) {
    const PaletteCase& c = GetParam();
    EXPECT_EQ(Build(c.points, c.maxColors), c.expected);
}

// Averages are cut, not rounded: with a limit of 0 or 1, channel 2 gives (255 + 254 + 0) / 3 =
// 169.67, stored as 169.
INSTANTIATE_TEST_SUITE_P(
    MedianCut, SmallInputs,
    testing::Values(
        PaletteCase{"OnePoint", {P(12, 34, 56)}, 256, {P(12, 34, 56)}},
        // Widest channel is 1 (green): the smaller green value comes out first.
        PaletteCase{
            "TwoPoints", {P(10, 200, 30), P(50, 20, 90)}, 256, {P(50, 20, 90), P(10, 200, 30)}},
        // Extents tie in channels 0 and 1: channel 0 decides.
        PaletteCase{"TwoPointsTiedExtents",
                    {P(90, 90, 0), P(10, 10, 0)},
                    256,
                    {P(10, 10, 0), P(90, 90, 0)}},
        PaletteCase{"MaxColorsZeroAverages",
                    {P(0, 10, 255), P(1, 20, 254), P(2, 31, 0)},
                    0,
                    {P(1, 20, 169)}},
        PaletteCase{"MaxColorsOneAverages",
                    {P(0, 10, 255), P(1, 20, 254), P(2, 31, 0)},
                    1,
                    {P(1, 20, 169)}},
        PaletteCase{"AverageOf0And255Is127", {P(0, 255, 7), P(255, 0, 7)}, 1, {P(127, 127, 7)}},
        // 5 points split 3 / 2: lower {0, 10, 20} (extent 20) leaves the queue before upper
        // {30, 40} (extent 10).
        PaletteCase{"FivePointsSplitThreeTwo",
                    {P(40, 0, 0), P(0, 0, 0), P(30, 0, 0), P(10, 0, 0), P(20, 0, 0)},
                    2,
                    {P(10, 0, 0), P(35, 0, 0)}},
        // {1, 5} | {9}, then {1} | {5}: three boxes of extent 0, which the pop rule takes
        // as 9 (the old top), then 1, then 5.
        PaletteCase{"EqualRanksLeaveInHeapOrder",
                    {P(5, 5, 5), P(9, 9, 9), P(1, 1, 1)},
                    256,
                    {P(9, 9, 9), P(1, 1, 1), P(5, 5, 5)}}),
    [](const testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

TEST(MedianCut, SingleColourLengthsFollowTheQueueRules) {
    // Point count and expected palette length. A box of one colour still splits, so entries
    // repeat, yet the list can stop well short of the limit of 256: 65536 equal points give 76
    // entries.
    const std::vector<std::pair<int32_t, size_t>> cases = {{3, 3},    {4, 4},     {256, 28},
                                                           {512, 33}, {4096, 51}, {65536, 76}};
    for (const auto& [pointCount, expectedLength] : cases) {
        const std::vector<ColorPoint> colors =
            Build(std::vector<ColorPoint>(size_t(pointCount), P(200, 100, 50)), 256);
        EXPECT_EQ(colors.size(), expectedLength) << pointCount << " points";
        for (const ColorPoint& color : colors)
            EXPECT_EQ(color, P(200, 100, 50));
    }
}

TEST(MedianCut, ManyDistinctColoursFillTheRequestedCount) {
    std::mt19937 rng(7);
    for (const uint32_t maxColors : {256u, 17u}) {
        std::vector<ColorPoint> points(20000);
        for (ColorPoint& p : points)
            p = P(rng() & 255, rng() & 255, rng() & 255);
        // Copied before the call, which works in points itself; going through Build would hide the
        // rearranging in a copy.
        std::vector<ColorPoint> original = points;
        const std::vector<ColorPoint> colors =
            BuildMedianCutPalette(points.data(), int32_t(points.size()), maxColors);
        EXPECT_EQ(colors.size(), maxColors);
        // The points are only rearranged.
        std::sort(points.begin(), points.end());
        std::sort(original.begin(), original.end());
        EXPECT_EQ(points, original);
    }
}

// Channel 0 holds i, so all 256 points differ and none may be merged or lost. Sorting both lists
// leaves the palette's order out of the comparison.
TEST(MedianCut, ExactlyMaxColorsDistinctColoursAreReproduced) {
    std::vector<ColorPoint> points;
    for (int i = 0; i < 256; ++i)
        points.push_back(P(i, 255 - i, (i * 7) & 255));
    std::vector<ColorPoint> colors = Build(points, 256);
    std::sort(colors.begin(), colors.end());
    std::sort(points.begin(), points.end());
    EXPECT_EQ(colors, points);
}

TEST(MedianCut, WidestChannelTiesGoToTheLowestChannel) {
    const struct {
        ColorPoint maxCorner;
        int channel;
        int extent;
    } cases[] = {{P(40, 40, 10), 0, 40}, {P(10, 40, 40), 1, 40}, {P(10, 20, 30), 2, 30},
                 {P(0, 0, 0), 0, 0},     {P(5, 5, 5), 0, 5},     {P(0, 0, 255), 2, 255}};
    for (const auto& c : cases) {
        // With the minimum corner at zero the extents equal the maximum corner: (40, 40, 10) ties
        // at 40 in channels 0 and 1, and 0 wins.
        ColorBox box;
        box.minCorner = P(0, 0, 0);
        box.maxCorner = c.maxCorner;
        EXPECT_EQ(WidestChannel(box), c.channel) << c.maxCorner;
        EXPECT_EQ(WidestExtent(box), c.extent) << c.maxCorner;
    }
}

TEST(MedianCut, FitToPointsTakesPerChannelBounds) {
    std::vector<ColorPoint> points = {P(9, 200, 3), P(50, 7, 3), P(20, 100, 250)};
    ColorBox box;
    box.points = points.data();
    box.pointCount = int32_t(points.size());
    FitToPoints(box);
    EXPECT_EQ(box.minCorner, P(9, 7, 3));
    EXPECT_EQ(box.maxCorner, P(50, 200, 250));

    // Refitting the same box must start afresh: the channel 1 minimum of 7 from the first fit has
    // to give way to 200.
    box.pointCount = 1;
    FitToPoints(box);
    EXPECT_EQ(box.minCorner, P(9, 200, 3));
    EXPECT_EQ(box.maxCorner, P(9, 200, 3));
}

} // namespace
} // namespace blp
