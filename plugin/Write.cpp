#include "Write.h"

#include "BLP/Encode.h"
#include "DataFork.h"
#include "Handlers.h"
#include "HostCodes.h"
#include "HostImage.h"
#include "PIErrors.h"
#include "PISuites.h"
#include "PluginGlobals.h"
#include "RowBuffer.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Level 0 holds red, green, blue and alpha, one byte each.
constexpr int16_t kPlanes = 4;
// Extra bytes the estimate allows for an indexed image's colour table.
constexpr uint32_t kIndexedColorTableBytes = 768;
// The host's write takes a count's low 16 bits only.
constexpr size_t kLargestWrite = 65535;

// Only such sides halve into the levels the file's tables describe; OptionsPrepare refuses
// the others, but a host may call WriteStart without it. The width must also keep
// rowBytes within the host's 32-bit field.
bool IsWritableSize(int32_t width, int32_t height) {
    return width > 0 && height > 0 && blp::IsPowerOfTwo(uint32_t(width)) &&
           blp::IsPowerOfTwo(uint32_t(height)) &&
           width <= std::numeric_limits<int32_t>::max() / kPlanes;
}

// The planes to ask the host for: 4 or 3 of an 8-bit RGB document, 2 or 1 of an 8-bit
// grayscale one; 0 when the document's mode or depth cannot be saved.
int16_t PlanesToFetch() {
    const FormatRecord& record = *gPlugin.formatRecord;
    if (record.depth != 8) return 0;
    // Planes past the colour and transparency planes are extra channels the file cannot hold.
    if (record.imageMode == plugInModeRGBColor && record.planes >= 3)
        return std::min<int16_t>(record.planes, 4);
    if (record.imageMode == plugInModeGrayScale && record.planes >= 1)
        return std::min<int16_t>(record.planes, 2);
    return 0;
}

// Grey fills red, green and blue; without a transparency plane every pixel is opaque.
void ExpandRow(const uint8_t* row, int16_t planes, int32_t width, uint8_t* rgba) {
    for (int32_t x = 0; x < width; ++x, row += planes, rgba += kPlanes) {
        const bool grey = planes <= 2;
        rgba[0] = row[0];
        rgba[1] = grey ? row[0] : row[1];
        rgba[2] = grey ? row[0] : row[2];
        rgba[3] = planes == 2 ? row[1] : 255;
    }
}

// Rows are appended as they arrive, into storage reserved for all of them: no byte of level 0
// is written before its row.
void FetchRows(blp::LevelImage& level0, int16_t planes, const char* row) {
    // The host's rectangle and progress are int32; IsWritableSize kept the sides within it.
    const int32_t width = int32_t(level0.width);
    const int32_t height = int32_t(level0.height);
    const size_t levelRowBytes = size_t(width) * kPlanes;
    level0.pixels.reserve(levelRowBytes * size_t(height));
    const uint8_t* hostRow = reinterpret_cast<const uint8_t*>(row);
    for (int32_t r = 0; r < height; ++r) {
        SetHostRect(VRect{r, 0, r + 1, width});
        *gPlugin.result = gPlugin.formatRecord->advanceState();
        if (*gPlugin.result != noErr) return;
        if (planes == kPlanes) {
            level0.pixels.insert(level0.pixels.end(), hostRow, hostRow + levelRowBytes);
        } else {
            level0.pixels.resize(level0.pixels.size() + levelRowBytes);
            ExpandRow(hostRow, planes, width,
                      level0.pixels.data() + level0.pixels.size() - levelRowBytes);
        }
        gPlugin.formatRecord->progressProc(r + 1, height);
    }
}

// The whole file, in pieces of the largest count the host's write honours (it keeps only the
// low 16 bits of a count), back to back.
void WriteFile(const std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < bytes.size() && *gPlugin.result == noErr; at += kLargestWrite) {
        WriteBytes(uint32_t(std::min(kLargestWrite, bytes.size() - at)), bytes.data() + at);
    }
}

} // namespace

void OptionsPrepare() {
    gPlugin.formatRecord->maxData = 0;
    const VPoint size = GetHostImageSize();
    // errReportString, or the host would show a generic failure instead of the message.
    if (!blp::IsPowerOfTwo(uint32_t(size.h)) || !blp::IsPowerOfTwo(uint32_t(size.v))) {
        *gPlugin.result = HostCodeOf(blp::Status::NotPowerOfTwo);
        return;
    }
    if (PlanesToFetch() == 0) {
        gPlugin.formatRecord->errorString = kImageModeMessage;
        *gPlugin.result = errReportString;
    }
}

void WriteBytes(uint32_t count, const void* bytes) {
    if (*gPlugin.result != noErr) return;
    uint32_t written = count;
    *gPlugin.result = WriteDataFork(gPlugin.formatRecord->dataFork, &written, bytes);
    if (*gPlugin.result == noErr && written != count) *gPlugin.result = dskFulErr;
}

void EstimatePrepare() {
    gPlugin.formatRecord->maxData = 0;
}

void EstimateStart() {
    const VPoint size = GetHostImageSize();
    // Unsigned 32-bit arithmetic: the host gets the low 32 bits of the sum.
    const uint32_t width = uint32_t(size.h);
    const uint32_t height = uint32_t(size.v);
    const uint32_t planeRowBytes = (width * uint32_t(gPlugin.formatRecord->depth) + 7) / 8;
    uint32_t estimate = uint32_t(gPlugin.formatRecord->imageRsrcSize) +
                        planeRowBytes * uint32_t(gPlugin.formatRecord->planes) * height +
                        uint32_t(blp::kHeaderSize);
    if (gPlugin.formatRecord->imageMode == plugInModeIndexedColor)
        estimate += kIndexedColorTableBytes;
    gPlugin.formatRecord->minDataBytes = int32_t(estimate);
    gPlugin.formatRecord->maxDataBytes = int32_t(estimate);
    gPlugin.formatRecord->data = nullptr;
}

void WritePrepare() {
    gPlugin.formatRecord->maxData = 0;
}

void WriteStart() {
    if (*gPlugin.result != noErr) return;
    const VPoint size = GetHostImageSize();
    const int32_t width = size.h;
    const int32_t height = size.v;
    const int16_t planes = PlanesToFetch();
    // A request comes only from an options dialog confirmed with OK.
    if (!IsWritableSize(width, height) || planes == 0 || !gPlugin.saveRequest ||
        !blp::IsWritable(*gPlugin.saveRequest)) {
        *gPlugin.result = paramErr;
        return;
    }

    *gPlugin.result = SeekDataFork(gPlugin.formatRecord->dataFork, 0);
    if (*gPlugin.result != noErr) return;

    DescribeInterleavedRows(planes, width);
    RowBuffer row(uint32_t(gPlugin.formatRecord->rowBytes));
    if (!row.bytes()) {
        *gPlugin.result = memFullErr;
        return;
    }

    blp::LevelImage level0;
    level0.width = uint32_t(width);
    level0.height = uint32_t(height);
    FetchRows(level0, planes, row.bytes());
    // A refused row leaves nothing to write; encoding anyway could only replace the host's
    // code with an allocation failure.
    if (*gPlugin.result != noErr) return;

    blp::EncodedImage image =
        blp::EncodeImage(std::move(level0), *gPlugin.saveRequest, std::move(gPlugin.fileBytes));
    *gPlugin.result = HostCodeOf(image.status);
    WriteFile(image.bytes);
    gPlugin.fileBytes = std::move(image.bytes);
}
