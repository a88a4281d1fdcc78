#include "internal/Palette.h"

#include "internal/MedianCut.h"
#include "internal/PaletteReference.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace blp {

namespace {

constexpr uint32_t kMaxPaletteColors = 256;

int DistanceSquared(int r, int g, int b, const PaletteEntry& entry) {
    const int dr = r - entry.red;
    const int dg = g - entry.green;
    const int db = b - entry.blue;
    return dr * dr + dg * dg + db * db;
}

// Exact nearest-entry search by cubes of colours. For a cube, let `bound` be the smallest, over
// the candidate entries, of the squared distance from an entry to the farthest colour of the
// cube: every colour of the cube has an entry at most that far. An entry whose squared distance
// to the nearest colour of the cube exceeds `bound` is farther than the nearest entry for every
// colour of the cube, and can neither win nor tie there; the cube's list keeps all other
// candidates, equally near ones included. Cubes of 32 take their candidates from the palette,
// and cubes of 8 from the list of the cube of 32 around them (an entry that cannot win in a
// cube cannot win in a part of it). Of a colour repeated in the palette only the first
// (lowest-index) entry is a candidate, as a later one can never win over it. Each list is
// worked out the first time a pixel falls into its cube.
struct CubeLists {
    int shift; // cube side is 1 << shift
    std::vector<uint32_t> start;
    std::vector<uint16_t> length; // 0 until the cube is worked out; a list is never empty
    std::vector<PaletteEntry> entries;
};

CubeLists MakeCubeLists(int shift) {
    const size_t perAxis = size_t(256) >> shift;
    CubeLists cubes{shift, {}, {}, {}};
    cubes.start.resize(perAxis * perAxis * perAxis);
    cubes.length.resize(perAxis * perAxis * perAxis);
    return cubes;
}

size_t CubeOf(const CubeLists& cubes, int r, int g, int b) {
    const size_t perAxis = size_t(256) >> cubes.shift;
    return ((size_t(r) >> cubes.shift) * perAxis + (size_t(g) >> cubes.shift)) * perAxis +
           (size_t(b) >> cubes.shift);
}

// Squared distances from an entry to the farthest and to the nearest colour of a cube.
int FarthestInCube(const PaletteEntry& entry, const int low[3], int side) {
    const auto far = [side](int value, int cubeLow) {
        const int d = std::max(value - cubeLow, cubeLow + side - 1 - value);
        return d * d;
    };
    return far(entry.red, low[0]) + far(entry.green, low[1]) + far(entry.blue, low[2]);
}

int NearestInCube(const PaletteEntry& entry, const int low[3], int side) {
    const auto gap = [side](int value, int cubeLow) {
        const int d = std::max({0, cubeLow - value, value - (cubeLow + side - 1)});
        return d * d;
    };
    return gap(entry.red, low[0]) + gap(entry.green, low[1]) + gap(entry.blue, low[2]);
}

void FillCube(CubeLists& cubes, size_t cube, int r, int g, int b, const PaletteEntry* candidates,
              size_t count) {
    const int side = 1 << cubes.shift;
    const int low[3] = {r & ~(side - 1), g & ~(side - 1), b & ~(side - 1)};
    int bound = std::numeric_limits<int>::max();
    for (size_t k = 0; k < count; ++k) {
        bound = std::min(bound, FarthestInCube(candidates[k], low, side));
    }
    cubes.start[cube] = uint32_t(cubes.entries.size());
    for (size_t k = 0; k < count; ++k) {
        if (NearestInCube(candidates[k], low, side) <= bound) {
            cubes.entries.push_back(candidates[k]);
        }
    }
    cubes.length[cube] = uint16_t(cubes.entries.size() - cubes.start[cube]);
}

struct NearestSearch {
    std::vector<PaletteEntry> distinct; // first entry of each colour, its index in `alpha`
    CubeLists coarse = MakeCubeLists(5);
    CubeLists fine = MakeCubeLists(3);
};

NearestSearch MakeNearestSearch(const Palette& palette) {
    NearestSearch search;
    for (size_t i = 0; i < palette.size(); ++i) {
        const PaletteEntry& entry = palette[i];
        const bool repeated = std::any_of(
            search.distinct.begin(), search.distinct.end(), [&entry](const PaletteEntry& seen) {
                return seen.red == entry.red && seen.green == entry.green &&
                       seen.blue == entry.blue;
            });
        if (!repeated) search.distinct.push_back({entry.blue, entry.green, entry.red, uint8_t(i)});
    }
    return search;
}

uint8_t Nearest(NearestSearch& search, int r, int g, int b) {
    const size_t fine = CubeOf(search.fine, r, g, b);
    if (search.fine.length[fine] == 0) {
        const size_t coarse = CubeOf(search.coarse, r, g, b);
        if (search.coarse.length[coarse] == 0) {
            FillCube(search.coarse, coarse, r, g, b, search.distinct.data(),
                     search.distinct.size());
        }
        FillCube(search.fine, fine, r, g, b, &search.coarse.entries[search.coarse.start[coarse]],
                 search.coarse.length[coarse]);
    }
    const PaletteEntry* list = &search.fine.entries[search.fine.start[fine]];
    // A squared distance takes at most 18 bits, so (distance, index) pairs order as the
    // integers distance << 8 | index: the smallest is the nearest entry of lowest index.
    int best = std::numeric_limits<int>::max();
    for (size_t k = 0; k < search.fine.length[fine]; ++k) {
        best = std::min(best, DistanceSquared(r, g, b, list[k]) << 8 | list[k].alpha);
    }
    return uint8_t(best & 255);
}

size_t CheckedPixelCount(const LevelImage& level0) {
    const size_t pixelCount = size_t(level0.width) * size_t(level0.height);
    if (pixelCount > size_t(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("MakePalette: level 0 has too many pixels for the palette builder");
    }
    return pixelCount;
}

Palette PaletteFrom(ColorPoint* points, size_t pixelCount) {
    const std::vector<ColorPoint> colors =
        BuildMedianCutPalette(points, int32_t(pixelCount), kMaxPaletteColors);
    Palette palette{};
    for (size_t i = 0; i < colors.size(); ++i) {
        palette[i] = PaletteEntry{colors[i].c[2], colors[i].c[1], colors[i].c[0], 255};
    }
    return palette;
}

// Bytes [from, to) of the pixels' red, green, blue run without alpha. `out` may be `rgba`
// itself when `from` is 0: byte k is read from 4 (k / 3) + k % 3, never before it is written.
void CopyColorRun(const uint8_t* rgba, size_t from, size_t to, uint8_t* out) {
    for (size_t k = from; k < to; ++k)
        out[k - from] = rgba[k / 3 * 4 + k % 3];
}

} // namespace

Palette MakePalette(const LevelImage& level0) {
    const size_t pixelCount = CheckedPixelCount(level0);
    std::vector<ColorPoint> points(pixelCount);
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* pixel = &level0.pixels[i * 4];
        points[i] = ColorPoint{{pixel[0], pixel[1], pixel[2]}};
    }
    return PaletteFrom(points.data(), pixelCount);
}

// With n pixels, the colour run (3n bytes) is kept as its first n bytes at the front of level
// 0's buffer and the other 2n in `rest`; the points, a copy of the whole run, fill the 3n bytes
// behind that front. The points are in the same order as MakePalette's, so the median cut,
// which depends on that order, gives the same palette.
Palette MakePaletteDroppingAlpha(LevelImage& level0) {
    const size_t n = CheckedPixelCount(level0);
    uint8_t* const bytes = level0.pixels.data();
    std::vector<uint8_t> rest(2 * n);
    CopyColorRun(bytes, n, 3 * n, rest.data());
    CopyColorRun(bytes, 0, n, bytes);
    std::memcpy(bytes + n, bytes, n);
    std::memcpy(bytes + 2 * n, rest.data(), 2 * n);

    const Palette palette = PaletteFrom(reinterpret_cast<ColorPoint*>(bytes + n), n);

    // Back to RGBA from the last pixel on: pixel i is written at 4i, after every byte of the
    // front that a later pixel reads (below 3i + 3) and before any that an earlier one reads.
    for (size_t i = n; i-- > 0;) {
        uint8_t color[3];
        for (size_t ch = 0; ch < 3; ++ch) {
            const size_t k = 3 * i + ch;
            color[ch] = k < n ? bytes[k] : rest[k - n];
        }
        std::memcpy(bytes + 4 * i, color, 3);
        bytes[4 * i + 3] = 255;
    }
    return palette;
}

// The search tables and the answers by 24-bit colour, as images (and the levels of one chain)
// repeat colours. Only the "known" bits are cleared; an answer is read only after it has been
// stored.
struct PaletteMapper::Tables {
    static constexpr size_t kColors = size_t(1) << 24;
    NearestSearch search;
    std::vector<uint64_t> known = std::vector<uint64_t>(kColors / 64);
    std::unique_ptr<uint8_t[]> answers{new uint8_t[kColors]};
};

PaletteMapper::PaletteMapper(const Palette& palette)
    : tables_(new Tables{MakeNearestSearch(palette)}) {}

PaletteMapper::~PaletteMapper() = default;

void PaletteMapper::Map(const LevelImage& level, uint8_t* indices) {
    Tables& t = *tables_;
    const size_t pixelCount = size_t(level.width) * size_t(level.height);
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* pixel = &level.pixels[i * 4];
        const uint32_t rgb = uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2];
        uint64_t& word = t.known[rgb / 64];
        const uint64_t bit = uint64_t(1) << (rgb % 64);
        if (!(word & bit)) {
            t.answers[rgb] = Nearest(t.search, pixel[0], pixel[1], pixel[2]);
            word |= bit;
        }
        indices[i] = t.answers[rgb];
    }
}

std::vector<uint8_t> internal::MapToPaletteExhaustive(const LevelImage& level,
                                                      const Palette& palette) {
    const size_t pixelCount = size_t(level.width) * size_t(level.height);
    std::vector<uint8_t> indices(pixelCount);
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* pixel = &level.pixels[i * 4];
        int bestIndex = 0;
        int bestDistance = DistanceSquared(pixel[0], pixel[1], pixel[2], palette[0]);
        for (int entry = 1; entry < int(palette.size()); ++entry) {
            const int distance = DistanceSquared(pixel[0], pixel[1], pixel[2], palette[entry]);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestIndex = entry;
            }
        }
        indices[i] = static_cast<uint8_t>(bestIndex);
    }
    return indices;
}

} // namespace blp
