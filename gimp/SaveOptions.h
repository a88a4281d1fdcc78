#pragma once
// The save choices as file-blp-save and its dialog take them, and which of them go together.
#include <cstdint>
#include <vector>

struct SaveOptions {
    int32_t version = 2;
    int32_t compression = 1; // 0 indexed, 1 dxt, 2 dxt5, 3 uncompressed, 4 jpeg
    int32_t alpha = 8;       // bits: 0, 1, 4 or 8
    int32_t quality = 75;    // JPEG, 1 to 100
    int32_t mipmaps = 0;     // 0: generated from the drawable, 1: the image's layers, top first
};

constexpr int32_t kCompressionIndexed = 0;
constexpr int32_t kCompressionDxt = 1;
constexpr int32_t kCompressionDxt5 = 2;
constexpr int32_t kCompressionUncompressed = 3;
constexpr int32_t kCompressionJpeg = 4;

// What the dialog offers: the compressions of a version, the alpha depths of a compression
// (in the procedure's numbering), and whether the JPEG quality applies.
std::vector<int32_t> OfferedCompressions(int32_t version);
std::vector<int32_t> OfferedAlphas(int32_t version, int32_t compression);
bool TakesQuality(const SaveOptions& options);

// `value` when `offered` holds it, else the first offered value: how the dialog keeps a
// choice valid when the version or compression changes.
int32_t KeepOffered(int32_t value, const std::vector<int32_t>& offered);
