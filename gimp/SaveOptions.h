#pragma once
// The save choices as file-blp-save, file-blp-save2 and the dialog number them, and the codec's
// request for them.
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
    // file-blp-save2's quality options, numbered as the codec's enums; file-blp-save keeps the
    // defaults.
    int32_t mipFilter = 0;      // 0 box, 1 triangle, 2 mitchell, 3 lanczos, 4 kaiser
    int32_t mipWrap = 0;        // 0 clamp, 1 repeat, 2 mirror
    int32_t mipGamma = 0;       // 0 off, 1 srgb
    int32_t mipWeightAlpha = 0; // 0 or 1
    float alphaCoverage = 0;    // 0 off, else a threshold inside (0, 1)
    int32_t dxtFit = 0;         // 0 cluster, 1 iterative, 2 range, 3 balanced
    int32_t dxtMetric = 0;      // 0 perceptual, 1 uniform
    int32_t dxtWeightAlpha = 0; // 0 or 1
};

constexpr int32_t kCompressionJpeg = int32_t(blp::Compression::Jpeg);

// Why a value lies outside the procedures' numbering (empty when none does). Which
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
// The mip options make the generated levels; layers given as levels are stored as they are.
bool TakesMipOptions(const SaveOptions& options);
// The DXT options fit DXT blocks, which only the DXT compressions write.
bool TakesDxtOptions(const SaveOptions& options);
// Whether any quality option differs from its default: the dialog then shows them open.
bool AsksForQuality(const SaveOptions& options);

// `value` when `offered` holds it, else the first offered value: how the dialog keeps a
// choice valid when the version or compression changes.
int32_t KeepOffered(int32_t value, const std::vector<int32_t>& offered);
