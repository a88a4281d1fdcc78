/*
 * Compares the mip and DXT option sets field by field, refuses values out of range, and tells
 * whether mips need more than a plain box average.
 */
#include "BLP/QualityOptions.h"

namespace blp {

bool operator==(const MipOptions& a, const MipOptions& b) {
    return a.filter == b.filter && a.wrap == b.wrap && a.gamma == b.gamma &&
           a.weightAlpha == b.weightAlpha && a.coverageThreshold == b.coverageThreshold;
}

bool operator==(const DxtOptions& a, const DxtOptions& b) {
    return a.fit == b.fit && a.metric == b.metric && a.weightAlpha == b.weightAlpha;
}

bool IsValid(const MipOptions& options) {
    // A NaN threshold fails all three comparisons and is refused; 0 and 0.5 pass, 1 does not.
    const float t = options.coverageThreshold;
    return options.filter <= MipFilter::Kaiser && options.wrap <= MipWrap::Mirror &&
           options.gamma <= MipGamma::Srgb && (t == 0 || (t > 0 && t < 1));
}

bool IsValid(const DxtOptions& options) {
    return options.fit <= DxtFit::Balanced && options.metric <= DxtMetric::Uniform;
}

// Wrap and coverageThreshold do not count.
bool FiltersBeyondBox(const MipOptions& options) {
    return options.filter != MipFilter::Box || options.gamma != MipGamma::Off ||
           options.weightAlpha;
}

} // namespace blp
