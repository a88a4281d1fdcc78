#include "cli.h"

#include "image.h"

#include <cstdlib>
#include <string_view>

namespace blpconv {

const char* const kCompressionNames[4] = {"indexed", "dxt", "dxt5", "uncompressed"};
const char* const kAlphaNames[4] = {"none", "1", "4", "8"};

namespace {

struct CommandName {
    const char* name;
    Command command;
};

constexpr CommandName kCommands[] = {
    {"info", Command::Info},       {"decode", Command::Decode}, {"encode", Command::Encode},
    {"compare", Command::Compare}, {"diff", Command::Diff},
};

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

bool Allowed(Command command, std::string_view option) {
    const bool convert = command == Command::Encode || command == Command::Decode;
    if (option == "--json") return command == Command::Info || command == Command::Compare;
    if (option == "--level") return command == Command::Decode;
    if (option == "--to") return command == Command::Decode;
    if (option == "--compression" || option == "--alpha") return command == Command::Encode;
    if (option == "-o" || option == "--output-dir" || option == "-j" || option == "--jobs")
        return convert;
    return false;
}

bool TakesValue(std::string_view option) {
    return option != "--json";
}

// Applies one option with its value; returns a usage error or "".
std::string Apply(CliOptions& options, const std::string& option, const std::string& value) {
    if (option == "--json") {
        options.json = true;
    } else if (option == "--level") {
        const long level = ParseCount(value, 0, 15);
        if (level < 0) return "--level takes a level number from 0 to 15, not '" + value + "'";
        options.level = int(level);
    } else if (option == "--to") {
        if (value != "png" && value != "tga") return "--to takes png or tga, not '" + value + "'";
        options.batchFormat = value == "png" ? OutputFormat::Png : OutputFormat::Tga;
    } else if (option == "--compression") {
        options.compressionKind = IndexOf(kCompressionNames, value);
        if (options.compressionKind < 0)
            return "--compression takes indexed, dxt, dxt5 or uncompressed, not '" + value + "'";
    } else if (option == "--alpha") {
        options.alphaSetting = IndexOf(kAlphaNames, value);
        if (options.alphaSetting < 0) return "--alpha takes none, 1, 4 or 8, not '" + value + "'";
    } else if (option == "-o" || option == "--output-dir") {
        if (value.empty()) return option + " takes a folder name";
        options.outDir = value;
    } else {
        const long jobs = ParseCount(value, 1, 1024);
        if (jobs < 0) return option + " takes a number of parallel jobs from 1 to 1024";
        options.jobs = unsigned(jobs);
    }
    return "";
}

std::string CheckFiles(const CliOptions& options, bool batchOptionSeen) {
    const size_t count = options.files.size();
    const bool batch = !options.outDir.empty();
    switch (options.command) {
    case Command::Info:
    case Command::Compare:
        return count == 0 ? "needs at least one input file" : "";
    case Command::Diff:
        return count == 2 ? "" : "needs exactly two image files";
    case Command::Encode:
    case Command::Decode:
        if (batch) return count == 0 ? "-o needs at least one input file" : "";
        if (batchOptionSeen) return "--to and -j apply to batch mode only (-o OUTDIR)";
        if (count != 2) return "needs an input and an output file, or -o OUTDIR and inputs";
        if (options.command == Command::Decode && KindOfPath(options.files[1]) != FileKind::Png &&
            KindOfPath(options.files[1]) != FileKind::Tga)
            return "writes .png or .tga files, not '" + options.files[1] + "'";
        return "";
    case Command::Help:
        break;
    }
    return "";
}

} // namespace

ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
    ParseOutcome outcome;
    CliOptions& options = outcome.options;
    if (args.empty()) {
        outcome.error = "no command given";
        return outcome;
    }
    const std::string& first = args[0];
    if (first == "help" || first == "--help" || first == "-h") {
        options.command = Command::Help;
        for (const CommandName& entry : kCommands)
            if (args.size() > 1 && args[1] == entry.name) options.helpTopic = entry.command;
        return outcome;
    }
    bool known = false;
    for (const CommandName& entry : kCommands) {
        if (first == entry.name) {
            options.command = entry.command;
            known = true;
        }
    }
    if (!known) {
        outcome.error = "unknown command '" + first + "'";
        return outcome;
    }

    bool optionsEnded = false;
    bool batchOptionSeen = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.helpTopic = options.command;
            options.command = Command::Help;
            return outcome;
        }
        // Accept "--name value", "--name=value" and "-jN" / "-oDIR".
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        const size_t equals = arg.find('=');
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        } else if (arg[1] != '-' && arg.size() > 2) {
            name = arg.substr(0, 2);
            value = arg.substr(2);
            hasValue = true;
        }
        if (!Allowed(options.command, name)) {
            outcome.error = "unknown option '" + name + "' for " + first;
            return outcome;
        }
        if (TakesValue(name) && !hasValue) {
            if (i + 1 == args.size()) {
                outcome.error = name + " needs a value";
                return outcome;
            }
            value = args[++i];
        } else if (!TakesValue(name) && hasValue) {
            outcome.error = name + " takes no value";
            return outcome;
        }
        if (name == "--to" || name == "-j" || name == "--jobs") batchOptionSeen = true;
        outcome.error = Apply(options, name, value);
        if (!outcome.error.empty()) return outcome;
    }
    outcome.error = CheckFiles(options, batchOptionSeen);
    if (!outcome.error.empty()) outcome.error = first + " " + outcome.error;
    return outcome;
}

} // namespace blpconv
