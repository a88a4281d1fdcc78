#include "internal/MedianCut.h"

#include <algorithm>

namespace blp {

namespace {

int Extent(const ColorBox& box, int channel) {
    return box.maxCorner.c[channel] - box.minCorner.c[channel];
}

bool RanksBelow(const ColorBox& a, const ColorBox& b) {
    return WidestExtent(a) < WidestExtent(b);
}

// The queue is written out by hand because the order among boxes of equal rank decides which
// box is split next and the order of the colours; library heaps leave that order open.
void PushBox(std::vector<ColorBox>& queue, const ColorBox& box) {
    size_t k = queue.size();
    queue.push_back(box);
    while (k > 0) {
        const size_t parent = (k - 1) / 2;
        if (!RanksBelow(queue[parent], box)) break;
        queue[k] = queue[parent];
        k = parent;
    }
    queue[k] = box;
}

ColorBox PopBox(std::vector<ColorBox>& queue) {
    const ColorBox top = queue[0];
    const size_t size = queue.size();
    if (size >= 2) {
        const ColorBox last = queue[size - 1];
        const size_t bottom = size - 1;
        size_t hole = 0;
        size_t child = 2 * hole + 2;
        // Between children of equal rank the right one moves up.
        while (child < bottom) {
            if (RanksBelow(queue[child], queue[child - 1])) --child;
            queue[hole] = queue[child];
            hole = child;
            child = 2 * hole + 2;
        }
        if (child == bottom) {
            queue[hole] = queue[bottom - 1];
            hole = bottom - 1;
        }
        while (hole > 0) {
            const size_t parent = (hole - 1) / 2;
            if (!RanksBelow(queue[parent], last)) break;
            queue[hole] = queue[parent];
            hole = parent;
        }
        queue[hole] = last;
    }
    queue.pop_back();
    return top;
}

ColorBox MakeBox(ColorPoint* points, int32_t pointCount) {
    ColorBox box;
    box.points = points;
    box.pointCount = pointCount;
    FitToPoints(box);
    return box;
}

// 64-bit sums: identical quotients wherever 32-bit sums would not overflow (a box of at most
// 8,421,504 points, which every box of an image up to 4096 x 4096 is once the first split has
// halved it), and still the true truncated average for the larger boxes of larger images.
ColorPoint Average(const ColorBox& box) {
    int64_t sums[3] = {0, 0, 0};
    for (int32_t i = 0; i < box.pointCount; ++i) {
        for (int ch = 0; ch < 3; ++ch)
            sums[ch] += box.points[i].c[ch];
    }
    ColorPoint average;
    for (int ch = 0; ch < 3; ++ch)
        average.c[ch] = static_cast<uint8_t>(sums[ch] / box.pointCount);
    return average;
}

} // namespace

void FitToPoints(ColorBox& box) {
    box.minCorner = box.points[0];
    box.maxCorner = box.points[0];
    for (int32_t i = 1; i < box.pointCount; ++i) {
        for (int ch = 0; ch < 3; ++ch) {
            const uint8_t value = box.points[i].c[ch];
            box.minCorner.c[ch] = std::min(box.minCorner.c[ch], value);
            box.maxCorner.c[ch] = std::max(box.maxCorner.c[ch], value);
        }
    }
}

int WidestChannel(const ColorBox& box) {
    int widest = 0;
    for (int ch = 1; ch < 3; ++ch) {
        if (Extent(box, ch) > Extent(box, widest)) widest = ch;
    }
    return widest;
}

int WidestExtent(const ColorBox& box) {
    return Extent(box, WidestChannel(box));
}

std::vector<ColorPoint> BuildMedianCutPalette(ColorPoint* points, int32_t pointCount,
                                              uint32_t maxColors) {
    std::vector<ColorBox> queue;
    queue.reserve(std::min<size_t>(std::max<uint32_t>(1, maxColors), pointCount));
    PushBox(queue, MakeBox(points, pointCount));

    while (queue.size() < maxColors && queue[0].pointCount > 1) {
        const ColorBox box = PopBox(queue);
        const int channel = WidestChannel(box);
        const int32_t count = box.pointCount;
        const int32_t lowerCount = (count + 1) / 2;
        std::nth_element(box.points, box.points + lowerCount, box.points + count,
                         [channel](const ColorPoint& a, const ColorPoint& b) {
                             return a.c[channel] < b.c[channel];
                         });
        PushBox(queue, MakeBox(box.points, lowerCount));
        PushBox(queue, MakeBox(box.points + lowerCount, count - lowerCount));
    }

    std::vector<ColorPoint> colors;
    colors.reserve(queue.size());
    while (!queue.empty())
        colors.push_back(Average(PopBox(queue)));
    return colors;
}

} // namespace blp
