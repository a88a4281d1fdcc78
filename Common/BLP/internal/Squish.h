#pragma once
// libsquish's flags for the codec's DXT formats; libsquish stays inside the codec's sources.
#include "BLP/Header.h"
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

} // namespace blp::internal
