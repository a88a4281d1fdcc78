#pragma once
// `blpconv compare`: every distinct save choice side by side, and the one to pick.
#include "BLP/Encode.h"
#include "BLP/LevelImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace blpconv {

enum class AlphaClass { None, OneBit, FewLevels, Smooth };

const char* AlphaClassName(AlphaClass alphaClass);

// none: every alpha 255; 1-bit: only 0 and 255; few levels: at most 16 values; else smooth.
AlphaClass ClassifyAlpha(const blp::LevelImage& rgba);

// The alpha a save choice can hold, by the blocks or plane it writes.
AlphaClass AlphaCarried(const blp::SaveRequest& request);

struct Quality {
    double colorPsnr = 0; // red, green and blue together; infinity when identical
    double alphaPsnr = 0; // an image without alpha counts as alpha 255
    int maxDifference = 0;
};

// Two images of the same size, 3 or 4 planes each.
Quality MeasureQuality(const blp::LevelImage& reference, const blp::LevelImage& test);

struct ChoiceResult {
    std::string name; // "indexed/8", "dxt5", ...
    blp::Compression compression = blp::Compression::Indexed;
    uint8_t alphaDepth = 0; // as given with --alpha
    blp::SaveRequest request;
    AlphaClass carries = AlphaClass::None;
    uint64_t fileSize = 0;
    Quality quality;
    double encodeMilliseconds = 0;
    bool candidate = false; // carries at least the source's alpha class
    double score = 0;       // the lower of colour and alpha PSNR
};

struct Comparison {
    AlphaClass source = AlphaClass::None;
    std::vector<ChoiceResult> choices;
    size_t best = 0;        // highest score among the indexed and DXT candidates
    size_t recommended = 0; // smallest candidate within 1 dB of the best score
    std::string error;      // set when a choice could not be encoded or decoded back
};

// The distinct requests a version's kinds and alpha depths make, in the order of --compression
// and --alpha: for BLP2 the 4 x 4 dialog choices (11 of them), for BLP1 indexed with each depth
// and JPEG with none or 8 at `quality` (6).
std::vector<ChoiceResult> DistinctChoices(blp::Version version = blp::Version::Blp2,
                                          uint8_t quality = blp::kDefaultJpegQuality);

// Encodes, decodes level 0 back and measures every choice of the version.
Comparison CompareChoices(const blp::LevelImage& rgba, blp::Version version = blp::Version::Blp2,
                          uint8_t quality = blp::kDefaultJpegQuality);

std::string CompareText(const std::string& file, const Comparison& comparison);
std::string CompareJson(const std::string& file, const Comparison& comparison);

} // namespace blpconv
