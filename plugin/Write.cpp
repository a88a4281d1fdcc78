#include "Write.h"

#include "BLP/Encode.h"
#include "DataFork.h"
#include "Handlers.h"
#include "HostImage.h"
#include "PIErrors.h"
#include "PISuites.h"
#include "PluginGlobals.h"
#include "RowBuffer.h"
#include "SaveOptions.h"
#include "StatusCodes.h"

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

// The options dialog stores exactly two values 0..3; anything else did not come from it.
bool AreValidSaveOptions(const SaveOptions& options) {
    auto inRange = [](int32_t value) { return value >= 0 && value <= 3; };
    return options.size() >= 2 && inRange(options[0]) && inRange(options[1]);
}

// The planes to ask the host for: 4 or 3 of an 8-bit RGB document, 2 or 1 of an 8-bit
// grayscale one; 0 when the document's mode or depth cannot be saved.
int16_t PlanesToFetch() {
    const FormatRecord& record = *gFormatRecord;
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
        *gResult = gFormatRecord->advanceState();
        if (*gResult != noErr) return;
        if (planes == kPlanes) {
            level0.pixels.insert(level0.pixels.end(), hostRow, hostRow + levelRowBytes);
        } else {
            level0.pixels.resize(level0.pixels.size() + levelRowBytes);
            ExpandRow(hostRow, planes, width,
                      level0.pixels.data() + level0.pixels.size() - levelRowBytes);
        }
        gFormatRecord->progressProc(r + 1, height);
    }
}

// The whole file, in pieces of the largest count the host's write honours (it keeps only the
// low 16 bits of a count), back to back.
void WriteFile(const std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < bytes.size() && *gResult == noErr; at += kLargestWrite) {
        WriteBytes(uint32_t(std::min(kLargestWrite, bytes.size() - at)), bytes.data() + at);
    }
}

} // namespace

void OptionsPrepare() {
    gFormatRecord->maxData = 0;
    const VPoint size = GetHostImageSize();
    // errReportString, or the host would show a generic failure instead of the message.
    if (!blp::IsPowerOfTwo(uint32_t(size.h)) || !blp::IsPowerOfTwo(uint32_t(size.v))) {
        *gResult = HostCodeOf(blp::Status::NotPowerOfTwo);
        return;
    }
    if (PlanesToFetch() == 0) {
        gFormatRecord->errorString = kImageModeMessage;
        *gResult = errReportString;
    }
}

void WriteBytes(uint32_t count, const void* bytes) {
    if (*gResult != noErr) return;
    uint32_t written = count;
    *gResult = WriteDataFork(gFormatRecord->dataFork, &written, bytes);
    if (*gResult == noErr && written != count) *gResult = dskFulErr;
}

void EstimatePrepare() {
    gFormatRecord->maxData = 0;
}

void EstimateStart() {
    const VPoint size = GetHostImageSize();
    // Unsigned 32-bit arithmetic: the host gets the low 32 bits of the sum.
    const uint32_t width = uint32_t(size.h);
    const uint32_t height = uint32_t(size.v);
    const uint32_t planeRowBytes = (width * uint32_t(gFormatRecord->depth) + 7) / 8;
    uint32_t estimate = uint32_t(gFormatRecord->imageRsrcSize) +
                        planeRowBytes * uint32_t(gFormatRecord->planes) * height +
                        uint32_t(blp::kHeaderSize);
    if (gFormatRecord->imageMode == plugInModeIndexedColor) estimate += kIndexedColorTableBytes;
    gFormatRecord->minDataBytes = int32_t(estimate);
    gFormatRecord->maxDataBytes = int32_t(estimate);
    gFormatRecord->data = nullptr;
}

void WritePrepare() {
    gFormatRecord->maxData = 0;
}

void WriteStart() {
    if (*gResult != noErr) return;
    const VPoint size = GetHostImageSize();
    const int32_t width = size.h;
    const int32_t height = size.v;
    const int16_t planes = PlanesToFetch();
    if (!IsWritableSize(width, height) || planes == 0 || !AreValidSaveOptions(gSaveOptions)) {
        *gResult = paramErr;
        return;
    }

    *gResult = SeekDataFork(gFormatRecord->dataFork, 0);
    if (*gResult != noErr) return;

    const blp::SaveChoice choice = blp::ChooseEncoding(gSaveOptions[0], gSaveOptions[1]);
    DescribeInterleavedRows(planes, width);
    RowBuffer row(uint32_t(gFormatRecord->rowBytes));
    if (!row.bytes()) {
        *gResult = memFullErr;
        return;
    }

    blp::LevelImage level0;
    level0.width = uint32_t(width);
    level0.height = uint32_t(height);
    FetchRows(level0, planes, row.bytes());
    // A refused row leaves nothing to write; encoding anyway could only replace the host's
    // code with an allocation failure.
    if (*gResult != noErr) return;

    const blp::EncodedImage image = blp::EncodeImage(std::move(level0), choice);
    *gResult = HostCodeOf(image.status);
    WriteFile(image.bytes);
}
