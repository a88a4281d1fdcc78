#pragma once
// The command line as a plain record: what to run, on which files, with which choices.
#include "BLP/SaveRequest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace blpconv {

enum class Command { Help, Info, Decode, Encode, Compare, Diff, Version };

enum class OutputFormat { Png, Tga };

struct CliOptions {
    Command command = Command::Help;
    Command helpTopic = Command::Help; // for Command::Help: which command's help to show
    std::vector<std::string> files;    // positional arguments in order
    std::string outDir;                // set: batch mode, every file in `files` is an input
    OutputFormat batchFormat = OutputFormat::Png;
    int level = 0;
    blp::Version format = blp::Version::Blp2;
    // The plug-in's options dialog opens with "DXT Compression" and "8-bit Alpha"; BLP1's
    // default is JPEG content.
    blp::Compression compression = blp::Compression::Dxt;
    uint8_t alphaDepth = 8;
    uint8_t quality = blp::kDefaultJpegQuality;
    bool json = false;
    unsigned jobs = 0; // 0: one per core
};

struct ParseOutcome {
    CliOptions options;
    std::string error; // non-empty: a usage error, exit code 2
};

// Lists the files a wildcard pattern (`*`, `?` in its last part) names; empty when none does.
using ExpandFn = std::function<std::vector<std::string>(const std::string& pattern)>;

// With `expand`, every input file argument that holds a wildcard is replaced by the files it
// matches (the shell has not done it: cmd.exe passes them on); one that matches nothing is a
// usage error naming it.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args, const ExpandFn& expand = {});

// The save request of a version, kind, --alpha depth and --quality (JPEG content only).
blp::SaveRequest SaveRequestFor(blp::Version format, blp::Compression kind, uint8_t alphaDepth,
                                uint8_t quality);
// The save request encode writes with.
blp::SaveRequest SaveRequestOf(const CliOptions& options);

// `blpconv --version`: the program's version and those of the libraries built in.
std::string VersionText();

// The help text: the overview for Command::Help, else the page of one command.
std::string HelpText(Command topic);

// --compression's names in the order of blp::Compression; --alpha's names and their depths.
extern const char* const kCompressionNames[5]; // indexed, dxt, dxt5, uncompressed, jpeg
extern const char* const kAlphaNames[4];       // none, 1, 4, 8
extern const uint8_t kAlphaDepths[4];          // 0, 1, 4, 8

const char* CompressionName(blp::Compression compression);
// --format's name of a version: "blp1" or "blp2".
const char* FormatName(blp::Version version);
// The --alpha name of a depth: "none" for 0.
const char* AlphaName(uint8_t alphaDepth);

} // namespace blpconv
