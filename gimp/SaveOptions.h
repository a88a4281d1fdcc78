#pragma once
// The save choices as file-blp-save and its dialog number them, and the codec's request for
// them.
#include "BLP/SaveRequest.h"

#include <cstdint>
#include <string>
#include <vector>

struct SaveOptions {
    int32_t version = 2;
    int32_t compression = 1;                    // 0 indexed, 1 dxt, 2 dxt5, 3 uncompressed, 4 jpeg
    int32_t alpha = 8;                          // bits: 0, 1, 4 or 8
    int32_t quality = blp::kDefaultJpegQuality; // JPEG content only
    int32_t mipmaps = 0; // 0: generated from the drawable, 1: the image's layers, top first
};

constexpr int32_t kCompressionJpeg = int32_t(blp::Compression::Jpeg);

// Why a value lies outside the procedure's numbering (empty when none does). Which
// combinations the writer takes is the codec's to say, through the request.
std::string OutsideNumbering(const SaveOptions& options);

// The codec's request for options within the numbering.
blp::SaveRequest RequestFor(const SaveOptions& options);

// What the dialog offers: the versions the writer takes some request of, the compressions the
// writer takes for a version with some alpha depth, and the depths it takes for a compression.
std::vector<int32_t> OfferedVersions();
std::vector<int32_t> OfferedCompressions(int32_t version);
std::vector<int32_t> OfferedAlphas(int32_t version, int32_t compression);
bool TakesQuality(const SaveOptions& options);

// `value` when `offered` holds it, else the first offered value: how the dialog keeps a
// choice valid when the version or compression changes.
int32_t KeepOffered(int32_t value, const std::vector<int32_t>& offered);
