// The built blpconv as users run it: every subcommand, the error cases, batch runs and the
// public sample files.
#include "BLP/Encode.h"
#include "DialogRequest.h"
#include "blp_file.h"
#include "blpconv_test_support.h"
#include "image_io.h"
#include "png_io.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace blpconvtest;
using blp::LevelImage;

// Reads an image back through the converter's own loader. A failure is recorded without stopping
// the test, because a fatal assertion cannot be used in a function that returns a value, and the
// caller then goes on with whatever the image holds. The comparisons below count on four bytes per
// pixel, also for files stored without alpha.
LevelImage Load(const std::string& path) {
    LevelImage image;
    std::string error;
    EXPECT_TRUE(blpconv::LoadImage(path, image, error)) << path << ": " << error;
    return image;
}

// Counts line breaks, so text that does not end in one has its last line left out, and empty text
// gives 0. The checks for "one line" therefore also require the closing line break.
size_t Lines(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// Encodes one source with each of the 16 pairs of compression and alpha, compares the header with
// the dialog's choice, then decodes to both output formats.
TEST(BlpconvRoundTrip, EveryDialogChoiceRoundTripsThroughFiles) {
    ScratchDir dir;
    const LevelImage source = TestPattern(16, 8);
    SavePng(dir / "src.png", source);
    // The same two numbers index kKinds and kAlphas and are passed to DialogRequest, so all three
    // have to keep the same order.
    for (int kind = 0; kind < 4; ++kind) {
        for (int alpha = 0; alpha < 4; ++alpha) {
            const std::string name = std::string(kKinds[kind]) + "-" + kAlphas[alpha];
            SCOPED_TRACE(name);
            const std::string blp = dir / (name + ".blp");
            RunResult run = RunBlpconv({"encode", dir / "src.png", blp, "--compression",
                                        kKinds[kind], "--alpha", kAlphas[alpha]});
            // Stops the test here, since the file read next would be missing or incomplete after a
            // failed encode.
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
            const std::vector<uint8_t> bytes = ReadBytes(blp);
            const blpconv::BlpReport report = blpconv::InspectBlp(bytes.data(), bytes.size());
            const blp::SaveRequest choice = blptest::DialogRequest(kind, alpha);
            // The expected header comes from the dialog's request and not from the option names,
            // so this ties the command line to what the dialog would save.
            EXPECT_EQ(report.info.header.encoding, blp::Blp2EncodingOf(choice.encoding));
            EXPECT_EQ(report.info.header.alphaDepth, choice.alphaDepth);
            EXPECT_EQ(report.info.header.alphaType, choice.alphaType);
            EXPECT_TRUE(report.problems.empty());

            for (const char* extension : {".png", ".tga"}) {
                run = RunBlpconv({"decode", blp, dir / (name + extension)});
                ASSERT_EQ(run.exitCode, 0) << run.err;
            }
            const std::vector<uint8_t> png = ReadBytes(dir / (name + ".png"));
            const std::vector<uint8_t> tga = ReadBytes(dir / (name + ".tga"));
            // With a stored alpha depth of 0, both outputs are expected without an alpha channel.
            const bool alphaOut = choice.alphaDepth != 0;
            // Byte 25 follows the 8-byte signature, the chunk's length and type (8 bytes), width
            // and height (8) and the bit depth (1): 8 + 8 + 8 + 1 = 25.
            EXPECT_EQ(png[25], alphaOut ? 6 : 2); // PNG colour type RGBA or RGB
            // Byte 16 of the 18-byte TGA header holds the bits per pixel.
            EXPECT_EQ(tga[16], alphaOut ? 32 : 24);
            const LevelImage fromPng = Load(dir / (name + ".png"));
            // Both files come from the same BLP, so their pixels have to agree even when the
            // encoding itself lost detail.
            EXPECT_EQ(Load(dir / (name + ".tga")).pixels, fromPng.pixels);
            // The source is compared byte by byte for this encoding alone; palette and DXT content
            // may differ from it, so those choices are covered by the header and format checks
            // above.
            if (choice.encoding == blp::Encoding::Bgra) {
                // Lossless: colour exact, alpha exact when kept, else opaque. Zeros stay zero.
                for (size_t i = 0; i < source.pixels.size(); ++i) {
                    // Each fourth byte is alpha. The pattern's first pixel has alpha 0, so byte 3
                    // is expected as 0 when alpha is kept and as 255 with "none", while its colour
                    // bytes are expected unchanged in both cases.
                    const uint8_t expected = i % 4 == 3 && !alphaOut ? 255 : source.pixels[i];
                    ASSERT_EQ(fromPng.pixels[i], expected) << "byte " << i;
                }
            }
        }
    }
}

TEST(BlpconvEncode, DefaultsAreTheDialogsDxtAndEightBitAlpha) {
    ScratchDir dir;
    SavePng(dir / "src.png", TestPattern(8, 8));
    ASSERT_EQ(RunBlpconv({"encode", dir / "src.png", dir / "default.blp"}).exitCode, 0);
    ASSERT_EQ(RunBlpconv({"encode", dir / "src.png", dir / "chosen.blp", "--compression", "dxt",
                          "--alpha", "8"})
                  .exitCode,
              0);
    // Compares the complete files, so a difference in the header, the level table or any mip shows
    // up, not just one in visible pixels.
    EXPECT_EQ(ReadBytes(dir / "default.blp"), ReadBytes(dir / "chosen.blp"));
}

// The quality options' defaults spelled out write the plug-in's bytes; others change the mips
// and leave level 0 as it was.
TEST(BlpconvEncode, QualityOptionsChangeOnlyTheMips) {
    ScratchDir dir;
    SavePng(dir / "src.png", TestPattern(32, 16));
    const std::string src = dir / "src.png";
    ASSERT_EQ(RunBlpconv({"encode", src, dir / "default.blp"}).exitCode, 0);
    ASSERT_EQ(RunBlpconv({"encode", src, dir / "spelled.blp", "--mip-filter", "box", "--mip-wrap",
                          "clamp", "--mip-gamma", "off", "--dxt-fit", "cluster", "--dxt-metric",
                          "perceptual"})
                  .exitCode,
              0);
    // Repeats the defaults by name and expects identical files, so a changed default fails here
    // until the spelled-out values change with it.
    EXPECT_EQ(ReadBytes(dir / "default.blp"), ReadBytes(dir / "spelled.blp"));

    ASSERT_EQ(RunBlpconv({"encode", src, dir / "kaiser.blp", "--mip-filter", "kaiser",
                          "--mip-gamma", "srgb", "--mip-weight-alpha", "--alpha-coverage", "0.5"})
                  .exitCode,
              0);
    // Decodes level 0 and level 1 of both files into default0.png, kaiser0.png, default1.png and
    // kaiser1.png, which the comparison below reads back by the same names.
    for (const std::string level : {"0", "1"}) {
        for (const std::string name : {"default", "kaiser"}) {
            const RunResult run = RunBlpconv(
                {"decode", dir / (name + ".blp"), dir / (name + level + ".png"), "--level", level});
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
        // Compares two truth values: the images must be equal at level 0 and must differ at level
        // 1. An option that was accepted but had no effect would therefore fail at level 1.
        EXPECT_EQ(Load(dir / ("default" + level + ".png")).pixels ==
                      Load(dir / ("kaiser" + level + ".png")).pixels,
                  level == "0")
            << "level " << level;
    }
}

TEST(BlpconvDecode, LevelOptionDecodesThatMip) {
    ScratchDir dir;
    SavePng(dir / "src.png", TestPattern(16, 8));
    ASSERT_EQ(
        RunBlpconv({"encode", dir / "src.png", dir / "a.blp", "--compression", "uncompressed"})
            .exitCode,
        0);
    // Each level halves both sides, and a side stops at 1. From 16 x 8, level 3 is 2 x 1; at level
    // 4 the height would come to 0 and is held at 1.
    const std::pair<std::string, std::pair<uint32_t, uint32_t>> levels[] = {
        {"0", {16, 8}}, {"1", {8, 4}}, {"3", {2, 1}}, {"4", {1, 1}}};
    for (const auto& [level, size] : levels) {
        const RunResult run =
            RunBlpconv({"decode", dir / "a.blp", dir / ("l" + level + ".png"), "--level", level});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const LevelImage image = Load(dir / ("l" + level + ".png"));
        EXPECT_EQ(image.width, size.first);
        EXPECT_EQ(image.height, size.second);
    }
    // The levels of this image end at 4, where both sides are 1. Level 5 gets through option
    // parsing and is refused once the file is read, hence exit code 1 and not the 2 of a usage
    // error.
    const RunResult missing = RunBlpconv({"decode", dir / "a.blp", dir / "l5.png", "--level", "5"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("level 5 is not in the file's level table"), std::string::npos);
}

TEST(BlpconvInfo, TextAndJsonPerFileWithTheReadersVerdict) {
    ScratchDir dir;
    SavePng(dir / "src.png", TestPattern(16, 8));
    ASSERT_EQ(RunBlpconv({"encode", dir / "src.png", dir / "a.blp"}).exitCode, 0);
    std::vector<uint8_t> cut = ReadBytes(dir / "a.blp");
    // Level 0 starts at offset 1172, so 28 of its bytes remain. A 16 x 8 DXT3 level needs 4 x 2
    // blocks of 16 bytes, 128 in all. Everything before the level stays intact, so the file can
    // still be described while its decode fails.
    cut.resize(1200); // inside level 0
    WriteBytes(dir / "cut.blp", cut);

    RunResult run = RunBlpconv({"info", dir / "a.blp"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("encoding 2 (DXT), alphaDepth 8, alphaType 1"), std::string::npos);
    EXPECT_NE(run.out.find("layout: consistent"), std::string::npos);
    EXPECT_NE(run.out.find("reader: decodes level 0 from offset 1172 as DXT3, RGBA"),
              std::string::npos)
        << run.out;

    // One good and one cut file in the same run: both get their line of JSON on stdout, and the
    // bad one alone turns the exit code to 1.
    run = RunBlpconv({"info", "--json", dir / "a.blp", dir / "cut.blp"});
    EXPECT_EQ(run.exitCode, 1); // the reader refuses cut.blp
    // Has to hold before the split below, which takes the first line break as the border between
    // the two reports.
    ASSERT_EQ(Lines(run.out), 2u) << run.out;
    const std::string first = run.out.substr(0, run.out.find('\n'));
    // Keeps its closing line break, unlike the first report, so the check on the last character is
    // made on the first one.
    const std::string second = run.out.substr(run.out.find('\n') + 1);
    EXPECT_NE(first.find("\"consistent\":true"), std::string::npos);
    EXPECT_NE(first.find("\"reader\":{\"decodes\":true,\"offset\":1172,\"planes\":4"),
              std::string::npos);
    EXPECT_NE(second.find("\"consistent\":false"), std::string::npos);
    EXPECT_NE(second.find("\"code\":-39,\"codeName\":\"eofErr\""), std::string::npos) << second;
    EXPECT_EQ(first.front(), '{');
    EXPECT_EQ(first.back(), '}');
}

// One failing command line. In the table, exit code 1 stands for a file that could not be read,
// converted or written, and 2 for a command line refused as a usage error.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args; // "@" stands for the scratch folder
    int exitCode;
    std::string message; // part of the one error line
};

// Runs every failing command in one shared folder and compares the folder's names with a list
// taken beforehand, so whatever a failed run leaves behind is noticed.
TEST(BlpconvErrors, OneLineNamingTheFileAndNothingWritten) {
    ScratchDir dir;
    // Serves as the existing output of one row; its three bytes make any overwrite or truncation
    // easy to see.
    WriteBytes(dir / "old.blp", {'o', 'l', 'd'});
    // A width of 12 is not a power of two while the height of 8 is, so one bad side has to be
    // enough for a refusal.
    SavePng(dir / "np2.png", TestPattern(12, 8));
    SavePng(dir / "good.png", TestPattern(8, 8));
    std::vector<uint8_t> png = ReadBytes(dir / "good.png");
    png.resize(png.size() / 2);
    WriteBytes(dir / "cut.png", png);
    WriteBytes(dir / "a.jpg", {0xFF, 0xD8, 0xFF});
    // Makes a proper BLP first, which is then cut and written back under the same name.
    ASSERT_EQ(RunBlpconv({"encode", dir / "good.png", dir / "cut.blp"}).exitCode, 0);
    std::vector<uint8_t> blp = ReadBytes(dir / "cut.blp");
    // Leaves 10 bytes of level 0, which starts at 1172. An 8 x 8 DXT3 level takes 2 x 2 blocks of
    // 16 bytes, so the level table claims 64 bytes that the file no longer holds.
    blp.resize(1172 + 10);
    WriteBytes(dir / "cut.blp", blp);
    // Has to come after the last input is written and before the first failing run; an input added
    // later would look like leftover output.
    const std::vector<std::string> before = dir.Names();

    // Rows with "-o @/out" check that a refused batch run does not leave its output folder behind
    // either. Several BLP1 rows name no compression and still expect JPEG messages, so they also
    // pin JPEG as the default content of that format.
    const ErrorCase cases[] = {
        {"not a power of two",
         {"encode", "@/np2.png", "@/out.blp"},
         1,
         "np2.png: BLP Image Dimensions must each be a power of two! (12 x 8)"},
        {"truncated PNG", {"encode", "@/cut.png", "@/out.blp"}, 1, "cut.png: bad PNG"},
        {"truncated PNG over an existing file",
         {"encode", "@/cut.png", "@/old.blp"},
         1,
         "cut.png: bad PNG"},
        {"truncated BLP",
         {"decode", "@/cut.blp", "@/out.png"},
         1,
         "cut.blp: the reader refuses it: level 0 claims"},
        {"missing input", {"encode", "@/missing.png", "@/out.blp"}, 1, "missing.png: cannot open"},
        {"unsupported input type",
         {"encode", "@/a.jpg", "@/out.blp"},
         1,
         "a.jpg: unknown image type"},
        {"output folder missing",
         {"encode", "@/good.png", "@/no/out.blp"},
         1,
         "no/out.blp: cannot create"},
        {"unknown option",
         {"encode", "@/good.png", "@/out.blp", "--speed", "9"},
         2,
         "unknown option '--speed' for encode"},
        // Save choices the writer does not take, one-by-one and in batch mode.
        {"BLP1 JPEG with 1-bit alpha",
         {"encode", "@/good.png", "@/out.blp", "--format", "blp1", "--alpha", "1"},
         2,
         "--format blp1 --compression jpeg --alpha 1: BLP1 JPEG content keeps 0 or 8 bits"},
        {"BLP1 JPEG with 4-bit alpha",
         {"encode", "-o", "@/out", "--format=blp1", "--compression=jpeg", "--alpha=4",
          "@/good.png"},
         2,
         "--alpha 4: BLP1 JPEG content keeps 0 or 8 bits"},
        {"BLP1 DXT",
         {"encode", "@/good.png", "@/out.blp", "--format", "blp1", "--compression", "dxt"},
         2,
         "BLP1 holds palette or JPEG content only"},
        {"BLP1 DXT5",
         {"encode", "-o", "@/out", "--format", "blp1", "--compression", "dxt5", "@/good.png"},
         2,
         "BLP1 holds palette or JPEG content only"},
        {"BLP1 uncompressed",
         {"encode", "@/good.png", "@/out.blp", "--format", "blp1", "--compression", "uncompressed"},
         2,
         "BLP1 holds palette or JPEG content only"},
        {"JPEG in BLP2",
         {"encode", "@/good.png", "@/out.blp", "--compression", "jpeg"},
         2,
         "BLP2 has no JPEG content"},
        {"quality 0",
         {"encode", "@/good.png", "@/out.blp", "--format", "blp1", "--quality", "0"},
         2,
         "--quality takes a JPEG quality from 1 to 100"},
        {"quality 101",
         {"encode", "-o", "@/out", "--format", "blp1", "--quality", "101", "@/good.png"},
         2,
         "--quality takes a JPEG quality from 1 to 100"},
        {"quality of palette content",
         {"encode", "@/good.png", "@/out.blp", "--format", "blp1", "--compression", "indexed",
          "--quality", "50"},
         2,
         "--quality applies to --format blp1 with JPEG content only"},
        {"quality of BLP2",
         {"encode", "@/good.png", "@/out.blp", "--quality", "50"},
         2,
         "--quality applies to --format blp1 with JPEG content only"},
        {"BLP3", {"encode", "@/good.png", "@/out.blp", "--format", "blp3"}, 2, "--format takes"},
        {"bad option value",
         {"encode", "@/good.png", "@/out.blp", "--alpha", "16"},
         2,
         "--alpha takes none, 1, 4 or 8"},
        {"unknown mip filter",
         {"encode", "@/good.png", "@/out.blp", "--mip-filter", "bicubic"},
         2,
         "--mip-filter takes box, triangle, mitchell, lanczos or kaiser"},
        {"coverage outside (0, 1)",
         {"encode", "@/good.png", "@/out.blp", "--alpha-coverage", "1"},
         2,
         "--alpha-coverage takes a threshold above 0 and below 1"},
        {"no command", {}, 2, "no command given"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        // Replaces a leading "@" by the folder's path, so "@/old.blp" becomes that path plus
        // "/old.blp". Just the first character is looked at.
        for (const std::string& arg : c.args)
            args.push_back(arg[0] == '@' ? dir.path().string() + arg.substr(1) : arg);
        const RunResult run = RunBlpconv(args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for the prefix.
        EXPECT_EQ(run.err.rfind("blpconv: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // No output, no temporary file, and the existing file untouched.
        EXPECT_EQ(dir.Names(), before);
        // Matters most for the row that encodes a truncated PNG over this file: the old content
        // has to survive a failed conversion.
        EXPECT_EQ(ReadText(dir / "old.blp"), "old");
    }
}

// Mixes good inputs with a truncated one and with a second a.png from a subfolder, whose output
// name a.blp is already claimed by the first.
TEST(BlpconvBatch, OneBrokenInputDoesNotStopTheOthers) {
    ScratchDir dir;
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "in/sub");
    SavePng(dir / "in/a.png", TestPattern(16, 16));
    SavePng(dir / "in/c.png", TestPattern(32, 8));
    SavePng(dir / "in/sub/a.png", TestPattern(4, 4));
    const std::vector<uint8_t> png = ReadBytes(dir / "in/a.png");
    // The signature (8 bytes) and the header chunk (25) fit into 40 bytes, so the file starts as a
    // proper PNG and breaks off 7 bytes into the next chunk.
    WriteBytes(dir / "in/broken.png", std::vector<uint8_t>(png.begin(), png.begin() + 40));

    const std::vector<std::string> inputs = {dir / "in/a.png", dir / "in/broken.png",
                                             dir / "in/c.png", dir / "in/sub/a.png"};
    // The positions matter: the serial run further down overwrites element 2, the output folder,
    // and element 4, the job count.
    std::vector<std::string> args = {"encode",        "-o",     dir / "out", "-j", "3",
                                     "--compression", "indexed"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    RunResult run = RunBlpconv(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.err), 2u) << run.err;
    EXPECT_NE(run.err.find("broken.png: bad PNG"), std::string::npos) << run.err;
    // The later of the two inputs has to be the one refused, even with three jobs running, or the
    // result would depend on timing.
    EXPECT_NE(run.err.find("sub/a.png: another input already writes"), std::string::npos);
    EXPECT_NE(run.out.find("encode: 2 of 4 files done, 2 failed"), std::string::npos) << run.out;
    EXPECT_EQ(Lines(run.out), 1u);
    fs::path out = dir.path() / "out";
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(out))
        written.push_back(entry.path().filename());
    // A directory iterator gives names in no fixed order, so they are sorted before the
    // comparison.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"a.blp", "c.blp"}));

    // One job or several: the same bytes.
    args[4] = "1";
    // Uses a second folder so the files of the parallel run stay in place for the byte comparison.
    // The exit code is again 1, since the same two inputs fail.
    args[2] = dir / "serial";
    EXPECT_EQ(RunBlpconv(args).exitCode, 1);
    for (const char* name : {"a.blp", "c.blp"})
        EXPECT_EQ(ReadBytes(out / name), ReadBytes(dir.path() / "serial" / name)) << name;

    // Feeds the batch's own output back in. The results take the input's name with the chosen
    // extension, so c.blp becomes back/c.tga with its original width of 32.
    run = RunBlpconv({"decode", "-o", dir / "back", "--to", "tga", (out / "a.blp").string(),
                      (out / "c.blp").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("decode: 2 of 2 files done, 0 failed"), std::string::npos) << run.out;
    EXPECT_EQ(Load(dir / "back/c.tga").width, 32u);
}

// Encodes the source again with the settings of each reported row and checks that the size in the
// report is the size of the real file.
TEST(BlpconvCompare, TableMatchesRealEncodesAndNamesAChoice) {
    ScratchDir dir;
    SavePng(dir / "src.png", TestPattern(16, 16));
    RunResult run = RunBlpconv({"compare", "--json", dir / "src.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Lines(run.out), 1u);
    // The groups are name, compression, alpha, bytes, colour PSNR and alpha PSNR. The part between
    // alpha and bytes skips other fields but cannot cross a closing brace, so a match stays within
    // one row. The PSNR groups take anything up to a comma, which lets them hold either a number
    // or null. The fields have to keep this order in the output.
    const std::regex entry(
        R"re(\{"name":"([^"]+)","compression":"([^"]+)","alpha":"([^"]+)"[^}]*"bytes":(\d+),)re"
        R"re("colorPsnr":([^,]+),"alphaPsnr":([^,]+))re");
    size_t rows = 0;
    // The iterator and its matches point into run.out, so run must keep its value until the loop
    // is done; the encode below uses its own temporary result.
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), entry), end; it != end; ++it) {
        const std::smatch& m = *it;
        SCOPED_TRACE(m[1].str());
        ++rows;
        const std::string blp = dir / "choice.blp";
        ASSERT_EQ(
            RunBlpconv({"encode", dir / "src.png", blp, "--compression", m[2], "--alpha", m[3]})
                .exitCode,
            0);
        EXPECT_EQ(std::to_string(ReadBytes(blp).size()), m[4].str());
        // JSON has no way to write infinity, so a PSNR without any error appears as null here,
        // while the text output of diff prints "inf".
        if (m[1] == "uncompressed/8") {
            EXPECT_EQ(m[5].str(), "null"); // lossless
            EXPECT_EQ(m[6].str(), "null");
        }
    }
    // Without this count, output that the pattern no longer matches would skip the loop and pass
    // unnoticed.
    EXPECT_EQ(rows, 11u);
    EXPECT_NE(run.out.find("\"recommended\":\""), std::string::npos);

    run = RunBlpconv({"compare", dir / "src.png"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("  recommended: "), std::string::npos) << run.out;
}

TEST(BlpconvDiff, MeasuresTwoImagesOfTheSameSize) {
    ScratchDir dir;
    SavePng(dir / "src.png", TestPattern(16, 8));
    SavePng(dir / "other.png", TestPattern(8, 8));
    ASSERT_EQ(
        RunBlpconv({"encode", dir / "src.png", dir / "a.blp", "--compression", "uncompressed"})
            .exitCode,
        0);
    // Compares a PNG with a BLP directly. Uncompressed content with the default 8-bit alpha keeps
    // each byte, so the difference is 0 and both PSNR values are infinite.
    RunResult run = RunBlpconv({"diff", dir / "src.png", dir / "a.blp"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "colour PSNR inf dB, alpha PSNR inf dB, max difference 0\n");
    // Images of 16 x 8 and 8 x 8 cannot be compared pixel by pixel, so this is reported as an
    // error with exit code 1 instead of a measurement.
    run = RunBlpconv({"diff", dir / "src.png", dir / "other.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("other.png: 8 x 8 differs from"), std::string::npos) << run.err;
}

// Public BLP2 files from other projects, with the decodes their sources published.
TEST(BlpconvSamples, DecodeAsTheirReferenceImages) {
    const fs::path samples = BLP_SAMPLES_DIR;
    // One file stands for the whole collection: without it the test is skipped, but if it is
    // there, any other missing sample counts as a failure.
    if (!fs::exists(samples / "blp2_raw.blp"))
        GTEST_SKIP() << "public samples not found in " << samples << " (BLP_SAMPLES_DIR)";
    ScratchDir dir;
    // Each row holds the sample, its reference image or null, the largest difference allowed per
    // byte, and the number of planes the decoded PNG should have.
    const std::tuple<const char*, const char*, int, int> cases[] = {
        {"blp2_raw.blp", "blp2_raw.png", 0, 3},
        {"colorDxtMip8Blp2.blp", "color.png", 0, 4},
        {"colorPalettedMip8Blp2.blp", "color.png", 0, 4},
        // Those references expand 5- and 6-bit colours by a shift, libsquish differently.
        {"blp2_dxt1.blp", "blp2_dxt1.png", 6, 3},
        {"blp2_dxt1a.blp", "blp2_dxt1a.png", 6, 4},
        {"pala1.blp", nullptr, 0, 4},
        {"pala4.blp", nullptr, 0, 4},
        {"pala8.blp", nullptr, 0, 4},
    };
    for (const auto& [blp, reference, tolerance, planes] : cases) {
        SCOPED_TRACE(blp);
        const std::string out = dir / (std::string(blp) + ".png");
        const RunResult run = RunBlpconv({"decode", (samples / blp).string(), out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The same colour type byte as in the round trip: 6 for four planes, 2 for three.
        EXPECT_EQ(ReadBytes(out)[25], planes == 4 ? 6 : 2);
        // Without a reference, a successful decode and the right colour type are all that is
        // checked.
        if (!reference) continue;
        const LevelImage decoded = Load(out);
        const LevelImage expected = Load((samples / reference).string());
        ASSERT_EQ(decoded.pixels.size(), expected.pixels.size());
        int worst = 0;
        for (size_t i = 0; i < decoded.pixels.size(); ++i) {
            // A three-plane PNG stores no alpha, so the fourth byte does not come from the sample
            // and says nothing about the decode.
            if (i % 4 == 3 && planes == 3) continue;
            // The bytes widen to int before the subtraction, so 10 - 14 gives -4 and counts as 4
            // instead of wrapping around.
            worst = std::max(worst, std::abs(decoded.pixels[i] - expected.pixels[i]));
        }
        EXPECT_LE(worst, tolerance);
    }

    // Malformed files end with one error line each, in one run.
    std::vector<std::string> args = {"decode", "-o", dir / "hostile"};
    // Iterating throws if the folder does not exist, so it has to be present along with the
    // samples.
    for (const auto& entry : fs::directory_iterator(samples / "hostile"))
        args.push_back(entry.path().string());
    const RunResult run = RunBlpconv(args);
    // Asks for exactly 1, the code of an ordinary failure; a process that crashed on one of the
    // files would not end with it.
    EXPECT_EQ(run.exitCode, 1);
    // The first three arguments are the command, "-o" and the folder; the rest are inputs. Five
    // malformed files make eight arguments and have to give five lines.
    EXPECT_EQ(Lines(run.err), args.size() - 3) << run.err;
    // The output folder has to exist even though no input succeeded, as the check throws for a
    // missing path, and it must hold no partial files.
    EXPECT_TRUE(fs::is_empty(dir.path() / "hostile"));
}

} // namespace
