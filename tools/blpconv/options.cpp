#include "options.h"

#include <cstdlib>

namespace blpconv {
namespace {

constexpr unsigned kConvert = CommandBit(Command::Encode) | CommandBit(Command::Decode);

int IndexOf(const char* const (&names)[4], const std::string& value) {
    for (int i = 0; i < 4; ++i)
        if (value == names[i]) return i;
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
        return "--compression takes indexed, dxt, dxt5 or uncompressed, not '" + value + "'";
    options.compression = blp::Compression(kind);
    return "";
}

std::string ApplyAlpha(CliOptions& options, const std::string&, const std::string& value) {
    const int alpha = IndexOf(kAlphaNames, value);
    if (alpha < 0) return "--alpha takes none, 1, 4 or 8, not '" + value + "'";
    options.alphaDepth = kAlphaDepths[alpha];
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

const char* const kCompressionNames[4] = {"indexed", "dxt", "dxt5", "uncompressed"};
const char* const kAlphaNames[4] = {"none", "1", "4", "8"};
const uint8_t kAlphaDepths[4] = {0, 1, 4, 8};

const char* CompressionName(blp::Compression compression) {
    return kCompressionNames[size_t(compression)];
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
    {"--compression", nullptr, "C", CommandBit(Command::Encode), false, ApplyCompression,
     "indexed, dxt, dxt5 or uncompressed; default dxt (\"DXT Compression\")."},
    {"--alpha", nullptr, "A", CommandBit(Command::Encode), false, ApplyAlpha,
     "none, 1, 4 or 8; default 8 (\"8-bit Alpha\")."},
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
