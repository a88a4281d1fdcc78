/*
 * Improves one already encoded colour block by alternating two steps. With each pixel's index held
 * fixed, the two ends are solved to fit the source colours; the ends are then rounded to 565 and
 * every pixel picks its nearest palette colour again. Up to three rounds run, ending early when
 * the indices or the rounded ends no longer give two distinct colours. Only four-colour blocks are
 * handled, so the first end stays above the second throughout.
 */
#include "internal/DxtRefine.h"

#include <algorithm>
#include <cmath>

namespace blp::internal {
namespace {

uint16_t ReadLe16(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}

void WriteLe16(uint16_t value, uint8_t* at) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

// Solved ends can fall outside 0 to 255, hence the clamp. 128 at 31 levels is 15.56, stored as 16.
int Quantise(float value, int levels) {
    return std::clamp(int(std::lround(value * levels / 255.0f)), 0, levels);
}

uint16_t To565(const float rgb[3]) {
    return uint16_t(Quantise(rgb[0], 31) << 11 | Quantise(rgb[1], 63) << 5 | Quantise(rgb[2], 31));
}

// As decoders expand 565: the high bits repeated into the low ones.
void Expand565(uint16_t value, int rgb[3]) {
    const int r = value >> 11 & 31, g = value >> 5 & 63, b = value & 31;
    rgb[0] = r << 3 | r >> 2;
    rgb[1] = g << 2 | g >> 4;
    rgb[2] = b << 3 | b >> 2;
}

// The share of the second end in the colour of each index of a four-colour block.
constexpr float kSecondShare[4] = {0, 1, 1.0f / 3, 2.0f / 3};

// The four palette colours a decoder makes of two ends in four-colour mode.
void Palette(uint16_t first, uint16_t second, int palette[4][3]) {
    Expand565(first, palette[0]);
    Expand565(second, palette[1]);
    for (int c = 0; c < 3; ++c) {
        palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
        palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
    }
}

// Ends solved for the indices by weighted least squares; false when the indices cannot tell
// the two ends apart (all on one colour).
bool SolveEnds(const uint8_t* source, const float* weights, const int* indices, float first[3],
               float second[3]) {
    float aa = 0, ab = 0, bb = 0, ax[3] = {}, bx[3] = {};
    for (int i = 0; i < 16; ++i) {
        const float w = weights[i];
        if (w == 0) continue;
        const float t = kSecondShare[indices[i]], s = 1 - t;
        // Sums of the 2 x 2 normal equations: each pixel is modelled as s * first + t * second.
        aa += w * s * s;
        ab += w * s * t;
        bb += w * t * t;
        for (int c = 0; c < 3; ++c) {
            ax[c] += w * s * source[4 * i + c];
            bx[c] += w * t * source[4 * i + c];
        }
    }
    const float det = aa * bb - ab * ab;
    // The limit scales with the weights, so faint pixels are not rejected for being faint. With
    // all pixels on index 2, aa * bb and ab * ab are equal and det is 0.
    if (std::fabs(det) < 1e-6f * (aa + bb) * (aa + bb)) return false;
    for (int c = 0; c < 3; ++c) {
        first[c] = (bb * ax[c] - ab * bx[c]) / det;
        second[c] = (aa * bx[c] - ab * ax[c]) / det;
    }
    return true;
}

int Nearest(const uint8_t* pixel, const int palette[4][3]) {
    int best = 0, bestDistance = 1 << 30;
    for (int k = 0; k < 4; ++k) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = pixel[c] - palette[k][c];
            distance += d * d;
        }
        // Strict comparison: on a tie the lowest index wins.
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

bool RefineColourBlock(const uint8_t source[64], int mask, const uint8_t colour[8],
                       uint8_t refined[8]) {
    uint16_t first = ReadLe16(colour), second = ReadLe16(colour + 2);
    // Ends in this order do not select four-colour mode in DXT1, so kSecondShare would not apply.
    // `refined` is left untouched.
    if (first <= second) return false;
    float weights[16];
    int indices[16];
    bool seen = false;
    for (int i = 0; i < 16; ++i) {
        // Pixels outside the mask or with alpha 0 do not pull on the ends, yet still receive an
        // index.
        weights[i] = (mask >> i & 1) ? source[4 * i + 3] / 255.0f : 0;
        seen = seen || weights[i] > 0;
        indices[i] = colour[4 + i / 4] >> (2 * (i % 4)) & 3;
    }
    if (!seen) return false;
    for (int round = 0; round < 3; ++round) {
        float a[3], b[3];
        if (!SolveEnds(source, weights, indices, a, b)) break;
        uint16_t qa = To565(a), qb = To565(b);
        if (qa == qb) break; // one colour: four-colour mode needs two ends
        // Swapping needs no index remapping, as the indices are chosen afresh from the swapped
        // palette below.
        if (qa < qb) std::swap(qa, qb);
        first = qa;
        second = qb;
        int palette[4][3];
        Palette(first, second, palette);
        for (int i = 0; i < 16; ++i)
            indices[i] = Nearest(source + 4 * i, palette);
    }
    // If the first round broke off, these are still the input's ends and indices, so the block
    // comes out unchanged.
    WriteLe16(first, refined);
    WriteLe16(second, refined + 2);
    for (int row = 0; row < 4; ++row)
        refined[4 + row] = uint8_t(indices[4 * row] | indices[4 * row + 1] << 2 |
                                   indices[4 * row + 2] << 4 | indices[4 * row + 3] << 6);
    return true;
}

} // namespace blp::internal
