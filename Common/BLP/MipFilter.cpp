#include "internal/MipFilter.h"

#include "internal/Workers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace blp::internal {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One worker per 256 Ki output pixels: a pixel takes about 50 ns with Lanczos (SSE2, 2 cores
// of the development machine), so a worker gets about 13 ms of work or more, against 60 us to
// start and join a thread natively and up to 15 ms under Wine on a busy machine.
constexpr size_t kPixelsPerWorker = size_t(256) * 1024;

double Sinc(double x) {
    if (x == 0) return 1;
    x *= kPi;
    return std::sin(x) / x;
}

// The modified Bessel function of the first kind and order 0, by its power series.
double BesselI0(double x) {
    const double quarterSquare = x * x / 4;
    double term = 1;
    double sum = 1;
    for (int k = 1; term > 1e-12 * sum; ++k) {
        term *= quarterSquare / (double(k) * k);
        sum += term;
    }
    return sum;
}

double BoxAt(double x) {
    return std::abs(x) <= 0.5 ? 1 : 0;
}

double TriangleAt(double x) {
    return std::max(0.0, 1 - std::abs(x));
}

double MitchellAt(double x) {
    constexpr double b = 1.0 / 3, c = 1.0 / 3;
    x = std::abs(x);
    if (x < 1)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) /
               6;
    if (x < 2)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
                (8 * b + 24 * c)) /
               6;
    return 0;
}

double LanczosAt(double x) {
    return std::abs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0;
}

double KaiserAt(double x) {
    constexpr double kRadius = 3, kAlpha = 4;
    if (std::abs(x) >= kRadius) return 0;
    const double t = x / kRadius;
    return Sinc(x) * BesselI0(kAlpha * std::sqrt(1 - t * t)) / BesselI0(kAlpha);
}

struct FilterShape {
    double radius;
    double (*at)(double);
};

FilterShape ShapeOf(MipFilter filter) {
    switch (filter) {
    case MipFilter::Triangle:
        return {1, TriangleAt};
    case MipFilter::Mitchell:
        return {2, MitchellAt};
    case MipFilter::Lanczos:
        return {3, LanczosAt};
    case MipFilter::Kaiser:
        return {3, KaiserAt};
    case MipFilter::Box:
        break;
    }
    return {0.5, BoxAt};
}

// Where index j of an axis of n pixels reads, j possibly beyond either edge.
size_t Wrapped(int64_t j, int64_t n, MipWrap wrap) {
    switch (wrap) {
    case MipWrap::Repeat:
        return size_t((j % n + n) % n);
    case MipWrap::Mirror: {
        const int64_t p = (j % (2 * n) + 2 * n) % (2 * n);
        return size_t(p < n ? p : 2 * n - 1 - p);
    }
    case MipWrap::Clamp:
        break;
    }
    return size_t(std::clamp<int64_t>(j, 0, n - 1));
}

// sRGB and linear light, both in [0, 1].
double SrgbToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Byte -> the value filtered, and the value filtered -> the nearest byte, for one gamma.
struct Transfer {
    float toValue[256];
    bool srgb = false;
    // srgb: boundaries[i], the linear value halfway (in sRGB) between bytes i and i + 1; start,
    // the byte below the first boundary of each of kBuckets equal steps of [0, 1].
    static constexpr int kBuckets = 4096;
    float boundaries[255];
    uint8_t start[kBuckets + 1];

    explicit Transfer(bool srgbGamma) : srgb(srgbGamma) {
        for (int v = 0; v < 256; ++v)
            toValue[v] = float(srgb ? SrgbToLinear(v / 255.0) : v / 255.0);
        for (int i = 0; i < 255; ++i)
            boundaries[i] = float(SrgbToLinear((i + 0.5) / 255.0));
        int code = 0;
        for (int b = 0; b <= kBuckets; ++b) {
            while (code < 255 && boundaries[code] <= float(b) / kBuckets)
                ++code;
            start[b] = uint8_t(code);
        }
    }

    uint8_t ToByte(float value) const {
        value = std::clamp(value, 0.0f, 1.0f);
        if (!srgb) return uint8_t(value * 255 + 0.5f);
        int code = start[int(value * kBuckets)];
        while (code < 255 && value >= boundaries[code])
            ++code;
        return uint8_t(code);
    }
};

const Transfer& TransferFor(MipGamma gamma) {
    static const Transfer stored(false);
    static const Transfer srgb(true);
    return gamma == MipGamma::Srgb ? srgb : stored;
}

constexpr float kByteToUnit = 1.0f / 255;

// Below half a step of alpha a pixel is invisible, and colour divided by its alpha means
// nothing: such a pixel takes the plain average.
constexpr float kVisibleAlpha = 0.5f / 255;

// One axis of the halving: output i reads source indices factor x i + first + t for t below
// `taps`, weighted by weights[t]. An axis of 1 pixel is copied.
struct Axis {
    int64_t source = 0;
    uint32_t output = 0;
    int64_t factor = 1;
    int64_t first = 0;
    const float* weights = &kOne;
    size_t taps = 1;

    static constexpr float kOne = 1.0f;
};

Axis AxisOf(uint32_t side, const std::vector<float>& halving) {
    Axis axis;
    axis.source = side;
    axis.output = side;
    if (side < 2) return axis;
    axis.output = side / 2;
    axis.factor = 2;
    axis.first = 1 - int64_t(halving.size() / 2);
    axis.weights = halving.data();
    axis.taps = halving.size();
    return axis;
}

// C floats a pixel: red, green, blue, alpha; with alpha weighting, red, green and blue times
// alpha, alpha, then red, green and blue plain.
template <int C>
void DecodeRow(const uint8_t* rgba, size_t width, const Transfer& transfer, float* out) {
    for (size_t x = 0; x < width; ++x, rgba += 4, out += C) {
        const float alpha = rgba[3] * kByteToUnit;
        for (int c = 0; c < 3; ++c) {
            const float value = transfer.toValue[rgba[c]];
            if constexpr (C == 7) {
                out[c] = value * alpha;
                out[4 + c] = value;
            } else {
                out[c] = value;
            }
        }
        out[3] = alpha;
    }
}

template <int C> void StorePixel(const float* sum, const Transfer& transfer, uint8_t* out) {
    const float alpha = std::clamp(sum[3], 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
        float value = sum[c];
        if constexpr (C == 7) value = sum[3] >= kVisibleAlpha ? sum[c] / sum[3] : sum[4 + c];
        out[c] = transfer.ToByte(value);
    }
    out[3] = uint8_t(alpha * 255 + 0.5f);
}

// Output rows a worker takes at a time: each band decodes the kernel's rows above its first
// row again, (taps - 2) for 2 x kBandRows rows, about 8% more decoding for Lanczos.
constexpr uint32_t kBandRows = 64;

// Output rows [first, end) of the separable halving, C floats a pixel (DecodeRow, StorePixel),
// into `half`. The buffers are the band's own, so that bands can run on separate threads.
template <int C>
void HalveBand(const LevelImage& level, MipWrap wrap, const Transfer& transfer, const Axis& across,
               const Axis& down, uint32_t first, uint32_t end, LevelImage& half) {
    const size_t width = level.width;
    const int64_t taps = int64_t(down.taps);
    // Decoded source rows, each kept in slot (row index mod taps) while the window holds it.
    std::vector<float> window(size_t(taps) * width * C);
    std::vector<int64_t> held(size_t(taps), -1);
    // One row summed down the kernel, with the pixels beyond both edges that `across` reads.
    const int64_t left = -across.first;
    const size_t paddedWidth = size_t(left) + width + across.taps;
    std::vector<float> row(paddedWidth * C);
    std::vector<const float*> rows(static_cast<size_t>(taps));
    uint8_t* out = half.pixels.data() + size_t(first) * half.width * 4;
    for (uint32_t y = first; y < end; ++y) {
        for (int64_t t = 0; t < taps; ++t) {
            const int64_t j = down.factor * y + down.first + t;
            const size_t slot = size_t((j % taps + taps) % taps);
            float* const decoded = window.data() + slot * width * C;
            const size_t source = Wrapped(j, down.source, wrap);
            if (held[slot] != int64_t(source)) {
                DecodeRow<C>(level.pixels.data() + source * width * 4, width, transfer, decoded);
                held[slot] = int64_t(source);
            }
            rows[size_t(t)] = decoded;
        }
        // The taps are summed a stretch at a time, so that the sums stay in the nearest cache.
        float* const middle = row.data() + size_t(left) * C;
        constexpr size_t kStretch = 1024;
        for (size_t begin = 0; begin < width * C; begin += kStretch) {
            const size_t stop = std::min(width * C, begin + kStretch);
            const float weight0 = down.weights[0];
            for (size_t i = begin; i < stop; ++i)
                middle[i] = weight0 * rows[0][i];
            for (size_t t = 1; t < rows.size(); ++t) {
                const float weight = down.weights[t];
                const float* const in = rows[t];
                for (size_t i = begin; i < stop; ++i)
                    middle[i] += weight * in[i];
            }
        }
        for (size_t p = 0; p < paddedWidth; ++p) {
            const int64_t x = int64_t(p) - left;
            if (x >= 0 && x < int64_t(width)) continue;
            const size_t from = Wrapped(x, across.source, wrap);
            std::copy_n(middle + from * C, C, row.data() + p * C);
        }
        for (uint32_t x = 0; x < across.output; ++x, out += 4) {
            const float* in = row.data() + size_t(across.factor * x) * C;
            // In a local array, so that the compiler keeps a pixel's sums in registers.
            float sum[C] = {};
            for (size_t t = 0; t < across.taps; ++t, in += C) {
                const float weight = across.weights[t];
                for (int c = 0; c < C; ++c)
                    sum[c] += weight * in[c];
            }
            StorePixel<C>(sum, transfer, out);
        }
    }
}

template <int C>
LevelImage Halve(const LevelImage& level, const MipOptions& options, unsigned workers) {
    const Transfer& transfer = TransferFor(options.gamma);
    const std::vector<float> halving = HalvingKernel(options.filter);
    const Axis across = AxisOf(level.width, halving);
    const Axis down = AxisOf(level.height, halving);
    LevelImage half;
    half.width = across.output;
    half.height = down.output;
    half.pixels.resize(size_t(half.width) * half.height * 4);
    const uint32_t bands = half.height / kBandRows + (half.height % kBandRows != 0 ? 1 : 0);
    RunRowsInTurn(bands, workers, [&](uint32_t band) {
        const uint32_t first = band * kBandRows;
        HalveBand<C>(level, options.wrap, transfer, across, down, first,
                     std::min(half.height, first + kBandRows), half);
    });
    return half;
}

} // namespace

std::vector<float> HalvingKernel(MipFilter filter) {
    const FilterShape shape = ShapeOf(filter);
    const int r = int(std::ceil(2 * shape.radius));
    std::vector<double> weights(size_t(2 * r));
    double total = 0;
    for (int t = 0; t < 2 * r; ++t) {
        // Source pixel 2i - r + 1 + t lies t - r + 0.5 source pixels from output pixel i's
        // centre, half that in output pixels.
        weights[size_t(t)] = shape.at((t - r + 0.5) / 2);
        total += weights[size_t(t)];
    }
    std::vector<float> kernel;
    for (const double weight : weights)
        kernel.push_back(float(weight / total));
    return kernel;
}

unsigned FilterWorkersFor(uint32_t width, uint32_t height) {
    return WorkersFor(uint64_t(width) * height, kPixelsPerWorker);
}

LevelImage FilterHalveLevel(const LevelImage& level, const MipOptions& options, unsigned workers) {
    return options.weightAlpha ? Halve<7>(level, options, workers)
                               : Halve<4>(level, options, workers);
}

LevelImage FilterHalveLevel(const LevelImage& level, const MipOptions& options) {
    return FilterHalveLevel(level, options, FilterWorkersFor(level.width / 2, level.height / 2));
}

AlphaProbe AlphaProbeOf(const LevelImage& level, const MipOptions& options) {
    return {&level, options.wrap, HalvingKernel(options.filter)};
}

float HalvedAlphaAt(const AlphaProbe& probe, uint32_t x, uint32_t y) {
    const LevelImage& level = *probe.level;
    const Axis across = AxisOf(level.width, probe.kernel);
    const Axis down = AxisOf(level.height, probe.kernel);
    float sum = 0;
    for (size_t ty = 0; ty < down.taps; ++ty) {
        const size_t row =
            Wrapped(down.factor * y + down.first + int64_t(ty), down.source, probe.wrap);
        const uint8_t* const pixels = level.pixels.data() + row * level.width * 4;
        float rowSum = 0;
        for (size_t tx = 0; tx < across.taps; ++tx) {
            const size_t column =
                Wrapped(across.factor * x + across.first + int64_t(tx), across.source, probe.wrap);
            rowSum += across.weights[tx] * (pixels[column * 4 + 3] * kByteToUnit);
        }
        sum += down.weights[ty] * rowSum;
    }
    return std::clamp(sum, 0.0f, 1.0f);
}

} // namespace blp::internal
