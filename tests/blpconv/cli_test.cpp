// Command-line parsing: what each accepted form means, and which forms are usage errors.
#include "cli.h"
#include "options.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using blpconv::Command;
using blpconv::OutputFormat;
using blpconv::ParseCommandLine;

// One row of the table below. Rows are filled by position, so a field added or moved here has to
// be added or moved in each row as well.
struct Accepted {
    std::vector<std::string> args;
    Command command;
    std::vector<std::string> files;
    // Compared with the parsed enum cast to int. The rows fix the numbering: indexed is 0, dxt 1,
    // dxt5 2 and uncompressed 3.
    int compressionKind;
    // An index into kAlphaDepths, not a number of bits: "--alpha 4" is expected as 2 and "--alpha
    // none" as 0.
    int alphaSetting;
    int level;
    std::string outDir;
    // Stays 0 when no job count is given, which keeps "not set" apart from any count the user can
    // ask for, since "-j 0" is a usage error.
    unsigned jobs;
    OutputFormat batchFormat;
    bool json;
};

TEST(BlpconvCommandLine, AcceptedFormsMeanWhatTheySay) {
    // The rows mix the spellings on purpose: "--name value" and "--name=value", "-j4" with its
    // value attached, and options before, between and after the files. After a bare "--" a leading
    // dash no longer marks an option, so "-odd.blp" is taken as a file. Fields that a command line
    // does not mention are expected at their defaults, even where the command has no use for them.
    const Accepted cases[] = {
        // Defaults: DXT Compression and 8-bit Alpha, as the save dialog opens.
        {{"encode", "a.png", "b.blp"},
         Command::Encode,
         {"a.png", "b.blp"},
         1,
         3,
         0,
         "",
         0,
         OutputFormat::Png,
         false},
        {{"encode", "a.png", "b.blp", "--compression", "indexed", "--alpha", "none"},
         Command::Encode,
         {"a.png", "b.blp"},
         0,
         0,
         0,
         "",
         0,
         OutputFormat::Png,
         false},
        {{"encode", "--compression=dxt5", "--alpha=4", "a.tga", "b.blp"},
         Command::Encode,
         {"a.tga", "b.blp"},
         2,
         2,
         0,
         "",
         0,
         OutputFormat::Png,
         false},
        {{"encode", "a.png", "b.blp", "--compression", "uncompressed", "--alpha", "1"},
         Command::Encode,
         {"a.png", "b.blp"},
         3,
         1,
         0,
         "",
         0,
         OutputFormat::Png,
         false},
        {{"decode", "a.blp", "b.tga", "--level", "3"},
         Command::Decode,
         {"a.blp", "b.tga"},
         1,
         3,
         3,
         "",
         0,
         OutputFormat::Png,
         false},
        {{"decode", "-o", "out", "-j4", "--to", "tga", "a.blp", "b.blp"},
         Command::Decode,
         {"a.blp", "b.blp"},
         1,
         3,
         0,
         "out",
         4,
         OutputFormat::Tga,
         false},
        {{"encode", "--output-dir=out", "--jobs", "2", "x.png"},
         Command::Encode,
         {"x.png"},
         1,
         3,
         0,
         "out",
         2,
         OutputFormat::Png,
         false},
        {{"info", "--json", "a.blp", "b.blp"},
         Command::Info,
         {"a.blp", "b.blp"},
         1,
         3,
         0,
         "",
         0,
         OutputFormat::Png,
         true},
        {{"compare", "x.png", "--json"},
         Command::Compare,
         {"x.png"},
         1,
         3,
         0,
         "",
         0,
         OutputFormat::Png,
         true},
        {{"decode", "--", "-odd.blp", "x.png"},
         Command::Decode,
         {"-odd.blp", "x.png"},
         1,
         3,
         0,
         "",
         0,
         OutputFormat::Png,
         false},
        {{"diff", "a.png", "b.blp"},
         Command::Diff,
         {"a.png", "b.blp"},
         1,
         3,
         0,
         "",
         0,
         OutputFormat::Png,
         false},
    };
    for (const Accepted& c : cases) {
        const blpconv::ParseOutcome outcome = ParseCommandLine(c.args);
        // The trace shows the first and last argument of the row, so a row needs at least one
        // argument.
        SCOPED_TRACE(c.args[0] + " ... " + c.args.back());
        // A failed ASSERT leaves the whole test, not just this row. The options of a refused
        // command line are not worth comparing.
        ASSERT_EQ(outcome.error, "");
        const blpconv::CliOptions& o = outcome.options;
        EXPECT_EQ(o.command, c.command);
        EXPECT_EQ(o.files, c.files);
        EXPECT_EQ(int(o.compression), c.compressionKind);
        // Looks the depth up through the parser's own table, so the row holds the position of the
        // setting and the table decides its value.
        EXPECT_EQ(o.alphaDepth, blpconv::kAlphaDepths[c.alphaSetting]);
        EXPECT_EQ(o.level, c.level);
        EXPECT_EQ(o.outDir, c.outDir);
        EXPECT_EQ(o.jobs, c.jobs);
        EXPECT_EQ(o.batchFormat, c.batchFormat);
        EXPECT_EQ(o.json, c.json);
    }
}

// Every value of every quality option lands in its field; the others keep their defaults.
TEST(BlpconvCommandLine, QualityOptionsFillTheirFields) {
    // Builds an expected value from default options plus the given change, so a row names just the
    // fields that should differ from the defaults.
    auto mips = [](auto change) {
        blp::MipOptions options;
        change(options);
        return options;
    };
    auto dxt = [](auto change) {
        blp::DxtOptions options;
        change(options);
        return options;
    };
    using M = blp::MipOptions;
    using D = blp::DxtOptions;
    // Each row gives the extra options, then the expected mip options, then the expected DXT
    // options. Rows that spell out box, clamp, off, cluster or perceptual expect those fields
    // unchanged, which pins these names as the defaults: "--mip-wrap clamp --mip-gamma srgb"
    // changes gamma alone.
    const std::tuple<std::vector<std::string>, blp::MipOptions, blp::DxtOptions> cases[] = {
        {{}, M{}, D{}},
        {{"--mip-filter", "box"}, M{}, D{}},
        {{"--mip-filter", "triangle"},
         mips([](M& m) { m.filter = blp::MipFilter::Triangle; }),
         D{}},
        {{"--mip-filter", "mitchell"},
         mips([](M& m) { m.filter = blp::MipFilter::Mitchell; }),
         D{}},
        {{"--mip-filter=lanczos"}, mips([](M& m) { m.filter = blp::MipFilter::Lanczos; }), D{}},
        {{"--mip-filter", "kaiser", "--mip-wrap", "repeat"},
         mips([](M& m) {
             m.filter = blp::MipFilter::Kaiser;
             m.wrap = blp::MipWrap::Repeat;
         }),
         D{}},
        {{"--mip-wrap", "mirror"}, mips([](M& m) { m.wrap = blp::MipWrap::Mirror; }), D{}},
        {{"--mip-wrap", "clamp", "--mip-gamma", "srgb"},
         mips([](M& m) { m.gamma = blp::MipGamma::Srgb; }),
         D{}},
        {{"--mip-gamma", "off", "--mip-weight-alpha"},
         mips([](M& m) { m.weightAlpha = true; }),
         D{}},
        {{"--alpha-coverage", "0.5"}, mips([](M& m) { m.coverageThreshold = 0.5f; }), D{}},
        {{"--alpha-coverage=.25"}, mips([](M& m) { m.coverageThreshold = 0.25f; }), D{}},
        {{"--dxt-fit", "iterative"}, M{}, dxt([](D& d) { d.fit = blp::DxtFit::Iterative; })},
        {{"--dxt-fit", "range", "--dxt-metric", "uniform", "--dxt-weight-alpha"},
         M{},
         dxt([](D& d) {
             d.fit = blp::DxtFit::Range;
             d.metric = blp::DxtMetric::Uniform;
             d.weightAlpha = true;
         })},
        {{"--dxt-fit", "cluster", "--dxt-metric", "perceptual"}, M{}, D{}},
    };
    for (const auto& [options, expectedMips, expectedDxt] : cases) {
        // A complete encode command comes first, so the row's options are the one thing that could
        // make parsing fail. The first row adds nothing and checks the plain defaults.
        std::vector<std::string> args = {"encode", "a.png", "b.blp"};
        args.insert(args.end(), options.begin(), options.end());
        const blpconv::ParseOutcome outcome = ParseCommandLine(args);
        SCOPED_TRACE(args.back());
        ASSERT_EQ(outcome.error, "");
        // Compares the whole option sets instead of the field just set, so an option that lands in
        // the wrong field fails too. The failure output shows no field values; the trace above
        // names the last argument.
        EXPECT_TRUE(outcome.options.mips == expectedMips);
        EXPECT_TRUE(outcome.options.dxt == expectedDxt);
    }
}

TEST(BlpconvCommandLine, HelpNamesItsTopic) {
    // In each row the parsed command is Help, and the command the user asked about moves to
    // helpTopic. The row "decode a.blp -h" has one file, which without -h is refused for lacking
    // an output, so a help request has to win over the check on file counts.
    const std::tuple<std::vector<std::string>, Command, std::string> cases[] = {
        {{"--help"}, Command::Help, "usage:"},
        {{"help", "compare"}, Command::Compare, "blpconv compare"},
        {{"encode", "--help"}, Command::Encode, "blpconv encode"},
        {{"decode", "a.blp", "-h"}, Command::Decode, "blpconv decode"},
    };
    for (const auto& [args, topic, text] : cases) {
        const blpconv::ParseOutcome outcome = ParseCommandLine(args);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.options.command, Command::Help);
        EXPECT_EQ(outcome.options.helpTopic, topic);
        // The page is fetched with the row's expected topic, so this checks the text of the page
        // even if the parser reported another topic.
        EXPECT_NE(blpconv::HelpText(topic).find(text), std::string::npos);
    }
}

// A command's help page lists exactly the options its parser takes, under either spelling.
TEST(BlpconvCommandLine, HelpListsTheOptionsTheParserTakes) {
    const std::pair<Command, std::string> commands[] = {
        {Command::Info, "info"},       {Command::Decode, "decode"}, {Command::Encode, "encode"},
        {Command::Compare, "compare"}, {Command::Diff, "diff"},
    };
    for (const auto& [command, name] : commands) {
        const std::string help = blpconv::HelpText(command);
        for (const blpconv::OptionSpec& option : blpconv::kOptions) {
            // Rebuilds the start of an option's line in the help page: a line break, two spaces,
            // the short name if there is one, then the long name. With "-j" and "--jobs" that
            // gives "  -j, --jobs". The line break and indent keep a mention in running text from
            // counting as a listing, so a new layout of the help page needs the same change here.
            std::string listed = "\n  ";
            if (option.shortName) listed += std::string(option.shortName) + ", ";
            listed += option.name;
            const bool inHelp = help.find(listed) != std::string::npos;
            for (const char* spelling : {option.name, option.shortName}) {
                // An option without a short name has a null pointer there, which must not reach
                // the string built from it below.
                if (!spelling) continue;
                // The option is passed with no value and no files, so an error is normal here.
                // Just "unknown option" counts as a refusal; a complaint such as "needs a value"
                // shows that the parser knows the option. This relies on the parser reporting an
                // unknown option ahead of missing files.
                const std::string error = ParseCommandLine({name, spelling}).error;
                const bool taken = error.find("unknown option") == std::string::npos;
                // Checks both directions at once: an option that is taken but not listed fails,
                // and so does one that is listed but not taken.
                EXPECT_EQ(taken, inHelp) << name << " " << spelling << ": " << error;
            }
        }
    }
}

TEST(BlpconvCommandLine, UsageErrorsSayWhatIsWrong) {
    // Each row pairs a command line with a part of its message. The numeric rows sit on the edges:
    // levels 16 and -1, zero jobs, and coverage at exactly 0 and 1, which are both excluded.
    // "0.5x" requires the whole value to be read as a number, and "nan" needs a check that does
    // not let it slip past comparisons, as NaN is neither below nor above a limit. An empty value
    // after "=" counts as a given but bad value, unlike a missing one, which "needs a value".
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no command"},
        {{"convert", "a.png"}, "unknown command 'convert'"},
        {{"encode", "a.png", "b.blp", "--fast"}, "unknown option '--fast'"},
        {{"encode", "a.png", "b.blp", "--level", "1"}, "unknown option '--level' for encode"},
        {{"info", "--alpha", "8", "a.blp"}, "unknown option '--alpha' for info"},
        {{"encode", "a.png", "b.blp", "--compression", "bc7"}, "--compression takes"},
        {{"encode", "a.png", "b.blp", "--alpha", "2"}, "--alpha takes"},
        {{"decode", "a.blp", "b.png", "--level", "16"}, "--level takes"},
        {{"decode", "a.blp", "b.png", "--level", "-1"}, "--level takes"},
        {{"decode", "a.blp", "b.png", "--level"}, "--level needs a value"},
        {{"info", "--json=yes", "a.blp"}, "--json takes no value"},
        {{"decode", "a.blp"}, "needs an input and an output"},
        {{"encode", "a.png", "b.blp", "c.blp"}, "needs an input and an output"},
        {{"decode", "a.blp", "b.jpg"}, "writes .png or .tga"},
        {{"decode", "a.blp", "b.png", "-j", "2"}, "batch mode only"},
        {{"decode", "a.blp", "b.png", "--to", "tga"}, "batch mode only"},
        {{"decode", "-o", "out", "--to", "bmp", "a.blp"}, "--to takes png or tga"},
        {{"encode", "-o", "out"}, "at least one input"},
        {{"encode", "-o", "out", "-j", "0", "a.png"}, "-j takes"},
        {{"info"}, "at least one input"},
        {{"compare"}, "at least one input"},
        {{"diff", "a.png"}, "exactly two"},
        {{"encode", "a.png", "b.blp", "--mip-filter", "cubic"},
         "--mip-filter takes box, triangle, mitchell, lanczos or kaiser, not 'cubic'"},
        {{"encode", "a.png", "b.blp", "--mip-wrap", "tile"},
         "--mip-wrap takes clamp, repeat or mirror"},
        {{"encode", "a.png", "b.blp", "--mip-gamma", "linear"}, "--mip-gamma takes off or srgb"},
        {{"encode", "a.png", "b.blp", "--dxt-fit", "best"},
         "--dxt-fit takes cluster, iterative, range or balanced"},
        {{"encode", "a.png", "b.blp", "--dxt-metric", "luma"},
         "--dxt-metric takes perceptual or uniform"},
        {{"encode", "a.png", "b.blp", "--alpha-coverage", "0"}, "--alpha-coverage takes"},
        {{"encode", "a.png", "b.blp", "--alpha-coverage", "1"}, "--alpha-coverage takes"},
        {{"encode", "a.png", "b.blp", "--alpha-coverage", "-0.5"}, "--alpha-coverage takes"},
        {{"encode", "a.png", "b.blp", "--alpha-coverage", "1.5"}, "--alpha-coverage takes"},
        {{"encode", "a.png", "b.blp", "--alpha-coverage", "half"}, "--alpha-coverage takes"},
        {{"encode", "a.png", "b.blp", "--alpha-coverage", "0.5x"}, "--alpha-coverage takes"},
        {{"encode", "a.png", "b.blp", "--alpha-coverage", "nan"}, "--alpha-coverage takes"},
        {{"encode", "a.png", "b.blp", "--alpha-coverage="}, "--alpha-coverage takes"},
        {{"encode", "a.png", "b.blp", "--mip-weight-alpha=yes"}, "takes no value"},
        {{"decode", "a.blp", "b.png", "--mip-filter", "box"}, "unknown option '--mip-filter'"},
    };
    for (const auto& [args, expected] : cases) {
        const std::string error = ParseCommandLine(args).error;
        // An accepted command line has an empty error, which contains none of the expected texts,
        // so wrongly accepting a row fails here as well.
        EXPECT_NE(error.find(expected), std::string::npos) << "got: " << error;
    }
}

} // namespace
