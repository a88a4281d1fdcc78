// blpconv writing BLP1: the choices on the command line, the files against the codec and read
// back by info and decode, batch and compare runs; wildcards as blpconv.exe expands them; the
// version text.
#include "BLP/Encode.h"
#include "BLP/internal/MipChain.h"
#include "blp_file.h"
#include "blpconv_test_support.h"
#include "cli.h"
#include "compare.h"
#include "image_io.h"
#include "png_io.h"
#include "wildcards.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace blpconvtest;
using blp::LevelImage;

// A BLP1 request by its fields: no alphaType, the quality options at their defaults.
blp::SaveRequest Blp1Request(blp::Encoding encoding, uint8_t alphaDepth, uint8_t quality) {
    // Tests compare whole requests, so a field not set here must have the same default in the
    // request the command line produces.
    blp::SaveRequest request;
    request.version = blp::Version::Blp1;
    request.encoding = encoding;
    request.alphaDepth = alphaDepth;
    request.alphaType = 0;
    request.jpegQuality = quality;
    return request;
}

// The cases cover both spellings, "--quality 40" and "--quality=100", and the defaults for BLP1:
// JPEG, 8-bit alpha, quality 80. The last two cases show that BLP2 is used when no format is given
// and that its own defaults are unchanged. An indexed request still carries quality 80, although
// no quality was asked for.
TEST(BlpconvBlp1Choices, OptionsResolveToTheirRequests) {
    const struct {
        std::vector<std::string> args;
        blp::SaveRequest request;
    } cases[] = {
        {{"--format", "blp1"}, Blp1Request(blp::Encoding::Jpeg, 8, 80)},
        {{"--format=blp1", "--alpha", "none", "--quality", "40"},
         Blp1Request(blp::Encoding::Jpeg, 0, 40)},
        {{"--format", "blp1", "--compression", "jpeg", "--quality=100"},
         Blp1Request(blp::Encoding::Jpeg, 8, 100)},
        {{"--format", "blp1", "--compression", "indexed", "--alpha", "1"},
         Blp1Request(blp::Encoding::Palette, 1, 80)},
        {{"--format", "blp2"}, blp::RequestFor(blp::Compression::Dxt, 8)},
        {{"--compression", "indexed", "--alpha", "4"},
         blp::RequestFor(blp::Compression::Indexed, 4)},
    };
    for (const auto& c : cases) {
        // The two file names make a complete encode command, so an error can only come from the
        // options under test.
        std::vector<std::string> args = {"encode", "a.png", "b.blp"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const blpconv::ParseOutcome outcome = blpconv::ParseCommandLine(args);
        // The options are compared only after a parse without error; a failed one stops the test
        // here.
        ASSERT_EQ(outcome.error, "") << c.args[0];
        EXPECT_TRUE(blpconv::SaveRequestOf(outcome.options) == c.request) << c.args.back();
    }
    // compare takes the same format and quality options, but they are checked as parsed fields,
    // since a compare run covers several choices rather than one request.
    const blpconv::ParseOutcome compare =
        blpconv::ParseCommandLine({"compare", "--format", "blp1", "--quality", "30", "x.png"});
    ASSERT_EQ(compare.error, "");
    EXPECT_EQ(compare.options.format, blp::Version::Blp1);
    EXPECT_EQ(compare.options.quality, 30);
}

// Every BLP1 choice writes the codec's file for the pixels the PNG holds, which info names and
// decode reads back level by level.
TEST(BlpconvBlp1Encode, EveryChoiceIsTheCodecsFileAndReadsBack) {
    ScratchDir dir;
    // The 16 x 8 source is not square and has five levels, so swapped sides or a chain that stops
    // early would show.
    const LevelImage source = TestPattern(16, 8);
    SavePng(dir / "src.png", source);
    // The expected sizes and alpha of every level come from the codec's own chain, built from the
    // same pixels that go into the PNG.
    const std::vector<LevelImage> chain = blp::BuildMipChain(source);
    // JPEG content is tried with no alpha or 8 bits, palette content with all four depths. The
    // strings go to the command line and the last two fields to the codec, so each row states one
    // choice twice and both halves must agree.
    const struct {
        const char* compression;
        const char* alpha;
        blp::Compression kind;
        uint8_t depth;
    } cases[] = {
        {"jpeg", "none", blp::Compression::Jpeg, 0},
        {"jpeg", "8", blp::Compression::Jpeg, 8},
        {"indexed", "none", blp::Compression::Indexed, 0},
        {"indexed", "1", blp::Compression::Indexed, 1},
        {"indexed", "4", blp::Compression::Indexed, 4},
        {"indexed", "8", blp::Compression::Indexed, 8},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.compression) + "-" + c.alpha;
        SCOPED_TRACE(name);
        const std::string blp = dir / (name + ".blp");
        // No quality is given, so the file is written at the default, which the codec request
        // below uses as well.
        RunResult run = RunBlpconv({"encode", dir / "src.png", blp, "--format", "blp1",
                                    "--compression", c.compression, "--alpha", c.alpha});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<uint8_t> bytes = ReadBytes(blp);
        const bool jpeg = c.kind == blp::Compression::Jpeg;
        // Byte equality shows that the command line adds nothing to the codec's result and loses
        // nothing of the pixels on the way through the PNG.
        EXPECT_EQ(
            bytes,
            blp::EncodeImage(source, blp::RequestFor(blp::Version::Blp1, c.kind, c.depth)).bytes);

        const blpconv::BlpReport report = blpconv::InspectBlp(bytes.data(), bytes.size());
        EXPECT_EQ(report.info.version, blp::Version::Blp1);
        // The header stores 0 for JPEG content and 1 for palette content.
        EXPECT_EQ(report.info.blp1.compression, jpeg ? 0u : 1u);
        EXPECT_EQ(report.info.blp1.alphaBits, c.depth);
        EXPECT_EQ(report.info.levels.size(), chain.size());
        EXPECT_TRUE(report.problems.empty());
        EXPECT_TRUE(report.reader.decodes) << report.reader.reason;
        run = RunBlpconv({"info", blp});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find("header: BLP1"), std::string::npos) << run.out;

        // Each level makes the full trip: decoded by the program to a PNG of its own, then loaded
        // again. The name carries the choice and the level, so no run reads a PNG left by another.
        for (size_t k = 0; k < chain.size(); ++k) {
            const std::string png = dir / (name + "-" + std::to_string(k) + ".png");
            run = RunBlpconv({"decode", blp, png, "--level", std::to_string(k)});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            LevelImage decoded;
            std::string error;
            ASSERT_TRUE(blpconv::LoadImage(png, decoded, error)) << error;
            EXPECT_EQ(decoded.width, chain[k].width) << "level " << k;
            EXPECT_EQ(decoded.height, chain[k].height) << "level " << k;
            // Alpha, where kept, is the source's at the depth (JPEG: within its error).
            for (size_t i = 3; c.depth != 0 && i < decoded.pixels.size(); i += 4) {
                // Kept as int so that the arithmetic and the comparison below are not done in
                // bytes.
                const int a = chain[k].pixels[i];
                // One bit splits at 128: 127 becomes 0 and 128 becomes 255. Four bits keep sixteen
                // values that are multiples of 17, and the division truncates: 100 / 17 is 5,
                // which gives 85, not the nearer 102. Eight bits keep the value.
                const int expected = c.depth == 1   ? (a >= 128 ? 255 : 0)
                                     : c.depth == 4 ? a / 17 * 17
                                                    : a;
                // A tolerance of 0 makes the palette check exact; only JPEG alpha may move, by up
                // to 40.
                EXPECT_NEAR(decoded.pixels[i], expected, jpeg ? 40 : 0)
                    << "level " << k << " pixel " << i / 4;
            }
        }
    }
}

// Checks two things: leaving out the options equals spelling out the defaults, and a batch run
// writes the same bytes as single runs.
TEST(BlpconvBlp1Encode, DefaultsAndBatch) {
    ScratchDir dir;
    SavePng(dir / "a.png", TestPattern(8, 8));
    SavePng(dir / "b.png", TestPattern(32, 4));
    ASSERT_EQ(
        RunBlpconv({"encode", dir / "a.png", dir / "default.blp", "--format", "blp1"}).exitCode, 0);
    ASSERT_EQ(RunBlpconv({"encode", dir / "a.png", dir / "chosen.blp", "--format", "blp1",
                          "--compression", "jpeg", "--alpha", "8", "--quality", "80"})
                  .exitCode,
              0);
    // Comparing whole files also catches a default that changes in the encoder but not in the
    // header fields.
    EXPECT_EQ(ReadBytes(dir / "default.blp"), ReadBytes(dir / "chosen.blp"));

    // The two sources differ in size and are encoded by two jobs, so a mix-up between them would
    // show in the bytes. The out folder is not created by the test, so the run has to make it.
    // Each output takes its source's name with .blp.
    const RunResult run =
        RunBlpconv({"encode", "-o", dir / "out", "-j", "2", "--format", "blp1", "--compression",
                    "indexed", "--alpha", "1", dir / "a.png", dir / "b.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("encode: 2 of 2 files done, 0 failed"), std::string::npos) << run.out;
    for (const char* name : {"a", "b"}) {
        // The reference file is written again for each name, so encode must replace an existing
        // output; otherwise b would be compared with a's file.
        ASSERT_EQ(RunBlpconv({"encode", dir / (std::string(name) + ".png"), dir / "one.blp",
                              "--format", "blp1", "--compression", "indexed", "--alpha", "1"})
                      .exitCode,
                  0);
        EXPECT_EQ(ReadBytes(dir / ("out/" + std::string(name) + ".blp")),
                  ReadBytes(dir / "one.blp"))
            << name;
    }
}

// compare --format blp1 lists the six BLP1 choices, each the size encode writes with its flags.
TEST(BlpconvBlp1Compare, TableMatchesRealEncodes) {
    ScratchDir dir;
    SavePng(dir / "src.png", TestPattern(16, 16));
    const RunResult run =
        RunBlpconv({"compare", "--json", "--format", "blp1", "--quality", "60", dir / "src.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The groups are name, compression, alpha and byte count. The pattern fixes the order of the
    // first four keys, and [^}]* skips the keys between format and bytes without running into the
    // next entry.
    const std::regex entry(
        R"re(\{"name":"([^"]+)","compression":"([^"]+)","alpha":"([^"]+)","format":"blp1"[^}]*"bytes":(\d+),)re");
    std::vector<std::string> names;
    // A default-constructed iterator marks the end. The matches point into run.out, so run must
    // stay alive and unchanged through the loop, which is why the encodes inside it do not store
    // their results there.
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), entry), end; it != end; ++it) {
        const std::smatch& m = *it;
        names.push_back(m[1]);
        // The compression and alpha texts of the table go straight back in as flags, so this also
        // checks that compare prints values that encode accepts.
        std::vector<std::string> args = {"encode",   dir / "src.png", dir / "choice.blp",
                                         "--format", "blp1",          "--compression",
                                         m[2],       "--alpha",       m[3]};
        // The quality has to be the 60 given to compare, or the JPEG sizes would not match.
        // Indexed entries are encoded without it.
        if (m[2] == "jpeg") args.insert(args.end(), {"--quality", "60"});
        ASSERT_EQ(RunBlpconv(args).exitCode, 0) << m[1];
        // Both sides are compared as decimal text, so the captured digits need no conversion.
        EXPECT_EQ(std::to_string(ReadBytes(dir / "choice.blp").size()), m[4].str()) << m[1];
    }
    // This also guards the loop: if the pattern matched nothing, no encode would run and the test
    // would otherwise pass. The order is part of the check.
    EXPECT_EQ(names, (std::vector<std::string>{"indexed/none", "indexed/1", "indexed/4",
                                               "indexed/8", "jpeg/none", "jpeg/8"}));
    EXPECT_NE(run.out.find("\"recommended\":\""), std::string::npos);
}

// Letter case is ignored, a star may stand for nothing, and the pattern must cover the whole name,
// so "*.png" takes ".png" but not "a.png.bak". In "t*e*.blp" the first star takes "r" of
// "tree.blp"; "tr.blp" has no e to match. A question mark needs exactly one character, counted in
// UTF-8 characters and not in bytes.
TEST(BlpconvWildcards, MatchNamesAsWindowsDoes) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.png", "a.png", true},
        {"*.png", "A.PNG", true},
        {"*.png", "a.png.bak", false},
        {"*.png", ".png", true},
        {"a?.tga", "ab.tga", true},
        {"a?.tga", "a.tga", false},
        {"a?.tga", "a\xC3\xA9.tga", true}, // é is one character
        {"*", "anything", true},
        {"t*e*.blp", "tree.blp", true},
        {"t*e*.blp", "tr.blp", false},
        {"**x", "x", true},
        {"abc", "abcd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blpconv::MatchesWildcard(c.pattern, c.name), c.matches)
            << c.pattern << " / " << c.name;
}

// Patterns name the files of their folder in name order; the output of a one-file encode is
// never expanded; a pattern that matches nothing is a usage error naming it.
TEST(BlpconvWildcards, InputPatternsBecomeTheirFiles) {
    ScratchDir dir;
    // One byte of content is enough, because the expansion and the parsing in this test go by
    // names and do not decode the files. The names are created out of order to show the sorting.
    for (const char* name : {"b.png", "A.png", "c.PNG", "c.tga"})
        WriteBytes(dir / name, {1});
    fs::create_directory(dir / "d.png"); // a folder is no match
    // The expected results begin with this same text, so an expanded name must keep the folder as
    // it was typed.
    const std::string folder = dir.path().string() + "/";

    // Extensions match in either case, c.tga is left out by its extension and d.png for being a
    // folder.
    EXPECT_EQ(blpconv::ExpandWildcard(folder + "*.png"),
              (std::vector<std::string>{folder + "A.png", folder + "b.png", folder + "c.PNG"}));
    EXPECT_TRUE(blpconv::ExpandWildcard(folder + "*.bmp").empty());

    // With -o every file argument is an input, so both are expanded. Sorting works within one
    // pattern only: the files of "c.*" stay ahead of b.png because that argument came first.
    blpconv::ParseOutcome outcome = blpconv::ParseCommandLine(
        {"encode", "-o", "out", folder + "c.*", folder + "b.png"}, blpconv::ExpandWildcard);
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.options.files,
              (std::vector<std::string>{folder + "c.PNG", folder + "c.tga", folder + "b.png"}));

    // Without -o the second name is the output. It keeps its star even though an expander is
    // given, while "b*" becomes the one file it matches.
    outcome =
        blpconv::ParseCommandLine({"encode", folder + "b*", "out*.blp"}, blpconv::ExpandWildcard);
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.options.files, (std::vector<std::string>{folder + "b.png", "out*.blp"}));

    // The folder holds no .blp file, so the parse fails, and the error must be exactly this text
    // with the pattern as typed.
    outcome = blpconv::ParseCommandLine({"info", folder + "*.blp"}, blpconv::ExpandWildcard);
    EXPECT_EQ(outcome.error, folder + "*.blp: no file matches");
    // Without an expander (POSIX shells expand) the arguments stay as given.
    outcome = blpconv::ParseCommandLine({"info", folder + "*.blp"});
    EXPECT_EQ(outcome.options.files, (std::vector<std::string>{folder + "*.blp"}));
}

TEST(BlpconvVersion, NamesTheLibrariesBuiltIn) {
    // Version output needs no command or file.
    const RunResult run = RunBlpconv({"--version"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The two raw strings join into one pattern, and regex_match makes it cover the whole output:
    // one line for the program and one for the libraries. The program and libsquish versions may
    // have a suffix, and zlib may have more than two numbers.
    const std::regex text(
        R"(blpconv \d+\.\d+[^\n]*\nlibsquish \d+\.\d+[^,]*, libjpeg-turbo \d+\.\d+\.\d+, )"
        R"(libpng \d+\.\d+\.\d+, zlib \d+\.\d+[.\d]*\n)");
    EXPECT_TRUE(std::regex_match(run.out, text)) << run.out;
    // An extra argument is a usage error with exit code 2, apart from the 1 used for files that
    // fail.
    EXPECT_EQ(RunBlpconv({"--version", "x"}).exitCode, 2);
}

} // namespace
