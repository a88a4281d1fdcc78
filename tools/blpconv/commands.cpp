/*
 * Carries out a parsed command line and turns the result into an exit code. RunCommand hands each
 * command to its own function. Encode and decode share one path: Converter wraps the per-file work
 * in a function, and RunBatch runs it over one item or many. Info, compare and batch runs carry on
 * after a file that fails and remember the failure in the code they return, while diff stops at
 * the first image it cannot load. The functions rely on ParseCommandLine having checked the number
 * of files.
 */
#include "commands.h"

#include "batch.h"
#include "blp_file.h"
#include "compare.h"
#include "convert.h"
#include "file_io.h"
#include "image_io.h"
#include "info_format.h"
#include "platform.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

namespace blpconv {

namespace fs = std::filesystem;

namespace {

// Kept apart from 2, the exit code of a usage error.
constexpr int kFailed = 1;

// Messages go to stderr and results to stdout, so JSON output can be piped while some files fail.
void PrintError(const std::string& line) {
    PrintText(stderr, "blpconv: " + line + "\n");
}

void PrintOut(const std::string& text) {
    PrintText(stdout, text);
}

// A file that was read gets its report printed even when the reader refuses it; the refusal only
// shows in the exit code. One bad file among ten therefore still gives ten reports and code 1.
int RunInfo(const CliOptions& options) {
    int status = 0;
    for (const std::string& file : options.files) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!ReadWholeFile(fs::u8path(file), bytes, error)) {
            PrintError(file + ": " + error);
            status = kFailed;
            continue;
        }
        const BlpReport report = InspectBlp(bytes.data(), bytes.size());
        PrintOut(options.json ? InfoJson(file, report) : InfoText(file, report));
        if (!report.reader.decodes) status = kFailed;
    }
    return status;
}

unsigned JobCount(const CliOptions& options) {
    if (options.jobs != 0) return options.jobs;
    // The standard library may return 0 here when the number of cores is unknown, and a batch
    // needs at least one job.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

// The lambdas capture the request or the level by value, since the returned function must not
// depend on options staying alive. The request is worked out once, not for each file.
ConvertFn Converter(const CliOptions& options) {
    if (options.command == Command::Encode) {
        const blp::SaveRequest request = SaveRequestOf(options);
        return [request](const BatchItem& item, std::string& error) {
            return EncodeFile(fs::u8path(item.input), fs::u8path(item.output), request, error);
        };
    }
    const int level = options.level;
    return [level](const BatchItem& item, std::string& error) {
        return DecodeFile(fs::u8path(item.input), fs::u8path(item.output), level, error);
    };
}

// Runs the pair as a batch of one on one job, so single and batch runs convert and count failures
// the same way. CheckFiles has made sure that both entries exist.
int RunSingle(const CliOptions& options) {
    const BatchItem item{options.files[0], options.files[1]};
    return RunBatch({item}, 1, Converter(options), false).failed == 0 ? 0 : kFailed;
}

int RunMany(const CliOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    const bool encode = options.command == Command::Encode;
    const char* extension = encode                                     ? ".blp"
                            : options.batchFormat == OutputFormat::Tga ? ".tga"
                                                                       : ".png";
    // With an error code the call does not throw, and a folder that already exists is not an
    // error.
    std::error_code code;
    fs::create_directories(fs::u8path(options.outDir), code);
    if (code) {
        PrintError(options.outDir + ": cannot create the folder: " + code.message());
        return kFailed;
    }
    // Two inputs with the same name would write the same output: the first one keeps it.
    std::vector<BatchItem> items;
    std::set<fs::path> outputs;
    size_t clashes = 0;
    for (const std::string& input : options.files) {
        // Only the file name of the input survives: "a/wall.png" with -o out becomes
        // "out/wall.blp". Folders are dropped, so "a/wall.png" and "b/wall.tga" clash.
        const fs::path output =
            fs::u8path(options.outDir) / fs::u8path(input).filename().replace_extension(extension);
        // The normalized path is the key, so different spellings such as "out/./wall.blp" and
        // "out/wall.blp" count as one. A clashing input never reaches RunBatch, where two jobs
        // could write the same file at once.
        if (!outputs.insert(output.lexically_normal()).second) {
            PrintError(input + ": another input already writes " + output.u8string());
            ++clashes;
            continue;
        }
        items.push_back({input, output.u8string()});
    }
    const BatchResult result =
        RunBatch(items, JobCount(options), Converter(options), StderrIsTerminal());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Clashes were never in the batch, so they are added by hand; the total printed below is the
    // number of inputs, clashes included.
    const size_t failed = result.failed + clashes;
    std::printf("%s: %zu of %zu files done, %zu failed, %.2f s\n", encode ? "encode" : "decode",
                result.done, options.files.size(), failed, seconds);
    return failed == 0 ? 0 : kFailed;
}

int RunCompare(const CliOptions& options) {
    int status = 0;
    for (const std::string& file : options.files) {
        blp::LevelImage image;
        std::string error;
        if (!LoadSourceImage(fs::u8path(file), image, error)) {
            PrintError(error);
            status = kFailed;
            continue;
        }
        const Comparison comparison = CompareChoices(image, options.format, options.quality);
        // Must be tested before printing: after an error the list of choices may be partly
        // measured and no recommendation has been made.
        if (!comparison.error.empty()) {
            PrintError(file + ": " + comparison.error);
            status = kFailed;
            continue;
        }
        PrintOut(options.json ? CompareJson(file, comparison) : CompareText(file, comparison));
    }
    return status;
}

int RunDiff(const CliOptions& options) {
    blp::LevelImage images[2];
    for (int i = 0; i < 2; ++i) {
        std::string error;
        if (!LoadImage(fs::u8path(options.files[size_t(i)]), images[i], error)) {
            PrintError(options.files[size_t(i)] + ": " + error);
            return kFailed;
        }
    }
    // MeasureQuality walks both images by the size of the first, so unequal sizes have to be
    // stopped here.
    if (images[0].width != images[1].width || images[0].height != images[1].height) {
        PrintError(options.files[1] + ": " + std::to_string(images[1].width) + " x " +
                   std::to_string(images[1].height) + " differs from " + options.files[0] + " (" +
                   std::to_string(images[0].width) + " x " + std::to_string(images[0].height) +
                   ")");
        return kFailed;
    }
    // The first file is the reference. Identical images give an infinite PSNR and a difference of
    // 0. The exit code is 0 however much the images differ; it only says that they could be
    // compared.
    const Quality quality = MeasureQuality(images[0], images[1]);
    char line[160];
    std::snprintf(line, sizeof line, "colour PSNR %.2f dB, alpha PSNR %.2f dB, max difference %d\n",
                  quality.colorPsnr, quality.alphaPsnr, quality.maxDifference);
    PrintOut(line);
    return 0;
}

} // namespace

// Expects options from a parse without an error. Help and version need no files and always return
// 0.
int RunCommand(const CliOptions& options) {
    switch (options.command) {
    case Command::Help:
        PrintOut(HelpText(options.helpTopic));
        return 0;
    case Command::Version:
        PrintOut(VersionText());
        return 0;
    case Command::Info:
        return RunInfo(options);
    case Command::Encode:
    case Command::Decode:
        return options.outDir.empty() ? RunSingle(options) : RunMany(options);
    case Command::Compare:
        return RunCompare(options);
    case Command::Diff:
        return RunDiff(options);
    }
    return 0;
}

} // namespace blpconv
