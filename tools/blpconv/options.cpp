/*
 * Turns an option's spelling and its value text into fields of CliOptions. Each row of
 * kOptionTable ties a name to the commands that take it, its help text and an Apply function;
 * FindOption returns the row, and its apply pointer checks the value and stores it. An Apply
 * function returns an empty string on success and otherwise a usage error, leaving the options as
 * they were. The name arrays serve both directions, parsing a word into an enum value and printing
 * a value as its word, so their order must follow the enums.
 */
#include "options.h"

#include <cmath>
#include <cstdlib>

namespace blpconv {
namespace {

// Each command is one bit, so a row can list several by OR and a single AND tells whether a
// command is among them.
constexpr unsigned kConvert = CommandBit(Command::Encode) | CommandBit(Command::Decode);
// Options of the save choice too: compare chooses among the choices they select.
constexpr unsigned kEncodeAndCompare = CommandBit(Command::Encode) | CommandBit(Command::Compare);
// The help text in the table spells the default as a literal 80, which cannot follow the constant.
// Changing the constant stops the build here until that text is changed as well.
static_assert(blp::kDefaultJpegQuality == 80, "--quality's help names the default");

// Compares exactly, so "PNG" or "Box" would not match a lower-case name. N is deduced from the
// array's declared bound, so a longer array needs no change here.
template <size_t N> int IndexOf(const char* const (&names)[N], const std::string& value) {
    for (size_t i = 0; i < N; ++i)
        if (value == names[i]) return int(i);
    // No name can have this index, so callers test for a negative result before they cast it to an
    // enum.
    return -1;
}

// "a, b or c".
template <size_t N> std::string Alternatives(const char* const (&names)[N]) {
    // The first name has no separator; after that only the last one, where i + 1 == N, gets " or
    // ". Three names give "clamp, repeat or mirror", two give "off or srgb".
    std::string text = names[0];
    for (size_t i = 1; i < N; ++i)
        text += std::string(i + 1 == N ? " or " : ", ") + names[i];
    return text;
}

// The value's index in `names`, stored through `store`; a usage error naming them otherwise.
template <size_t N, typename Store>
std::string ApplyName(const char* const (&names)[N], const std::string& spelled,
                      const std::string& value, Store store) {
    const int index = IndexOf(names, value);
    // Returns before store runs, so a misspelled value changes nothing, and store only ever sees
    // an index from 0 to N - 1.
    if (index < 0) return spelled + " takes " + Alternatives(names) + ", not '" + value + "'";
    store(index);
    return "";
}

// Whole decimal number in [low, high]; -1 otherwise.
long ParseCount(const std::string& text, long low, long high) {
    // Nine digits reach 999999999 at most, which fits a 32-bit long, so strtol below cannot
    // overflow. Leading zeros count towards the nine: "007" is 7, but ten characters are refused
    // whatever their value.
    if (text.empty() || text.size() > 9) return -1;
    // strtol alone would accept leading blanks, a sign, or digits followed by other text.
    // Requiring digits throughout refuses "+5", " 5" and "5x".
    for (char c : text)
        if (c < '0' || c > '9') return -1;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Failure is reported as -1, so low must not be negative or a valid value could be mistaken
    // for an error.
    return value >= low && value <= high ? value : -1;
}

// A flag has no value to check; the two unnamed parameters are there only to fit the signature of
// OptionSpec::apply.
std::string ApplyJson(CliOptions& options, const std::string&, const std::string&) {
    options.json = true;
    return "";
}

std::string ApplyLevel(CliOptions& options, const std::string&, const std::string& value) {
    // Both ends are included: "0" and "15" pass, "16" comes back as -1. The message and the help
    // text repeat the range as literals and must change with it.
    const long level = ParseCount(value, 0, 15);
    if (level < 0) return "--level takes a level number from 0 to 15, not '" + value + "'";
    options.level = int(level);
    return "";
}

std::string ApplyTo(CliOptions& options, const std::string&, const std::string& value) {
    if (value != "png" && value != "tga") return "--to takes png or tga, not '" + value + "'";
    // The check above leaves just two words, so whatever is not png here is tga. A third format
    // needs both lines changed.
    options.batchFormat = value == "png" ? OutputFormat::Png : OutputFormat::Tga;
    return "";
}

std::string ApplyCompression(CliOptions& options, const std::string&, const std::string& value) {
    const int kind = IndexOf(kCompressionNames, value);
    // The message lists the names by hand instead of using Alternatives, so a change to
    // kCompressionNames has to be repeated here.
    if (kind < 0)
        return "--compression takes indexed, dxt, dxt5, uncompressed or jpeg, not '" + value + "'";
    // The position in kCompressionNames is taken as the enum's value: "dxt5" is found at 2 and
    // becomes the enumerator with value 2.
    options.compression = blp::Compression(kind);
    return "";
}

std::string ApplyAlpha(CliOptions& options, const std::string&, const std::string& value) {
    const int alpha = IndexOf(kAlphaNames, value);
    if (alpha < 0) return "--alpha takes none, 1, 4 or 8, not '" + value + "'";
    // Stores the depth in bits, not the index: "4" is found at index 2, and kAlphaDepths[2] is 4;
    // "none" at index 0 gives 0.
    options.alphaDepth = kAlphaDepths[alpha];
    return "";
}

std::string ApplyFormat(CliOptions& options, const std::string&, const std::string& value) {
    if (value != "blp1" && value != "blp2")
        return "--format takes blp1 or blp2, not '" + value + "'";
    options.format = value == "blp1" ? blp::Version::Blp1 : blp::Version::Blp2;
    return "";
}

std::string ApplyQuality(CliOptions& options, const std::string&, const std::string& value) {
    // The bounds come from the library's constants, while the message names 1 and 100 itself. The
    // upper bound must stay within 255 for the cast to uint8_t to keep the value.
    const long quality = ParseCount(value, blp::kMinJpegQuality, blp::kMaxJpegQuality);
    if (quality < 0) return "--quality takes a JPEG quality from 1 to 100, not '" + value + "'";
    options.quality = uint8_t(quality);
    return "";
}

std::string ApplyMipFilter(CliOptions& options, const std::string& spelled,
                           const std::string& value) {
    // ApplyName calls the lambda at once, before it returns, so capturing options by reference is
    // enough. The other name-valued mip and DXT options work the same way.
    return ApplyName(kMipFilterNames, spelled, value,
                     [&](int i) { options.mips.filter = blp::MipFilter(i); });
}

std::string ApplyMipWrap(CliOptions& options, const std::string& spelled,
                         const std::string& value) {
    return ApplyName(kMipWrapNames, spelled, value,
                     [&](int i) { options.mips.wrap = blp::MipWrap(i); });
}

std::string ApplyMipGamma(CliOptions& options, const std::string& spelled,
                          const std::string& value) {
    return ApplyName(kMipGammaNames, spelled, value,
                     [&](int i) { options.mips.gamma = blp::MipGamma(i); });
}

std::string ApplyMipWeightAlpha(CliOptions& options, const std::string&, const std::string&) {
    options.mips.weightAlpha = true;
    return "";
}

std::string ApplyAlphaCoverage(CliOptions& options, const std::string& spelled,
                               const std::string& value) {
    // strtod sets this to the first character it did not convert. It stays null for an empty
    // value, which is why the test below asks value.empty() before it dereferences end.
    char* end = nullptr;
    const double threshold = value.empty() ? 0 : std::strtod(value.c_str(), &end);
    // "0.5x" stops at the x and is refused. The range is written as a negated condition so that
    // NaN, for which every comparison is false, is refused too; 0 and 1 themselves are out.
    if (value.empty() || *end != '\0' || !(threshold > 0 && threshold < 1))
        return spelled + " takes a threshold above 0 and below 1, not '" + value + "'";
    options.mips.coverageThreshold = float(threshold);
    return "";
}

std::string ApplyDxtFit(CliOptions& options, const std::string& spelled, const std::string& value) {
    return ApplyName(kDxtFitNames, spelled, value,
                     [&](int i) { options.dxt.fit = blp::DxtFit(i); });
}

std::string ApplyDxtMetric(CliOptions& options, const std::string& spelled,
                           const std::string& value) {
    return ApplyName(kDxtMetricNames, spelled, value,
                     [&](int i) { options.dxt.metric = blp::DxtMetric(i); });
}

std::string ApplyDxtWeightAlpha(CliOptions& options, const std::string&, const std::string&) {
    options.dxt.weightAlpha = true;
    return "";
}

std::string ApplyOutputDir(CliOptions& options, const std::string& spelled,
                           const std::string& value) {
    // The message uses the spelling the user typed, so it names -o or --output-dir as given.
    if (value.empty()) return spelled + " takes a folder name";
    options.outDir = value;
    return "";
}

std::string ApplyJobs(CliOptions& options, const std::string& spelled, const std::string& value) {
    // 0 is refused rather than taken to mean automatic; the per-core default in the help text
    // applies when the option is not given.
    const long jobs = ParseCount(value, 1, 1024);
    if (jobs < 0) return spelled + " takes a number of parallel jobs from 1 to 1024";
    options.jobs = unsigned(jobs);
    return "";
}

} // namespace

// Indexed by the value of blp::Compression, both when parsing and in CompressionName. Reordering
// the names without the enum would silently select another compression.
const char* const kCompressionNames[5] = {"indexed", "dxt", "dxt5", "uncompressed", "jpeg"};
const char* const kAlphaNames[4] = {"none", "1", "4", "8"};
// Runs parallel to kAlphaNames: entry i is the depth that name i stands for, so the two arrays
// must change together.
const uint8_t kAlphaDepths[4] = {0, 1, 4, 8};
const char* const kMipFilterNames[5] = {"box", "triangle", "mitchell", "lanczos", "kaiser"};
const char* const kMipWrapNames[3] = {"clamp", "repeat", "mirror"};
const char* const kMipGammaNames[2] = {"off", "srgb"};
const char* const kDxtFitNames[4] = {"cluster", "iterative", "range", "balanced"};
const char* const kDxtMetricNames[2] = {"perceptual", "uniform"};

const char* CompressionName(blp::Compression compression) {
    // There is no bounds check; the value must be one of the five the array names.
    return kCompressionNames[size_t(compression)];
}

const char* FormatName(blp::Version version) {
    return version == blp::Version::Blp1 ? "blp1" : "blp2";
}

const char* AlphaName(uint8_t alphaDepth) {
    // Searches by depth because depths are not indices: 8 is found at index 3 and gives "8". A
    // depth outside 0, 1, 4 and 8 ends in "?".
    for (size_t i = 0; i < 4; ++i)
        if (kAlphaDepths[i] == alphaDepth) return kAlphaNames[i];
    return "?";
}

namespace {

// The rows are filled by position, so their values must keep the field order of OptionSpec.
// Adjacent string literals in a help text join into one, and each \n starts a continuation line.
// The table has to follow the Apply functions it points to.
const OptionSpec kOptionTable[] = {
    {"--json", nullptr, nullptr, CommandBit(Command::Info) | CommandBit(Command::Compare), false,
     ApplyJson, "one JSON object per input file and line."},
    {"--level", nullptr, "K", CommandBit(Command::Decode), false, ApplyLevel,
     "decode mip level K (0-15) from its own level-table entries;\n"
     "its size is the level-0 size halved K times, each side at least 1."},
    {"--to", nullptr, "png|tga", CommandBit(Command::Decode), true, ApplyTo,
     "batch output format (default png)."},
    {"--format", nullptr, "blp1|blp2", kEncodeAndCompare, false, ApplyFormat,
     "the BLP version written (compare: whose choices it compares);\n"
     "default blp2."},
    {"--compression", nullptr, "C", CommandBit(Command::Encode), false, ApplyCompression,
     "blp2: indexed, dxt, dxt5 or uncompressed; default dxt\n"
     "(\"DXT Compression\"). blp1: indexed (palette content) or jpeg;\n"
     "default jpeg."},
    {"--alpha", nullptr, "A", CommandBit(Command::Encode), false, ApplyAlpha,
     "none, 1, 4 or 8; default 8 (\"8-bit Alpha\"). blp1 jpeg: none or 8."},
    {"--quality", nullptr, "Q", kEncodeAndCompare, false, ApplyQuality,
     "JPEG quality of --format blp1 jpeg, 1 to 100; default 80."},
    {"--mip-filter", nullptr, "F", CommandBit(Command::Encode), false, ApplyMipFilter,
     "the filter each mip level is halved with: box (default: the\n"
     "2 x 2 average, truncated, as the plug-in saves), triangle,\n"
     "mitchell (B = C = 1/3), lanczos (3 lobes) or kaiser (windowed\n"
     "sinc, radius 3, alpha 4); radii count pixels of the smaller level."},
    {"--mip-wrap", nullptr, "W", CommandBit(Command::Encode), false, ApplyMipWrap,
     "what a filter reads beyond an edge: clamp (default: the edge\n"
     "pixel), repeat (the opposite edge, for tiling textures) or mirror\n"
     "(the image reflected, edge pixel repeated); it changes only pixels\n"
     "near the borders, and nothing with box, which reads none."},
    {"--mip-gamma", nullptr, "G", CommandBit(Command::Encode), false, ApplyMipGamma,
     "off (default: filter the stored values) or srgb (decode sRGB,\n"
     "filter in linear light, encode again); alpha is filtered as stored."},
    {"--mip-weight-alpha", nullptr, nullptr, CommandBit(Command::Encode), false,
     ApplyMipWeightAlpha,
     "average colour weighted by alpha: colour under alpha 0 never\n"
     "bleeds into visible pixels (where all weights are 0, the plain\n"
     "average)."},
    {"--alpha-coverage", nullptr, "T", CommandBit(Command::Encode), false, ApplyAlphaCoverage,
     "0 < T < 1: every mip level keeps level 0's share of pixels with\n"
     "alpha >= T x 255 by scaling that level's alpha (alpha-tested\n"
     "foliage; 0.5 for 1-bit alpha). With --alpha none, the mip options\n"
     "that read alpha do nothing."},
    {"--dxt-fit", nullptr, "F", kEncodeAndCompare, false, ApplyDxtFit,
     "the colour fit: cluster (default), iterative (the cluster fit\n"
     "iterated: slower, a little better), range (fast, worse) or balanced\n"
     "(range with its end colours refined, then cluster where a block\n"
     "stays clearly off: about a third of the time of cluster, a little\n"
     "worse)."},
    {"--dxt-metric", nullptr, "M", kEncodeAndCompare, false, ApplyDxtMetric,
     "perceptual (default: errors weighted 0.2126, 0.7152, 0.0722 for\n"
     "red, green, blue) or uniform (equal weights)."},
    {"--dxt-weight-alpha", nullptr, nullptr, kEncodeAndCompare, false, ApplyDxtWeightAlpha,
     "weigh each pixel's colour in the fit by its alpha (libsquish's\n"
     "kWeightColourByAlpha): colour under low alpha matters less."},
    {"--output-dir", "-o", "OUTDIR", kConvert, false, ApplyOutputDir,
     "batch mode: every input becomes a file in OUTDIR named after it\n"
     "(NAME.blp for encode; NAME.png for decode, or NAME.tga with --to tga)."},
    {"--jobs", "-j", "N", kConvert, true, ApplyJobs,
     "batch jobs in parallel (default: one per core)."},
};

} // namespace

// The count is computed from the array, so a new row reaches FindOption and every loop over
// kOptions without further changes.
const OptionList kOptions = {kOptionTable, sizeof(kOptionTable) / sizeof(kOptionTable[0])};

const OptionSpec* FindOption(const std::string& name) {
    // shortName is tested first because comparing a std::string with a null pointer is undefined.
    // Names must match whole, so "--jobs=4" finds nothing. The returned pointer refers to the
    // static table and stays valid for the whole run.
    for (const OptionSpec& option : kOptions)
        if (name == option.name || (option.shortName && name == option.shortName)) return &option;
    return nullptr;
}

} // namespace blpconv
