#pragma once
// libsquish's flags for the codec's DXT formats; libsquish stays inside the codec's sources.
#include "BLP/Header.h"
#include "BLP/QualityOptions.h"
#include "Layout.h"

#include <squish.h>

namespace blp::internal {

inline int SquishFlags(DxtFormat format) {
    switch (format) {
    case DxtFormat::Dxt1:
        return squish::kDxt1;
    case DxtFormat::Dxt3:
        return squish::kDxt3;
    case DxtFormat::Dxt5:
        return squish::kDxt5;
    default:
        return 0;
    }
}

// The format's flags with the options' fit and alpha weighting. The default cluster fit adds
// no flag, as libsquish takes none as cluster fit.
inline int SquishFlags(DxtFormat format, const DxtOptions& options) {
    int flags = SquishFlags(format);
    if (options.fit == DxtFit::Iterative) flags |= squish::kColourIterativeClusterFit;
    if (options.fit == DxtFit::Range) flags |= squish::kColourRangeFit;
    if (options.weightAlpha) flags |= squish::kWeightColourByAlpha;
    return flags;
}

// libsquish's colour metric for the options: its documented perceptual weights, or none, which
// it takes as equal weights.
inline float* SquishMetric(const DxtOptions& options) {
    static float perceptual[3] = {0.2126f, 0.7152f, 0.0722f};
    return options.metric == DxtMetric::Perceptual ? perceptual : nullptr;
}

} // namespace blp::internal
