#pragma once
// How a save makes its mip levels and fits its DXT blocks. The default values are the plug-in's
// save: 2 x 2 box mips of the stored values and libsquish's cluster fit with perceptual weights.
#include <cstdint>

namespace blp {

// The low-pass filter a level is halved with; every support is measured in the smaller level's
// pixels, so it covers twice as many pixels of the level it is made from.
enum class MipFilter : uint8_t {
    Box,      // 2 x 2 average, truncated (the plug-in's mips)
    Triangle, // tent of radius 1
    Mitchell, // Mitchell-Netravali cubic, B = C = 1/3, radius 2
    Lanczos,  // 3-lobe windowed sinc, radius 3
    Kaiser,   // sinc under a Kaiser window, radius 3, alpha 4
};

// What a filter reads beyond an edge: the edge pixel, the opposite edge (tiling textures), or
// the image reflected with its edge pixel repeated.
enum class MipWrap : uint8_t { Clamp, Repeat, Mirror };

// Srgb: colour is decoded from sRGB to linear light, filtered and encoded again; alpha is
// filtered as stored either way.
enum class MipGamma : uint8_t { Off, Srgb };

struct MipOptions {
    MipFilter filter = MipFilter::Box;
    MipWrap wrap = MipWrap::Clamp;
    MipGamma gamma = MipGamma::Off;
    // Colour averaged weighted by alpha, so that colour under alpha 0 never reaches a visible
    // pixel; where every weight is 0, the plain average.
    bool weightAlpha = false;
    // T in (0, 1): every level keeps level 0's share of pixels with alpha >= T x 255 by scaling
    // its alpha. 0: off.
    float coverageThreshold = 0;
};

// libsquish's colour fits, and Balanced: the range fit for every block with its end colours
// refined by least squares, then the cluster fit again for the blocks still clearly off (most of
// the cluster fit's quality in about a third of its time on photographs).
enum class DxtFit : uint8_t { Cluster, Iterative, Range, Balanced };

// How libsquish weighs the red, green and blue errors of a block: by the eye's sensitivity
// (0.2126, 0.7152, 0.0722) or equally.
enum class DxtMetric : uint8_t { Perceptual, Uniform };

struct DxtOptions {
    DxtFit fit = DxtFit::Cluster;
    DxtMetric metric = DxtMetric::Perceptual;
    // libsquish weighs each pixel's colour in the fit by its alpha.
    bool weightAlpha = false;
};

bool operator==(const MipOptions& a, const MipOptions& b);
bool operator==(const DxtOptions& a, const DxtOptions& b);

// Whether every field holds one of its values; a coverage threshold is 0 or inside (0, 1).
bool IsValid(const MipOptions& options);
bool IsValid(const DxtOptions& options);

// Whether making a level needs more than the 2 x 2 box of stored values.
bool FiltersBeyondBox(const MipOptions& options);

} // namespace blp
