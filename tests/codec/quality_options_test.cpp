// The save's quality options: their defaults keep the plug-in's bytes, and each option does what
// a texture artist asks of it on a small image made to show the fault it fixes.
#include "BLP/Encode.h"
#include "BLP/internal/AlphaCoverage.h"
#include "BLP/internal/DxtRefine.h"
#include "BLP/internal/LevelEncoders.h"
#include "BLP/internal/MipChain.h"
#include "BLP/internal/MipFilter.h"

#include "DialogRequest.h"
#include "Fnv1a.h"
#include "RandomLevel.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace blp {
namespace {

using blptest::DialogRequest;
using blptest::RandomLevel;
using Bytes = std::vector<uint8_t>;
using blptest::Fnv1a64;
using internal::RefineColourBlock;

constexpr MipFilter kFilters[] = {MipFilter::Box, MipFilter::Triangle, MipFilter::Mitchell,
                                  MipFilter::Lanczos, MipFilter::Kaiser};
constexpr const char* kFilterNames[] = {"box", "triangle", "mitchell", "lanczos", "kaiser"};

LevelImage MakeLevel(uint32_t width, uint32_t height,
                     const std::function<void(uint32_t, uint32_t, uint8_t*)>& pixel) {
    LevelImage level;
    level.width = width;
    level.height = height;
    level.pixels.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixel(x, y, &level.pixels[(size_t(y) * width + x) * 4]);
    return level;
}

uint8_t* PixelAt(LevelImage& level, uint32_t x, uint32_t y) {
    return &level.pixels[(size_t(y) * level.width + x) * 4];
}

MipOptions With(MipFilter filter, MipWrap wrap = MipWrap::Clamp, MipGamma gamma = MipGamma::Off) {
    MipOptions options;
    options.filter = filter;
    options.wrap = wrap;
    options.gamma = gamma;
    return options;
}

// Sparse foliage for an alpha test: dark green everywhere, opaque leaves (discs of radius 1.5
// to 3.5 pixels with a soft rim of about a pixel) on about 8% of the pixels.
LevelImage SparseLeaves(uint32_t side, uint32_t seed) {
    std::mt19937 rng(seed);
    LevelImage level = MakeLevel(side, side, [](uint32_t, uint32_t, uint8_t* p) {
        p[0] = 20;
        p[1] = 60;
        p[2] = 10;
        p[3] = 0;
    });
    const int leaves = int(side * side / 220);
    for (int i = 0; i < leaves; ++i) {
        const double cx = rng() % side, cy = rng() % side;
        const double radius = 1.5 + double(rng() % 21) / 10;
        for (int dy = -5; dy <= 5; ++dy) {
            for (int dx = -5; dx <= 5; ++dx) {
                const int x = int(cx) + dx, y = int(cy) + dy;
                if (x < 0 || y < 0 || x >= int(side) || y >= int(side)) continue;
                const double d = std::hypot(dx, dy);
                const double a = std::clamp((radius - d) / 1.2 + 0.5, 0.0, 1.0);
                uint8_t* p = PixelAt(level, uint32_t(x), uint32_t(y));
                p[1] = 160;
                p[3] = std::max(p[3], uint8_t(a * 255 + 0.5));
            }
        }
    }
    return level;
}

// The 16 dialog choices on one image, hashed from the files the codec wrote before it had
// quality options: the defaults keep those bytes.
TEST(QualityDefaults, KeepThePluginsBytes) {
    const uint64_t expected[4][4] = {
        {0x2f5f4794ac47b35f, 0x1ec1ce57fe5096fd, 0x06e9fd76cedcf2ae, 0xe79fbed1157103c8},
        {0x9620ba0aeab33ce8, 0xb6f38f837fd09509, 0x90ed97242a33f02a, 0x3168f4856980a536},
        {0x2c192f9b0a0d989c, 0x2c192f9b0a0d989c, 0x2c192f9b0a0d989c, 0x2c192f9b0a0d989c},
        {0x5ab4048aaa0fddde, 0x5ab4048aaa0fddde, 0x5ab4048aaa0fddde, 0xf53730a7d5fdb488},
    };
    for (int kind = 0; kind < 4; ++kind) {
        for (int alpha = 0; alpha < 4; ++alpha) {
            SaveRequest request = DialogRequest(kind, alpha);
            EXPECT_EQ(request.mips, MipOptions{});
            EXPECT_EQ(request.dxt, DxtOptions{});
            const Bytes file = EncodeImage(RandomLevel(32, 16, 7), request).bytes;
            EXPECT_EQ(Fnv1a64(file), expected[kind][alpha]) << kind << "/" << alpha;
            // The box reads no pixel beyond an edge.
            for (const MipWrap wrap : {MipWrap::Repeat, MipWrap::Mirror}) {
                request.mips.wrap = wrap;
                EXPECT_EQ(EncodeImage(RandomLevel(32, 16, 7), request).bytes, file);
            }
        }
    }
}

TEST(QualityOptions, OutOfRangeValuesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        std::function<void(SaveRequest&)> change;
    } cases[] = {
        {"coverage 1", [](SaveRequest& r) { r.mips.coverageThreshold = 1; }},
        {"coverage below 0", [](SaveRequest& r) { r.mips.coverageThreshold = -0.5f; }},
        {"coverage NaN", [nan](SaveRequest& r) { r.mips.coverageThreshold = nan; }},
        {"filter 5", [](SaveRequest& r) { r.mips.filter = MipFilter(5); }},
        {"wrap 3", [](SaveRequest& r) { r.mips.wrap = MipWrap(3); }},
        {"gamma 2", [](SaveRequest& r) { r.mips.gamma = MipGamma(2); }},
        {"fit 4", [](SaveRequest& r) { r.dxt.fit = DxtFit(4); }},
        {"metric 2", [](SaveRequest& r) { r.dxt.metric = DxtMetric(2); }},
    };
    for (const auto& c : cases) {
        SaveRequest request = DialogRequest(1, 3);
        c.change(request);
        const EncodedImage image = EncodeImage(RandomLevel(8, 8, 1), request);
        EXPECT_EQ(image.status, Status::BadChoice) << c.name;
        EXPECT_TRUE(image.bytes.empty()) << c.name;
    }
}

// A one-pixel black and white checkerboard holds half the light everywhere. Averaged as stored
// it halves to 127 or 128; in linear light to 187 or 188. Repeat keeps the board whole at the
// edges for every filter (clamp and mirror break its pattern there).
TEST(MipGamma, CheckerboardHalvesToHalfTheLight) {
    const LevelImage board = MakeLevel(16, 8, [](uint32_t x, uint32_t y, uint8_t* p) {
        std::fill(p, p + 3, (x + y) % 2 ? 255 : 0);
        p[3] = 255;
    });
    for (size_t f = 0; f < std::size(kFilters); ++f) {
        for (const MipGamma gamma : {MipGamma::Off, MipGamma::Srgb}) {
            SCOPED_TRACE(std::string(kFilterNames[f]) +
                         (gamma == MipGamma::Srgb ? " srgb" : " off"));
            const std::set<uint8_t> allowed =
                gamma == MipGamma::Srgb ? std::set<uint8_t>{187, 188} : std::set<uint8_t>{127, 128};
            const LevelImage half = HalveLevel(board, With(kFilters[f], MipWrap::Repeat, gamma));
            ASSERT_EQ(half.width, 8u);
            ASSERT_EQ(half.height, 4u);
            for (size_t i = 0; i < half.pixels.size(); ++i) {
                if (i % 4 == 3) {
                    ASSERT_EQ(half.pixels[i], 255) << "alpha of pixel " << i / 4;
                } else {
                    ASSERT_EQ(allowed.count(half.pixels[i]), 1u)
                        << int(half.pixels[i]) << " at pixel " << i / 4;
                }
            }
        }
    }
}

// Alpha is filtered as stored, whatever the gamma: a ramp of alpha gives the same alpha in
// both. The box of stored values truncates, as the plug-in does; in linear light it rounds.
TEST(MipGamma, FiltersAlphaAsStored) {
    const LevelImage ramp = MakeLevel(16, 4, [](uint32_t x, uint32_t y, uint8_t* p) {
        std::fill(p, p + 3, uint8_t(x * 13));
        p[3] = uint8_t(x * 16 + y * 3);
    });
    for (size_t f = 0; f < std::size(kFilters); ++f) {
        const LevelImage off = HalveLevel(ramp, With(kFilters[f], MipWrap::Clamp, MipGamma::Off));
        const LevelImage srgb = HalveLevel(ramp, With(kFilters[f], MipWrap::Clamp, MipGamma::Srgb));
        const int rounding = kFilters[f] == MipFilter::Box ? 1 : 0;
        for (size_t i = 3; i < off.pixels.size(); i += 4)
            ASSERT_NEAR(off.pixels[i], srgb.pixels[i], rounding)
                << kFilterNames[f] << " pixel " << i / 4;
    }
}

std::vector<uint8_t> AlphaOf(const LevelImage& level) {
    std::vector<uint8_t> alpha;
    for (size_t i = 3; i < level.pixels.size(); i += 4)
        alpha.push_back(level.pixels[i]);
    return alpha;
}

// Level k's share of pixels with alpha >= 128, against level 0's.
std::vector<double> CoveragePerLevel(const std::vector<LevelImage>& chain) {
    std::vector<double> shares;
    for (const LevelImage& level : chain)
        shares.push_back(CoverageOf(level, 0.5f));
    return shares;
}

// Sparse foliage loses its leaves at a distance when mips average alpha; with coverage kept,
// every level covers the whole number of pixels nearest level 0's share, whatever the filter,
// and so does the file the encoder writes.
TEST(AlphaCoverage, EveryLevelKeepsLevelZerosShare) {
    const LevelImage leaves = SparseLeaves(128, 5);
    const double share = CoverageOf(leaves, 0.5f);
    ASSERT_GT(share, 0.05);
    ASSERT_LT(share, 0.12);

    const std::vector<double> plain = CoveragePerLevel(BuildMipChain(leaves));
    EXPECT_LT(plain[3], share / 2) << "the fixture does not lose its leaves";

    for (size_t f = 0; f < std::size(kFilters); ++f) {
        SCOPED_TRACE(kFilterNames[f]);
        MipOptions options = With(kFilters[f]);
        options.coverageThreshold = 0.5f;
        const std::vector<LevelImage> chain = BuildMipChain(leaves, options);
        const std::vector<double> kept = CoveragePerLevel(chain);
        for (size_t k = 1; k < chain.size(); ++k) {
            const double pixels = double(chain[k].width) * chain[k].height;
            EXPECT_NEAR(kept[k] * pixels, share * pixels, 0.5) << "level " << k;
        }
    }

    SaveRequest request = DialogRequest(3, 3); // BGRA: alpha stored as made
    request.mips.filter = MipFilter::Kaiser;
    request.mips.coverageThreshold = 0.5f;
    const EncodedImage image = EncodeImage(leaves, request);
    ASSERT_EQ(image.status, Status::Ok);
    for (size_t k = 1; k < 5; ++k) {
        const uint32_t side = 128 >> k;
        size_t covered = 0;
        for (size_t i = 0; i < size_t(side) * side; ++i)
            covered += image.bytes[image.header.mipOffsets[k] + i * 4 + 3] >= 128;
        EXPECT_NEAR(double(covered), share * side * side, 0.5) << "file level " << k;
    }
}

// The kept alpha meets the goal exactly where the level's unrounded alpha allows, lifting or
// lowering it and keeping the order of its values; a level as made that holds the goal keeps
// its alpha. Pixels that rounding makes equal are told apart.
TEST(AlphaCoverage, ScalesTheUnroundedAlphaTowardsTheShare) {
    // 2 x 2 blocks that halve to alpha 10, 20, ..., 160: 4 of 16 pixels at or above 128.
    const LevelImage from = MakeLevel(8, 8, [](uint32_t x, uint32_t y, uint8_t* p) {
        std::fill(p, p + 3, 50);
        p[3] = uint8_t(((y / 2) * 4 + x / 2 + 1) * 10);
    });
    MipOptions options;
    options.coverageThreshold = 0.5f;
    const LevelImage made = HalveLevel(from, options);
    EXPECT_TRUE(AlphaKeepingCoverage(from, made, options, 0.25).empty());
    const struct {
        double share;
        size_t covered;
    } cases[] = {{0.5, 8}, {0.1, 2}, {1.0 / 16, 1}, {0.0, 0}, {0.9, 14}};
    for (const auto& c : cases) {
        std::vector<uint8_t> kept = AlphaKeepingCoverage(from, made, options, c.share);
        ASSERT_EQ(kept.size(), 16u) << c.share;
        LevelImage stored = made;
        SwapAlpha(stored, kept);
        EXPECT_EQ(kept, AlphaOf(made)) << "the swap hands back the alpha as made";
        EXPECT_DOUBLE_EQ(CoverageOf(stored, 0.5f), double(c.covered) / 16) << c.share;
        const std::vector<uint8_t> alpha = AlphaOf(stored);
        EXPECT_TRUE(std::is_sorted(alpha.begin(), alpha.end())) << c.share;
    }

    // Alpha 100 and 100.25 both truncate to 100; half of the two is one pixel.
    const LevelImage close = MakeLevel(4, 2, [](uint32_t x, uint32_t y, uint8_t* p) {
        std::fill(p, p + 3, 50);
        p[3] = x == 3 && y == 1 ? 101 : 100;
    });
    const LevelImage halved = HalveLevel(close, options);
    ASSERT_EQ(AlphaOf(halved), (std::vector<uint8_t>{100, 100}));
    std::vector<uint8_t> kept = AlphaKeepingCoverage(close, halved, options, 0.5);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_LT(kept[0], 128);
    EXPECT_GE(kept[1], 128);
}

// A white cut-out on transparent black: the average of stored values darkens the visible edge,
// the alpha-weighted one keeps it white at every level. Where nothing is visible the colour is
// the plain average.
TEST(MipWeightAlpha, NoDarkFringe) {
    const LevelImage cutout = MakeLevel(32, 32, [](uint32_t x, uint32_t y, uint8_t* p) {
        const bool inside = std::hypot(double(x) - 15.5, double(y) - 15.5) < 9;
        std::fill(p, p + 3, inside ? 255 : 0);
        p[3] = inside ? 255 : 0;
    });
    auto darkestVisible = [](const std::vector<LevelImage>& chain) {
        int darkest = 255;
        for (const LevelImage& level : chain)
            for (size_t i = 0; i < level.pixels.size(); i += 4)
                if (level.pixels[i + 3] > 0)
                    darkest = std::min<int>(
                        darkest, *std::min_element(&level.pixels[i], &level.pixels[i + 3]));
        return darkest;
    };
    EXPECT_LT(darkestVisible(BuildMipChain(cutout)), 160) << "the fixture shows no fringe";
    for (size_t f = 0; f < std::size(kFilters); ++f) {
        for (const MipGamma gamma : {MipGamma::Off, MipGamma::Srgb}) {
            MipOptions options = With(kFilters[f], MipWrap::Clamp, gamma);
            options.weightAlpha = true;
            EXPECT_EQ(darkestVisible(BuildMipChain(cutout, options)), 255)
                << kFilterNames[f] << (gamma == MipGamma::Srgb ? " srgb" : "");
        }
    }

    // Nothing visible: colour 200, 100, 50 averaged plainly stays.
    const LevelImage clear = MakeLevel(8, 8, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = 200;
        p[1] = 100;
        p[2] = x % 2 ? 40 : 60;
        p[3] = 0;
    });
    MipOptions options = With(MipFilter::Triangle, MipWrap::Repeat);
    options.weightAlpha = true;
    const LevelImage half = HalveLevel(clear, options);
    for (size_t i = 0; i < half.pixels.size(); i += 4)
        EXPECT_EQ(Bytes(&half.pixels[i], &half.pixels[i + 4]), (Bytes{200, 100, 50, 0}));
}

// Output pixel x reads source pixels 2x - R + 1 ... 2x + R, R half the kernel's taps.
bool ReadsInside(uint32_t x, uint32_t side, size_t taps) {
    const int64_t r = int64_t(taps / 2);
    return 2 * int64_t(x) - r + 1 >= 0 && 2 * int64_t(x) + r <= int64_t(side) - 1;
}

LevelImage Shifted(const LevelImage& level, uint32_t dx, uint32_t dy) {
    return MakeLevel(level.width, level.height, [&](uint32_t x, uint32_t y, uint8_t* p) {
        const uint32_t sx = (x + dx) % level.width, sy = (y + dy) % level.height;
        std::copy_n(&level.pixels[(size_t(sy) * level.width + sx) * 4], 4, p);
    });
}

// The edge rules agree on every pixel whose filter stays inside the image and differ near the
// borders; with repeat a tiling texture's level 1 tiles as its level 0 does.
TEST(MipWrap, ChangesOnlyPixelsNearTheBorders) {
    const LevelImage level0 = RandomLevel(32, 32, 3);
    for (size_t f = 1; f < std::size(kFilters); ++f) {
        SCOPED_TRACE(kFilterNames[f]);
        const size_t taps = internal::HalvingKernel(kFilters[f]).size();
        const LevelImage halves[3] = {HalveLevel(level0, With(kFilters[f], MipWrap::Clamp)),
                                      HalveLevel(level0, With(kFilters[f], MipWrap::Repeat)),
                                      HalveLevel(level0, With(kFilters[f], MipWrap::Mirror))};
        for (int a = 0; a < 3; ++a) {
            for (int b = a + 1; b < 3; ++b) {
                size_t borderDifferences = 0;
                for (uint32_t y = 0; y < 16; ++y) {
                    for (uint32_t x = 0; x < 16; ++x) {
                        const size_t at = (size_t(y) * 16 + x) * 4;
                        const bool same =
                            std::equal(&halves[a].pixels[at], &halves[a].pixels[at + 4],
                                       &halves[b].pixels[at]);
                        if (ReadsInside(x, 32, taps) && ReadsInside(y, 32, taps)) {
                            EXPECT_TRUE(same)
                                << "rules " << a << ", " << b << " at " << x << ", " << y;
                        } else {
                            borderDifferences += !same;
                        }
                    }
                }
                // Clamp and mirror read the same pixel one step beyond an edge; they part
                // from two steps on, which a kernel of more than 4 taps reads.
                const bool apart = a == 1 || b == 1 || taps > 4;
                EXPECT_EQ(borderDifferences > 0, apart) << "rules " << a << ", " << b;
            }
        }
        EXPECT_EQ(HalveLevel(Shifted(level0, 6, 2), With(kFilters[f], MipWrap::Repeat)).pixels,
                  Shifted(halves[1], 3, 1).pixels);
    }
}

// Every filter keeps a flat image flat, edges included, and a side of 1 halves along the
// other side only.
TEST(MipFilter, KeepsFlatColourAndHalvesLikeTheBox) {
    const LevelImage flat = MakeLevel(8, 1, [](uint32_t, uint32_t, uint8_t* p) {
        p[0] = 1;
        p[1] = 77;
        p[2] = 200;
        p[3] = 254;
    });
    for (size_t f = 0; f < std::size(kFilters); ++f) {
        for (const MipWrap wrap : {MipWrap::Clamp, MipWrap::Repeat, MipWrap::Mirror}) {
            MipOptions options = With(kFilters[f], wrap, MipGamma::Srgb);
            const std::vector<LevelImage> chain = BuildMipChain(flat, options);
            ASSERT_EQ(chain.size(), 4u);
            for (size_t k = 1; k < chain.size(); ++k) {
                EXPECT_EQ(chain[k].width, 8u >> k);
                EXPECT_EQ(chain[k].height, 1u);
                for (size_t i = 0; i < chain[k].pixels.size(); i += 4)
                    EXPECT_EQ(Bytes(&chain[k].pixels[i], &chain[k].pixels[i + 4]),
                              (Bytes{1, 77, 200, 254}))
                        << kFilterNames[f] << " level " << k;
            }
        }
    }
}

// Bands of output rows go to workers in turn; the pixels do not depend on how many.
TEST(MipFilter, SamePixelsForAnyWorkerCount) {
    const LevelImage level0 = RandomLevel(96, 300, 8); // 150 output rows: three bands
    for (const MipFilter filter : {MipFilter::Triangle, MipFilter::Lanczos}) {
        MipOptions options = With(filter, MipWrap::Mirror, MipGamma::Srgb);
        options.weightAlpha = filter == MipFilter::Lanczos;
        const LevelImage one = internal::FilterHalveLevel(level0, options, 1);
        for (const unsigned workers : {2u, 3u, 8u})
            EXPECT_EQ(internal::FilterHalveLevel(level0, options, workers).pixels, one.pixels)
                << workers << " workers";
    }
}

struct DxtErrors {
    double uniform = 0;    // red, green, blue squared errors alike
    double perceptual = 0; // weighted 0.2126, 0.7152, 0.0722, as libsquish's perceptual metric
    double byAlpha = 0;    // uniform, each pixel weighted by its alpha
};

DxtErrors DxtError(const LevelImage& level, DxtFormat format, const DxtOptions& options) {
    const int flags = format == DxtFormat::Dxt1 ? squish::kDxt1 : squish::kDxt5;
    Bytes blocks(
        size_t(squish::GetStorageRequirements(int(level.width), int(level.height), flags)));
    CompressDxtBlocks(level, format, blocks.data(), options);
    Bytes decoded(level.pixels.size());
    squish::DecompressImage(decoded.data(), int(level.width), int(level.height), blocks.data(),
                            flags);
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    DxtErrors errors;
    for (size_t i = 0; i < decoded.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            const double d = double(decoded[i + c]) - level.pixels[i + c];
            errors.uniform += d * d;
            errors.perceptual += weights[c] * weights[c] * d * d;
            errors.byAlpha += level.pixels[i + 3] / 255.0 * d * d;
        }
    }
    return errors;
}

// Each libsquish choice moves the error it is about: the iterated cluster fit never does worse
// than one pass and the range fit does worse; the uniform metric lowers the plain error and
// raises the perceptual one; weighting by alpha lowers the error of the pixels one sees.
TEST(DxtOptions, EachChoiceMovesTheErrorItIsAbout) {
    // Colour noise in blocks of mixed hue, and alpha from clear to opaque, unrelated to colour.
    const LevelImage level = MakeLevel(64, 64, [](uint32_t x, uint32_t y, uint8_t* p) {
        const uint32_t h = (x * 73856093u) ^ (y * 19349663u);
        p[0] = uint8_t(h >> 3);
        p[1] = uint8_t((h >> 11) & 0x7F) + uint8_t(x * 2);
        p[2] = uint8_t(h >> 19);
        p[3] = uint8_t(h >> 24 & 1 ? 255 : (h >> 13) & 31);
    });
    DxtOptions iterative, range, uniform, weighted;
    iterative.fit = DxtFit::Iterative;
    range.fit = DxtFit::Range;
    uniform.metric = DxtMetric::Uniform;
    weighted.weightAlpha = true;

    const DxtErrors cluster = DxtError(level, DxtFormat::Dxt5, {});
    EXPECT_LT(DxtError(level, DxtFormat::Dxt5, iterative).perceptual, cluster.perceptual);
    EXPECT_GT(DxtError(level, DxtFormat::Dxt5, range).perceptual, cluster.perceptual);
    const DxtErrors plain = DxtError(level, DxtFormat::Dxt5, uniform);
    EXPECT_LT(plain.uniform, cluster.uniform);
    EXPECT_GT(plain.perceptual, cluster.perceptual);
    EXPECT_LT(DxtError(level, DxtFormat::Dxt5, weighted).byAlpha, cluster.byAlpha);

    // The encoder passes the options through to the file.
    SaveRequest request = DialogRequest(2, 3);
    const Bytes defaults = EncodeImage(level, request).bytes;
    DxtOptions balanced;
    balanced.fit = DxtFit::Balanced;
    for (const DxtOptions& options : {iterative, range, uniform, weighted, balanced}) {
        request.dxt = options;
        EXPECT_NE(EncodeImage(level, request).bytes, defaults);
    }
}

// Squared colour error of one block's pixels (all inside the level) against `source`, each
// pixel's weighed by its alpha, as the balanced fit judges blocks.
double BlockError(const uint8_t* source, const uint8_t* block, int flags) {
    uint8_t decoded[64];
    squish::Decompress(decoded, block, flags);
    double error = 0;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) {
            const double d = double(source[4 * i + c]) - decoded[4 * i + c];
            error += d * d * source[4 * i + 3] / 255.0;
        }
    return error;
}

// The balanced fit takes the cluster fit's block, or one at least as close as the range fit's
// (its ends refined); the alpha half is the range fit's. On an image of smooth and busy parts
// all three kinds occur, and the whole error lies below the range fit's, near the cluster fit's.
TEST(DxtOptions, BalancedFitRefinesTheRangeFitOrTakesTheClusterFit) {
    // Smooth ramps on the left, hue noise on the right, alpha noise throughout.
    const LevelImage level = MakeLevel(64, 32, [](uint32_t x, uint32_t y, uint8_t* p) {
        const uint32_t h = (x * 73856093u) ^ (y * 19349663u);
        const bool busy = x >= 32;
        p[0] = busy ? uint8_t(h >> 3) : uint8_t(x * 4 + y);
        p[1] = busy ? uint8_t(h >> 11) : uint8_t(y * 6 + (x * x) % 7);
        p[2] = busy ? uint8_t(h >> 19) : uint8_t(200 - x * 2);
        p[3] = uint8_t(h >> 24);
    });
    LevelImage opaque = level;
    for (size_t i = 3; i < opaque.pixels.size(); i += 4)
        opaque.pixels[i] = 255;
    DxtOptions range, balanced;
    range.fit = DxtFit::Range;
    balanced.fit = DxtFit::Balanced;
    struct Case {
        const LevelImage& image;
        DxtFormat format;
    };
    for (const Case c : {Case{opaque, DxtFormat::Dxt1}, Case{level, DxtFormat::Dxt5}}) {
        const bool dxt1 = c.format == DxtFormat::Dxt1;
        const int flags = dxt1 ? squish::kDxt1 : squish::kDxt5;
        const size_t blockBytes = dxt1 ? 8 : 16;
        const size_t size = c.image.pixels.size() / 64 * blockBytes;
        Bytes fromCluster(size), fromRange(size), mixed(size);
        CompressDxtBlocks(c.image, c.format, fromCluster.data(), {});
        CompressDxtBlocks(c.image, c.format, fromRange.data(), range);
        CompressDxtBlocks(c.image, c.format, mixed.data(), balanced);
        size_t kept = 0, refined = 0, clustered = 0;
        for (size_t block = 0; block < size / blockBytes; ++block) {
            SCOPED_TRACE("block " + std::to_string(block));
            uint8_t source[64];
            const uint32_t bx = uint32_t(block % (c.image.width / 4)) * 4;
            const uint32_t by = uint32_t(block / (c.image.width / 4)) * 4;
            for (uint32_t row = 0; row < 4; ++row)
                std::memcpy(source + 16 * row,
                            c.image.pixels.data() + (size_t(by + row) * c.image.width + bx) * 4,
                            16);
            const uint8_t* ours = mixed.data() + block * blockBytes;
            const uint8_t* cluster = fromCluster.data() + block * blockBytes;
            const uint8_t* ranged = fromRange.data() + block * blockBytes;
            if (std::equal(ours, ours + blockBytes, cluster)) {
                clustered += std::equal(ours, ours + blockBytes, ranged) ? 0 : 1;
                continue;
            }
            if (!dxt1) {
                EXPECT_TRUE(std::equal(ours, ours + 8, ranged)); // alpha
            }
            EXPECT_LE(BlockError(source, ours, flags), BlockError(source, ranged, flags));
            (std::equal(ours, ours + blockBytes, ranged) ? kept : refined) += 1;
        }
        EXPECT_GT(kept + refined, 0u);
        EXPECT_GT(refined, 0u);
        EXPECT_GT(clustered, 0u);
        const double error = DxtError(c.image, c.format, balanced).byAlpha;
        EXPECT_LT(error, DxtError(c.image, c.format, range).byAlpha);
        EXPECT_LT(error, 1.2 * DxtError(c.image, c.format, {}).byAlpha);
    }
}

// Refinement solves the ends for the indices a block holds: from ends far off it comes as close
// to a ramp as the cluster fit, stays in four-colour mode, and leaves alone what it cannot
// improve.
TEST(DxtOptions, RefinedEndsFitTheIndicesTheBlockHolds) {
    uint8_t source[64];
    for (int i = 0; i < 16; ++i) {
        const int t = i * 17; // a ramp from (200, 40, 10) to (20, 180, 240)
        source[4 * i] = uint8_t(200 - t * 180 / 255);
        source[4 * i + 1] = uint8_t(40 + t * 140 / 255);
        source[4 * i + 2] = uint8_t(10 + t * 230 / 255);
        source[4 * i + 3] = 255;
    }
    // White and black as ends; the indices run along the ramp: 0, 2, 3, 1 by fours.
    const uint8_t far[8] = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0xAA, 0xFF, 0x55};
    uint8_t refined[8];
    ASSERT_TRUE(RefineColourBlock(source, 0xFFFF, far, refined));
    EXPECT_GT(refined[0] | refined[1] << 8, refined[2] | refined[3] << 8);
    const double before = BlockError(source, far, squish::kDxt1);
    const double after = BlockError(source, refined, squish::kDxt1);
    uint8_t cluster[8];
    squish::Compress(source, cluster, squish::kDxt1);
    EXPECT_LT(after, before / 10);
    EXPECT_LE(after, 1.1 * BlockError(source, cluster, squish::kDxt1));
    // Three-colour mode (first end not above the second) and blocks without a visible pixel.
    const uint8_t threeColour[8] = {0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_FALSE(RefineColourBlock(source, 0xFFFF, threeColour, refined));
    uint8_t clear[64];
    std::memcpy(clear, source, 64);
    for (int i = 3; i < 64; i += 4)
        clear[i] = 0;
    EXPECT_FALSE(RefineColourBlock(clear, 0xFFFF, far, refined));
    EXPECT_FALSE(RefineColourBlock(source, 0, far, refined));
}

} // namespace
} // namespace blp
