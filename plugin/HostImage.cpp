/*
 * Carries image sizes, rectangles and row layout between the plug-in and the host's record. The
 * coordinate width is decided afresh at each call from two flags in the record, so they must be
 * set before any size or rectangle is exchanged.
 */
#include "HostImage.h"

#include "PluginGlobals.h"

namespace {

bool Uses32BitCoordinates() {
    return gPlugin.formatRecord->HostSupports32BitCoordinates != 0 &&
           gPlugin.formatRecord->PluginUsing32BitCoordinates != 0;
}

// The 16-bit fields keep only the low 16 bits of a coordinate.
int16_t Low16(int32_t value) {
    // 70000 becomes 4464, and 40000 becomes -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

} // namespace

VPoint GetHostImageSize() {
    if (Uses32BitCoordinates()) return gPlugin.formatRecord->imageSize32;
    return VPoint{gPlugin.formatRecord->imageSize.v, gPlugin.formatRecord->imageSize.h};
}

void SetHostImageSize(VPoint size) {
    if (Uses32BitCoordinates()) {
        gPlugin.formatRecord->imageSize32 = size;
        return;
    }
    gPlugin.formatRecord->imageSize = Point16{Low16(size.v), Low16(size.h)};
}

// For RGBA rows of 100 pixels: planes 0 to 3, 4 bytes from pixel to pixel, 400 bytes a row. The
// planes count from 0, hence the last one is `planes` - 1.
void DescribeInterleavedRows(int16_t planes, int32_t width) {
    FormatRecord& record = *gPlugin.formatRecord;
    record.planes = planes;
    record.loPlane = 0;
    record.hiPlane = static_cast<int16_t>(planes - 1);
    record.colBytes = static_cast<int16_t>(record.hiPlane - record.loPlane + 1);
    record.rowBytes = width * planes;
    record.depth = 8;
    record.planeBytes = 1;
    // The last plane is transparency when there is one: RGBA or grey with alpha.
    record.transparencyPlane = planes == 4 ? 3 : planes == 2 ? 1 : 0;
}

void SetHostRect(VRect rect) {
    if (Uses32BitCoordinates()) {
        gPlugin.formatRecord->theRect32 = rect;
        return;
    }
    gPlugin.formatRecord->theRect =
        Rect16{Low16(rect.top), Low16(rect.left), Low16(rect.bottom), Low16(rect.right)};
}
