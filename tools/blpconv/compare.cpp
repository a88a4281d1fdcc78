/*
 * Finds out which way of saving an image costs least for the quality it keeps. DistinctChoices
 * lists the save requests that can be written and really differ. CompareChoices encodes the image
 * with each one, decodes the result again and measures the loss. It then recommends the smallest
 * file among those that can hold the image's alpha and score close to the best. CompareText and
 * CompareJson print a finished comparison and need one without an error, because they index its
 * choices.
 */
#include "compare.h"

#include "blp_file.h"
#include "cli.h"
#include "json.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

namespace blpconv {
namespace {

// How far below the best score a choice may fall and still be recommended for its smaller file.
constexpr double kWithinDecibels = 1.0;

// Takes the sum of squared errors, not the mean: 3 samples with a sum of 3 have a mean of 1 and
// give about 48.13 dB. No error at all means infinity, which also avoids dividing by zero.
double Psnr(double squaredError, double samples) {
    if (squaredError == 0) return std::numeric_limits<double>::infinity();
    return 10.0 * std::log10(255.0 * 255.0 * samples / squaredError);
}

std::string Decibels(double value) {
    // Spelled out because the C library may print infinity in more than one way.
    if (std::isinf(value)) return "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool IsBlp1(const ChoiceResult& result) {
    return result.request.version == blp::Version::Blp1;
}

bool IsJpeg(const ChoiceResult& result) {
    return result.request.encoding == blp::Encoding::Jpeg;
}

// Rebuilds the options that make encode write this choice. The slash DistinctChoices puts in a
// name marks a kind whose alpha depth matters: "dxt/8" gives "--compression dxt --alpha 8".
// Without a slash, --alpha is left out as it changes nothing.
std::string Flags(const ChoiceResult& result) {
    std::string flags = IsBlp1(result) ? "--format blp1 " : "";
    flags += std::string("--compression ") + CompressionName(result.compression);
    if (result.name.find('/') != std::string::npos)
        flags += std::string(" --alpha ") + AlphaName(result.alphaDepth);
    if (IsJpeg(result)) flags += " --quality " + std::to_string(result.request.jpegQuality);
    return flags;
}

// The header's field for the request's encoding: BLP2's encoding, BLP1's compression.
int EncodingField(const blp::SaveRequest& request) {
    if (request.version == blp::Version::Blp2) return blp::Blp2EncodingOf(request.encoding);
    return int(request.encoding == blp::Encoding::Jpeg ? blp::kBlp1Jpeg : blp::kBlp1Palette);
}

} // namespace

const char* AlphaClassName(AlphaClass alphaClass) {
    switch (alphaClass) {
    case AlphaClass::None:
        return "none";
    case AlphaClass::OneBit:
        return "1-bit";
    case AlphaClass::FewLevels:
        return "few levels";
    case AlphaClass::Smooth:
        break;
    }
    return "smooth";
}

// Needs four planes per pixel, as it reads every fourth byte from index 3. It goes by which alpha
// values occur, not by how often, so one pixel can change the class.
AlphaClass ClassifyAlpha(const blp::LevelImage& rgba) {
    bool seen[256] = {};
    for (size_t i = 3; i < rgba.pixels.size(); i += 4)
        seen[rgba.pixels[i]] = true;
    const int distinct = int(std::count(std::begin(seen), std::end(seen), true));
    // A single value counts as no alpha only if it is 255. An image that is 0 throughout is
    // transparent and falls to the one-bit case.
    if (distinct == 1 && seen[255]) return AlphaClass::None;
    // The range covers 1 to 254, so only 0 and 255 pass as one-bit. Values 0 and 128 are just two,
    // yet they count as few levels.
    if (distinct <= 2 && !std::any_of(seen + 1, seen + 255, [](bool s) { return s; }))
        return AlphaClass::OneBit;
    // Sixteen is the number of values four bits can tell apart; a seventeenth makes the alpha
    // smooth.
    return distinct <= 16 ? AlphaClass::FewLevels : AlphaClass::Smooth;
}

// Puts a request on the same scale as ClassifyAlpha, so that CompareChoices can set what a file
// keeps against what the image needs. Any bit count other than 0, 1 or 4 counts as smooth.
AlphaClass AlphaCarried(const blp::SaveRequest& request) {
    switch (blp::AlphaBitsKept(request)) {
    case 0:
        return AlphaClass::None;
    case 1:
        return AlphaClass::OneBit;
    case 4:
        return AlphaClass::FewLevels;
    default:
        return AlphaClass::Smooth;
    }
}

// Both images must have the same width and height, since the loop runs over the size of the
// reference. Their plane counts may differ.
Quality MeasureQuality(const blp::LevelImage& reference, const blp::LevelImage& test) {
    const size_t n = size_t(reference.width) * reference.height;
    double colorError = 0;
    double alphaError = 0;
    Quality quality;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* a = reference.pixels.data() + i * size_t(reference.planes);
        const uint8_t* b = test.pixels.data() + i * size_t(test.planes);
        for (int c = 0; c < 4; ++c) {
            // A missing plane reads as 255, so an image without alpha counts as opaque. Set
            // against a source alpha of 0, it gives the full difference of 255.
            const int va = c < reference.planes ? a[c] : 255;
            const int vb = c < test.planes ? b[c] : 255;
            const int d = va - vb;
            (c < 3 ? colorError : alphaError) += double(d) * d;
            quality.maxDifference = std::max(quality.maxDifference, std::abs(d));
        }
    }
    // Colour has three samples for each pixel and alpha one, so the two figures are means over
    // their own samples. maxDifference covers all four channels together.
    quality.colorPsnr = Psnr(colorError, 3.0 * double(n));
    quality.alphaPsnr = Psnr(alphaError, double(n));
    return quality;
}

// The order follows the name table, then the alpha depths from 0 to 8. That order matters: of
// several equal requests the first one keeps its name.
std::vector<ChoiceResult> DistinctChoices(blp::Version version, uint8_t quality) {
    std::vector<ChoiceResult> choices;
    for (size_t k = 0; k < std::size(kCompressionNames); ++k) {
        // The index doubles as the enum value, so kCompressionNames must stay in the order of
        // blp::Compression.
        const blp::Compression kind = blp::Compression(k);
        std::vector<uint8_t> depths;
        for (const uint8_t depth : kAlphaDepths)
            if (blp::IsWritable(SaveRequestFor(version, kind, depth, quality)))
                depths.push_back(depth);
        if (depths.empty()) continue;
        // A kind whose alpha depths all write the same file needs no alpha in its name.
        const blp::SaveRequest first = SaveRequestFor(version, kind, depths[0], quality);
        bool alphaMatters = false;
        for (const uint8_t depth : depths)
            alphaMatters |= !(SaveRequestFor(version, kind, depth, quality) == first);
        for (const uint8_t depth : depths) {
            const blp::SaveRequest request = SaveRequestFor(version, kind, depth, quality);
            // Looks through all earlier choices, not just this kind's, so a kind that would repeat
            // another's request is left out. If depths 0 and 1 gave one request and 4 another, the
            // list would hold "/none" and "/4".
            const bool known = std::any_of(choices.begin(), choices.end(),
                                           [&](const auto& c) { return c.request == request; });
            if (known) continue;
            ChoiceResult result;
            result.name = CompressionName(kind);
            if (alphaMatters) result.name += std::string("/") + AlphaName(depth);
            result.compression = kind;
            result.alphaDepth = depth;
            result.request = request;
            result.carries = AlphaCarried(request);
            choices.push_back(result);
        }
    }
    return choices;
}

// The image needs four planes for ClassifyAlpha. The first choice that fails to encode or decode
// ends the whole comparison with an error, before best and recommended are set.
Comparison CompareChoices(const blp::LevelImage& rgba, blp::Version version, uint8_t quality) {
    Comparison comparison;
    comparison.source = ClassifyAlpha(rgba);
    comparison.choices = DistinctChoices(version, quality);
    for (ChoiceResult& result : comparison.choices) {
        // The clock covers the encoding only, not the decoding and measuring that follow.
        const auto start = std::chrono::steady_clock::now();
        const blp::EncodedImage encoded = blp::EncodeImage(rgba, result.request);
        const auto stop = std::chrono::steady_clock::now();
        if (encoded.status != blp::Status::Ok) {
            comparison.error = "cannot encode " + result.name + ": " + encoded.reason;
            return comparison;
        }
        const std::vector<uint8_t>& file = encoded.bytes;
        result.encodeMilliseconds = std::chrono::duration<double, std::milli>(stop - start).count();
        result.fileSize = file.size();
        blp::LevelImage decoded;
        std::string error;
        if (!DecodeBlp(file.data(), file.size(), 0, decoded, error)) {
            comparison.error = "the " + result.name + " file does not decode: " + error;
            return comparison;
        }
        result.quality = MeasureQuality(rgba, decoded);
        // Relies on AlphaClass being declared from none up to smooth. A one-bit request is no
        // candidate for an image with few levels, however good its colours are.
        result.candidate = result.carries >= comparison.source;
        // The weaker of the two figures counts, so fine colour cannot hide damaged alpha: 45 dB
        // and 30 dB score 30.
        result.score = std::min(result.quality.colorPsnr, result.quality.alphaPsnr);
    }

    const auto& choices = comparison.choices;
    double bestScore = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < choices.size(); ++i) {
        // BGRA is kept from setting the bar, as an exact copy scores infinity and would shut out
        // every lossy choice. The loop below can still recommend it.
        if (!choices[i].candidate || choices[i].request.encoding == blp::Encoding::Bgra) continue;
        if (choices[i].score > bestScore) {
            bestScore = choices[i].score;
            comparison.best = i;
        }
    }
    bool found = false;
    for (size_t i = 0; i < choices.size(); ++i) {
        const ChoiceResult& c = choices[i];
        // With a best score of 42 dB, a choice at 41.2 stays in and one at 40.9 drops out. If the
        // best is infinite, only infinite scores pass; if no candidate set a bar, it is minus
        // infinity and every candidate passes.
        if (!c.candidate || c.score < bestScore - kWithinDecibels) continue;
        const ChoiceResult& r = choices[comparison.recommended];
        // The first choice that passes is taken outright, because recommended means nothing until
        // found is set. After that a smaller file wins, and for equal sizes the higher score; a
        // full tie keeps the earlier one.
        if (!found || c.fileSize < r.fileSize || (c.fileSize == r.fileSize && c.score > r.score)) {
            comparison.recommended = i;
            found = true;
        }
    }
    return comparison;
}

std::string CompareText(const std::string& file, const Comparison& comparison) {
    std::string out = file + ": alpha " + AlphaClassName(comparison.source) + "\n";
    out += "  choice                   bytes  colour dB   alpha dB  encode ms  alpha kept\n";
    for (const ChoiceResult& c : comparison.choices) {
        char row[200];
        // The column widths match the heading above, so the two must change together.
        std::snprintf(row, sizeof row, "  %-18s %11llu %10s %10s %10.1f  %s\n", c.name.c_str(),
                      static_cast<unsigned long long>(c.fileSize),
                      Decibels(c.quality.colorPsnr).c_str(), Decibels(c.quality.alphaPsnr).c_str(),
                      c.encodeMilliseconds, c.candidate ? "yes" : "no");
        out += row;
    }
    const ChoiceResult& best = comparison.choices[comparison.best];
    const ChoiceResult& pick = comparison.choices[comparison.recommended];
    out += "  recommended: " + pick.name + " (" + Flags(pick) +
           "): " + std::to_string(pick.fileSize) + " bytes, score " + Decibels(pick.score) +
           " dB; best " + (IsBlp1(best) ? "indexed/JPEG" : "indexed/DXT") + " score " +
           Decibels(best.score) + " dB (" + best.name + ")\n";
    return out;
}

// Writes one object on one line, so several files give a line each and not a JSON array.
std::string CompareJson(const std::string& file, const Comparison& comparison) {
    std::string out = "{\"file\":" + JsonString(file) +
                      ",\"alphaClass\":" + JsonString(AlphaClassName(comparison.source)) +
                      ",\"choices\":[";
    for (size_t i = 0; i < comparison.choices.size(); ++i) {
        const ChoiceResult& c = comparison.choices[i];
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.3f", c.encodeMilliseconds);
        // "quality" appears for JPEG content only, so readers must treat it as optional. The
        // decibel values go through JsonDecibels because they may be infinite, for which JSON has
        // no number.
        out += std::string(i ? "," : "") + "{\"name\":" + JsonString(c.name) +
               ",\"compression\":" + JsonString(CompressionName(c.compression)) +
               ",\"alpha\":" + JsonString(AlphaName(c.alphaDepth)) +
               ",\"format\":" + JsonString(FormatName(c.request.version)) +
               ",\"encoding\":" + std::to_string(EncodingField(c.request)) +
               (IsJpeg(c) ? ",\"quality\":" + std::to_string(c.request.jpegQuality) : "") +
               ",\"alphaDepth\":" + std::to_string(c.request.alphaDepth) +
               ",\"alphaType\":" + std::to_string(c.request.alphaType) +
               ",\"carries\":" + JsonString(AlphaClassName(c.carries)) +
               ",\"bytes\":" + std::to_string(c.fileSize) +
               ",\"colorPsnr\":" + JsonDecibels(c.quality.colorPsnr) +
               ",\"alphaPsnr\":" + JsonDecibels(c.quality.alphaPsnr) +
               ",\"maxDifference\":" + std::to_string(c.quality.maxDifference) +
               ",\"encodeMs\":" + timing + ",\"candidate\":" + (c.candidate ? "true" : "false") +
               ",\"score\":" + JsonDecibels(c.score) + "}";
    }
    return out + "],\"best\":" + JsonString(comparison.choices[comparison.best].name) +
           ",\"recommended\":" + JsonString(comparison.choices[comparison.recommended].name) +
           "}\n";
}

} // namespace blpconv
