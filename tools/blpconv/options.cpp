#include "options.h"

#include <cstdlib>

namespace blpconv {
namespace {

constexpr unsigned kConvert = CommandBit(Command::Encode) | CommandBit(Command::Decode);
// Options of the save choice, which compare takes to choose among one version's choices.
constexpr unsigned kSave = CommandBit(Command::Encode) | CommandBit(Command::Compare);
static_assert(blp::kDefaultJpegQuality == 80, "--quality's help names the default");

template <size_t N> int IndexOf(const char* const (&names)[N], const std::string& value) {
    for (size_t i = 0; i < N; ++i)
        if (value == names[i]) return int(i);
    return -1;
}

// Whole decimal number in [low, high]; -1 otherwise.
long ParseCount(const std::string& text, long low, long high) {
    if (text.empty() || text.size() > 9) return -1;
    for (char c : text)
        if (c < '0' || c > '9') return -1;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= low && value <= high ? value : -1;
}

std::string ApplyJson(CliOptions& options, const std::string&, const std::string&) {
    options.json = true;
    return "";
}

std::string ApplyLevel(CliOptions& options, const std::string&, const std::string& value) {
    const long level = ParseCount(value, 0, 15);
    if (level < 0) return "--level takes a level number from 0 to 15, not '" + value + "'";
    options.level = int(level);
    return "";
}

std::string ApplyTo(CliOptions& options, const std::string&, const std::string& value) {
    if (value != "png" && value != "tga") return "--to takes png or tga, not '" + value + "'";
    options.batchFormat = value == "png" ? OutputFormat::Png : OutputFormat::Tga;
    return "";
}

std::string ApplyCompression(CliOptions& options, const std::string&, const std::string& value) {
    const int kind = IndexOf(kCompressionNames, value);
    if (kind < 0)
        return "--compression takes indexed, dxt, dxt5, uncompressed or jpeg, not '" + value + "'";
    options.compression = blp::Compression(kind);
    return "";
}

std::string ApplyAlpha(CliOptions& options, const std::string&, const std::string& value) {
    const int alpha = IndexOf(kAlphaNames, value);
    if (alpha < 0) return "--alpha takes none, 1, 4 or 8, not '" + value + "'";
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
    const long quality = ParseCount(value, blp::kMinJpegQuality, blp::kMaxJpegQuality);
    if (quality < 0) return "--quality takes a JPEG quality from 1 to 100, not '" + value + "'";
    options.quality = uint8_t(quality);
    return "";
}

std::string ApplyOutputDir(CliOptions& options, const std::string& spelled,
                           const std::string& value) {
    if (value.empty()) return spelled + " takes a folder name";
    options.outDir = value;
    return "";
}

std::string ApplyJobs(CliOptions& options, const std::string& spelled, const std::string& value) {
    const long jobs = ParseCount(value, 1, 1024);
    if (jobs < 0) return spelled + " takes a number of parallel jobs from 1 to 1024";
    options.jobs = unsigned(jobs);
    return "";
}

} // namespace

const char* const kCompressionNames[5] = {"indexed", "dxt", "dxt5", "uncompressed", "jpeg"};
const char* const kAlphaNames[4] = {"none", "1", "4", "8"};
const uint8_t kAlphaDepths[4] = {0, 1, 4, 8};

const char* CompressionName(blp::Compression compression) {
    return kCompressionNames[size_t(compression)];
}

const char* FormatName(blp::Version version) {
    return version == blp::Version::Blp1 ? "blp1" : "blp2";
}

const char* AlphaName(uint8_t alphaDepth) {
    for (size_t i = 0; i < 4; ++i)
        if (kAlphaDepths[i] == alphaDepth) return kAlphaNames[i];
    return "?";
}

namespace {

const OptionSpec kOptionTable[] = {
    {"--json", nullptr, nullptr, CommandBit(Command::Info) | CommandBit(Command::Compare), false,
     ApplyJson, "one JSON object per input file and line."},
    {"--level", nullptr, "K", CommandBit(Command::Decode), false, ApplyLevel,
     "decode mip level K (0-15) from its own level-table entries;\n"
     "its size is the level-0 size halved K times, each side at least 1."},
    {"--to", nullptr, "png|tga", CommandBit(Command::Decode), true, ApplyTo,
     "batch output format (default png)."},
    {"--format", nullptr, "blp1|blp2", kSave, false, ApplyFormat,
     "the BLP version written; default blp2."},
    {"--compression", nullptr, "C", CommandBit(Command::Encode), false, ApplyCompression,
     "blp2: indexed, dxt, dxt5 or uncompressed; default dxt\n"
     "(\"DXT Compression\"). blp1: indexed (palette content) or jpeg;\n"
     "default jpeg."},
    {"--alpha", nullptr, "A", CommandBit(Command::Encode), false, ApplyAlpha,
     "none, 1, 4 or 8; default 8 (\"8-bit Alpha\"). blp1 jpeg: none or 8."},
    {"--quality", nullptr, "Q", kSave, false, ApplyQuality,
     "JPEG quality of --format blp1 jpeg, 1 to 100; default 80."},
    {"--output-dir", "-o", "OUTDIR", kConvert, false, ApplyOutputDir,
     "batch mode: every input becomes a file in OUTDIR named after it\n"
     "(NAME.blp for encode; NAME.png for decode, or NAME.tga with --to tga)."},
    {"--jobs", "-j", "N", kConvert, true, ApplyJobs,
     "batch jobs in parallel (default: one per core)."},
};

} // namespace

const OptionList kOptions = {kOptionTable, sizeof(kOptionTable) / sizeof(kOptionTable[0])};

const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& option : kOptions)
        if (name == option.name || (option.shortName && name == option.shortName)) return &option;
    return nullptr;
}

} // namespace blpconv
