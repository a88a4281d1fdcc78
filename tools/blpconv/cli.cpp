/*
 * Turns an argument list into a CliOptions record or a usage error. ParseCommandLine picks the
 * command from the first argument, then reads the rest in one pass, with the option table
 * supplying each option's parser. Checks that depend on several arguments wait until that pass
 * ends, so options may come in any order. They run in a fixed sequence: wildcards are expanded,
 * the files are counted, then the save choice is settled and tested. SaveRequestFor and
 * SaveRequestOf turn such choices into the writer's request.
 */
#include "cli.h"

#include "image_io.h"
#include "options.h"

#include <set>

namespace blpconv {

namespace {

struct CommandName {
    const char* name;
    Command command;
};

constexpr CommandName kCommands[] = {
    {"info", Command::Info},       {"decode", Command::Decode}, {"encode", Command::Encode},
    {"compare", Command::Compare}, {"diff", Command::Diff},
};

// "--to and -j apply to batch mode only (-o OUTDIR)", from the options marked batch-only.
std::string BatchOnlyError() {
    // Built from the table, so an option newly marked batchOnly appears in the message without an
    // edit here. The short name is preferred where there is one.
    std::string names;
    for (const OptionSpec& option : kOptions) {
        if (!option.batchOnly) continue;
        if (!names.empty()) names += " and ";
        names += option.shortName ? option.shortName : option.name;
    }
    return names + " apply to batch mode only (-o OUTDIR)";
}

// Returns the complaint without the command's name, which ParseCommandLine puts in front; an empty
// string means the files fit. The count must be the one after wildcard expansion. RunSingle and
// RunDiff index files[0] and files[1] on the strength of this check.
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
        // Tested before the count, so a batch option without -o is named as the cause even when
        // the number of files is wrong too.
        if (batchOptionSeen) return BatchOnlyError();
        if (count != 2) return "needs an input and an output file, or -o OUTDIR and inputs";
        if (options.command == Command::Decode && KindOfPath(options.files[1]) != FileKind::Png &&
            KindOfPath(options.files[1]) != FileKind::Tga)
            return "writes .png or .tga files, not '" + options.files[1] + "'";
        return "";
    case Command::Help:
    case Command::Version:
        break;
    }
    return "";
}

bool HasWildcard(const std::string& arg) {
    return arg.find_first_of("*?") != std::string::npos;
}

// Replaces the input arguments that hold a wildcard by the files they match; the output file
// of a one-file encode or decode is left as written. Returns the pattern that matches nothing.
std::string ExpandInputs(CliOptions& options, const ExpandFn& expand) {
    // In a one-file run, index 1 is the output, which need not exist yet, so matching it against
    // the disk would make no sense. With -o every argument is an input and gets expanded.
    const bool oneFile =
        (options.command == Command::Encode || options.command == Command::Decode) &&
        options.outDir.empty();
    std::vector<std::string> files;
    for (size_t i = 0; i < options.files.size(); ++i) {
        const std::string& arg = options.files[i];
        if (!HasWildcard(arg) || (oneFile && i == 1)) {
            files.push_back(arg);
            continue;
        }
        const std::vector<std::string> matches = expand(arg);
        // The early return leaves options.files untouched, since the new list is stored only after
        // the loop. Otherwise the matches take the pattern's place in the order: "a.png *.tga"
        // with two matches becomes three files.
        if (matches.empty()) return arg;
        files.insert(files.end(), matches.begin(), matches.end());
    }
    options.files = files;
    return "";
}

// The save choice of encode and compare, once every option is read: BLP1's default kind, and
// the combinations the writer does not take.
std::string CheckSaveChoice(CliOptions& options, const std::set<std::string>& given) {
    // Changes options as well as checking them: the compression stored here is what SaveRequestOf
    // reads later, when the file is written.
    if (options.command != Command::Encode && options.command != Command::Compare) return "";
    const bool blp1 = options.format == blp::Version::Blp1;
    // The field alone cannot tell a typed "dxt" from the default Dxt, hence the lookup in given.
    // "--format blp1" alone becomes JPEG, while "--format blp1 --compression dxt" keeps Dxt and
    // goes on to the IsWritable test.
    if (blp1 && !given.count("--compression")) options.compression = blp::Compression::Jpeg;
    if (given.count("--quality") && (!blp1 || (options.command == Command::Encode &&
                                               options.compression != blp::Compression::Jpeg)))
        return "--quality applies to --format blp1 with JPEG content only";
    // Compare tries the writable combinations itself, so there is no single request to test.
    if (options.command == Command::Compare) return "";
    const blp::SaveRequest request = SaveRequestOf(options);
    if (blp::IsWritable(request)) return "";
    return std::string("--format ") + FormatName(options.format) + " --compression " +
           CompressionName(options.compression) + " --alpha " + AlphaName(options.alphaDepth) +
           ": " + blp::WhyNotWritable(request);
}

} // namespace

// The quality is stored only for JPEG content; other requests keep what RequestFor set.
// DistinctChoices compares whole requests, so a quality that has no effect must not make two of
// them differ.
blp::SaveRequest SaveRequestFor(blp::Version format, blp::Compression kind, uint8_t alphaDepth,
                                uint8_t quality) {
    blp::SaveRequest request = blp::RequestFor(format, kind, alphaDepth);
    if (request.encoding == blp::Encoding::Jpeg) request.jpegQuality = quality;
    return request;
}

blp::SaveRequest SaveRequestOf(const CliOptions& options) {
    return SaveRequestFor(options.format, options.compression, options.alphaDepth, options.quality);
}

// On failure the options may be half filled, so callers must look at error first. Without expand,
// wildcards stay in the file list as typed.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args, const ExpandFn& expand) {
    ParseOutcome outcome;
    CliOptions& options = outcome.options;
    if (args.empty()) {
        outcome.error = "no command given";
        return outcome;
    }
    const std::string& first = args[0];
    if (first == "--version") {
        options.command = Command::Version;
        if (args.size() > 1) outcome.error = "--version takes no arguments";
        return outcome;
    }
    if (first == "help" || first == "--help" || first == "-h") {
        options.command = Command::Help;
        // An unknown topic is not an error: "help foo" leaves helpTopic at Command::Help, which
        // selects the general page.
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
    std::set<std::string> given; // the options given, by their long names
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as files. After "--" everything does, which lets
        // a file name begin with a dash.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help wins over whatever follows and skips the file checks, so "encode --help" works with
        // no files. A bad option before it is still reported first.
        if (arg == "--help" || arg == "-h") {
            options.helpTopic = options.command;
            options.command = Command::Help;
            return outcome;
        }
        // Accept "--name value", "--name=value" and "-jN" / "-oDIR".
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Only long options split at the equals sign. "--level=2" gives "--level" and "2", whereas
        // "-oa=b" goes to the branch below and keeps "a=b" as its value.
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
        const OptionSpec* option = FindOption(name);
        // Each option carries a bit mask of the commands that accept it, so a valid option of
        // another command is refused like an unknown one.
        if (!option || !(option->commands & CommandBit(options.command))) {
            outcome.error = "unknown option '" + name + "' for " + first;
            return outcome;
        }
        const bool takesValue = option->valueName != nullptr;
        if (takesValue && !hasValue) {
            if (i + 1 == args.size()) {
                outcome.error = name + " needs a value";
                return outcome;
            }
            // The next argument is taken as it stands, even if it starts with a dash, and the
            // increment keeps the loop from reading it again.
            value = args[++i];
        } else if (!takesValue && hasValue) {
            outcome.error = name + " takes no value";
            return outcome;
        }
        // Only noted here, because -o may still follow; CheckFiles decides once all options are
        // read.
        batchOptionSeen = batchOptionSeen || option->batchOnly;
        // Stored under the long name whichever spelling was typed, as CheckSaveChoice looks up
        // "--compression" and "--quality".
        given.insert(option->name);
        outcome.error = option->apply(options, name, value);
        if (!outcome.error.empty()) return outcome;
    }
    // Must come before CheckFiles, which counts real files: "encode *.tga out.blp" with three
    // matches has four files and is refused without -o.
    if (expand) {
        const std::string unmatched = ExpandInputs(options, expand);
        if (!unmatched.empty()) {
            outcome.error = unmatched + ": no file matches";
            return outcome;
        }
    }
    outcome.error = CheckFiles(options, batchOptionSeen);
    if (outcome.error.empty()) outcome.error = CheckSaveChoice(options, given);
    if (!outcome.error.empty()) outcome.error = first + " " + outcome.error;
    return outcome;
}

} // namespace blpconv
