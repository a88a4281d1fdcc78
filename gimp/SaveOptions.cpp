/*
 * Checks the numbered save choices, turns them into the codec's request, and works out which
 * choices the dialog may offer. OutsideNumbering must pass before RequestFor sees values from a
 * caller, because RequestFor casts them to enums and a byte without checking. The offered lists
 * hold no rules of their own: each candidate is made into a request and put to blp::IsWritable, so
 * they follow the writer. Versions are tested through their compressions, and compressions through
 * their alphas.
 */
#include "SaveOptions.h"

#include <algorithm>
#include <sstream>

// The procedures number versions, compressions and the quality options as the codec does, so
// they convert as they are.
static_assert(int32_t(blp::Version::Blp1) == 1 && int32_t(blp::Version::Blp2) == 2);
// RequestFor casts these numbers straight to the enum, so a renumbered codec enum must stop the
// build rather than change what a script's number means.
static_assert(int32_t(blp::Compression::Indexed) == 0 && int32_t(blp::Compression::Dxt) == 1 &&
              int32_t(blp::Compression::Dxt5) == 2 &&
              int32_t(blp::Compression::Uncompressed) == 3 &&
              int32_t(blp::Compression::Jpeg) == kCompressionJpeg);
static_assert(int32_t(blp::MipFilter::Box) == 0 && int32_t(blp::MipFilter::Triangle) == 1 &&
              int32_t(blp::MipFilter::Mitchell) == 2 && int32_t(blp::MipFilter::Lanczos) == 3 &&
              int32_t(blp::MipFilter::Kaiser) == 4);
static_assert(int32_t(blp::MipWrap::Clamp) == 0 && int32_t(blp::MipWrap::Repeat) == 1 &&
              int32_t(blp::MipWrap::Mirror) == 2);
static_assert(int32_t(blp::MipGamma::Off) == 0 && int32_t(blp::MipGamma::Srgb) == 1);
static_assert(int32_t(blp::DxtFit::Cluster) == 0 && int32_t(blp::DxtFit::Iterative) == 1 &&
              int32_t(blp::DxtFit::Range) == 2 && int32_t(blp::DxtFit::Balanced) == 3);
static_assert(int32_t(blp::DxtMetric::Perceptual) == 0 && int32_t(blp::DxtMetric::Uniform) == 1);

namespace {

// The order is that of the dialog's list, and the first offered entry is what KeepOffered falls
// back to: BLP2 before BLP1.
constexpr int32_t kVersions[] = {2, 1};
constexpr int32_t kCompressions[] = {0, 1, 2, 3, kCompressionJpeg};
constexpr int32_t kAlphas[] = {0, 1, 4, 8};

// Taking the array by reference keeps its length N, so the tables above can grow without a count
// to update.
template <size_t N> bool OneOf(int32_t value, const int32_t (&values)[N]) {
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// A quality option's value and its numbering: 0 .. last, named in that order.
struct Numbered {
    const char* parameter;
    int32_t value;
    int32_t last;
    const char* values;
};

// Reports the first value out of range, in the order of the table: a mipWrap of 3 is above its
// last, 2, and gives "mip-wrap 3 is none of 0 clamp, 1 repeat, 2 mirror". The upper bounds come
// from the last enum names, so a new enum value has to be added here too.
std::string OutsideQualityOptions(const SaveOptions& options) {
    const Numbered numbered[] = {
        {"mip-filter", options.mipFilter, int32_t(blp::MipFilter::Kaiser),
         "0 box, 1 triangle, 2 mitchell, 3 lanczos, 4 kaiser"},
        {"mip-wrap", options.mipWrap, int32_t(blp::MipWrap::Mirror), "0 clamp, 1 repeat, 2 mirror"},
        {"mip-gamma", options.mipGamma, int32_t(blp::MipGamma::Srgb), "0 off, 1 srgb"},
        {"mip-weight-alpha", options.mipWeightAlpha, 1, "0, 1"},
        {"dxt-fit", options.dxtFit, int32_t(blp::DxtFit::Balanced),
         "0 cluster, 1 iterative, 2 range, 3 balanced"},
        {"dxt-metric", options.dxtMetric, int32_t(blp::DxtMetric::Uniform),
         "0 perceptual, 1 uniform"},
        {"dxt-weight-alpha", options.dxtWeightAlpha, 1, "0, 1"},
    };
    for (const Numbered& n : numbered)
        if (n.value < 0 || n.value > n.last)
            return std::string(n.parameter) + " " + std::to_string(n.value) + " is none of " +
                   n.values;
    // Which thresholds there are is the codec's to say.
    blp::MipOptions coverage;
    // The other fields stay at their defaults, so the verdict turns on the threshold alone.
    coverage.coverageThreshold = options.alphaCoverage;
    if (blp::IsValid(coverage)) return {};
    std::ostringstream words;
    words << "alpha-coverage " << options.alphaCoverage
          << " is neither 0 (off) nor a threshold above 0 and below 1";
    return words.str();
}

} // namespace

// Stops at the first value outside, the quality options last. JPEG quality is not checked here;
// RequestFor passes it on for the writer to judge.
std::string OutsideNumbering(const SaveOptions& options) {
    if (!OneOf(options.version, kVersions))
        return "version " + std::to_string(options.version) + " is neither 1 nor 2";
    if (!OneOf(options.compression, kCompressions))
        return "compression " + std::to_string(options.compression) +
               " is none of 0 indexed, 1 dxt, 2 dxt5, 3 uncompressed, 4 jpeg";
    if (!OneOf(options.alpha, kAlphas))
        return "alpha " + std::to_string(options.alpha) + " is none of 0, 1, 4, 8";
    if (options.mipmaps != 0 && options.mipmaps != 1)
        return "mipmaps " + std::to_string(options.mipmaps) + " is neither 0 nor 1";
    return OutsideQualityOptions(options);
}

// Quality is clamped before it is narrowed: 300 becomes 255, where a plain cast would make it 44,
// an ordinary quality. For other encodings it is left as the codec set it.
blp::SaveRequest RequestFor(const SaveOptions& options) {
    // Needs a depth already checked: 256 would wrap to 0 here and pass for no alpha.
    const auto depth = static_cast<uint8_t>(options.alpha);
    blp::SaveRequest request = blp::RequestFor(blp::Version(options.version),
                                               blp::Compression(options.compression), depth);
    // A quality past a byte stays one the writer refuses.
    if (request.encoding == blp::Encoding::Jpeg)
        request.jpegQuality = static_cast<uint8_t>(std::clamp<int32_t>(options.quality, 0, 255));
    request.mips.filter = blp::MipFilter(options.mipFilter);
    request.mips.wrap = blp::MipWrap(options.mipWrap);
    request.mips.gamma = blp::MipGamma(options.mipGamma);
    request.mips.weightAlpha = options.mipWeightAlpha != 0;
    request.mips.coverageThreshold = options.alphaCoverage;
    request.dxt.fit = blp::DxtFit(options.dxtFit);
    request.dxt.metric = blp::DxtMetric(options.dxtMetric);
    request.dxt.weightAlpha = options.dxtWeightAlpha != 0;
    return request;
}

std::vector<int32_t> OfferedVersions() {
    std::vector<int32_t> offered;
    for (int32_t version : kVersions)
        if (!OfferedCompressions(version).empty()) offered.push_back(version);
    return offered;
}

// Keeps a compression when at least one alpha depth is writable with it, so a list shown for an
// offered compression is never empty.
std::vector<int32_t> OfferedCompressions(int32_t version) {
    std::vector<int32_t> offered;
    for (int32_t compression : kCompressions)
        if (!OfferedAlphas(version, compression).empty()) offered.push_back(compression);
    return offered;
}

// Asks about version, compression and depth alone: quality is the codec's default and the rest
// keep their initial values, so the user's other choices cannot shorten the list.
std::vector<int32_t> OfferedAlphas(int32_t version, int32_t compression) {
    std::vector<int32_t> offered;
    for (int32_t alpha : kAlphas)
        if (blp::IsWritable(RequestFor({version, compression, alpha, blp::kDefaultJpegQuality, 0})))
            offered.push_back(alpha);
    return offered;
}

bool TakesQuality(const SaveOptions& options) {
    return options.compression == kCompressionJpeg;
}

bool TakesMipOptions(const SaveOptions& options) {
    return options.mipmaps == 0;
}

bool TakesDxtOptions(const SaveOptions& options) {
    // A choice the writer refuses may still map to DXT (BLP1's compression 1).
    const blp::SaveRequest request = RequestFor(options);
    return request.encoding == blp::Encoding::Dxt && blp::IsWritable(request);
}

// Compares with the codec's own defaults after conversion, so a flag of 1 and any other nonzero
// flag count the same.
bool AsksForQuality(const SaveOptions& options) {
    const blp::SaveRequest request = RequestFor(options);
    return !(request.mips == blp::MipOptions{}) || !(request.dxt == blp::DxtOptions{});
}

// An empty list leaves the value alone, as there is no front to take. With {0, 1, 8} offered, 8
// stays 8 and 4 becomes 0.
int32_t KeepOffered(int32_t value, const std::vector<int32_t>& offered) {
    if (offered.empty() || std::find(offered.begin(), offered.end(), value) != offered.end())
        return value;
    return offered.front();
}
