// What `info` says about BLP1 files and what `decode` and `diff` take from them, on files
// built here: the reader's verdicts, the header fields, every level, and the one-line causes.
#include "blp1_cases.h"
#include "blpconv_test_support.h"
#include "info_format.h"

#include <gtest/gtest.h>

namespace {

using blpconv::BlpReport;
using blptest::Blp1File;
using blptest::BuildBlp1;
using namespace blpconvtest;

BlpReport Inspect(const std::vector<uint8_t>& bytes) {
    return blpconv::InspectBlp(bytes.data(), bytes.size());
}

TEST(BlpconvBlp1, VerdictNamesTheStatusTheCodeAndTheCause) {
    ExpectVerdicts(Blp1ReaderCases());
}

TEST(BlpconvBlp1, InfoNamesTheContentAndPrintsTheHeaderFields) {
    // The header fields get different values, 9, 3 and 7, so that two of them swapped in the
    // output would fail the text checks.
    Blp1File jpeg = JpegChain(16, 8, 9);
    jpeg.extra = 3;
    jpeg.hasMipmaps = 7;
    const std::vector<uint8_t> jpegBytes = BuildBlp1(jpeg);
    const BlpReport report = Inspect(jpegBytes);
    EXPECT_EQ(report.info.version, blp::Version::Blp1);
    EXPECT_EQ(report.info.jpegHeaderLength, jpeg.jpegHeader.size());
    // This has to be an ASSERT, since the next line indexes level 4, the 1 x 1 end of the 16 x 8
    // chain.
    ASSERT_EQ(report.info.levels.size(), 5u);
    EXPECT_EQ(report.info.levels[4].width, 1u);
    // Level data starts right after the JPEG header, which itself starts at 160.
    EXPECT_EQ(report.info.levels[0].offset, 160 + jpeg.jpegHeader.size());
    EXPECT_TRUE(report.problems.empty());
    const std::string text = blpconv::InfoText("j.blp", report);
    EXPECT_NE(text.find("header: BLP1, compression 0 (JPEG), alphaBits 9, extra 3, hasMipmaps 7, "
                        "16 x 8\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("JPEG header: " + std::to_string(jpeg.jpegHeader.size()) + " bytes at 160"),
              std::string::npos);
    EXPECT_NE(text.find("layout: consistent"), std::string::npos);
    const std::string json = blpconv::InfoJson("j.blp", report);
    EXPECT_NE(json.find("\"compression\":0,\"content\":\"JPEG\",\"alphaBits\":9,\"extra\":3"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"consistent\":true"), std::string::npos);

    // Only two of the four levels of 8 x 4 are stored, which info reports as a note about the
    // table.
    const BlpReport palette = Inspect(BuildBlp1(PaletteChain(8, 4, 8, 2)));
    const std::string paletteText = blpconv::InfoText("p.blp", palette);
    EXPECT_NE(paletteText.find("compression 1 (palette), alphaBits 8"), std::string::npos);
    EXPECT_EQ(paletteText.find("JPEG header"), std::string::npos);
    ASSERT_EQ(palette.info.levels.size(), 2u);
    // Eight indices and eight alpha bytes make 16.
    EXPECT_EQ(palette.info.levels[1].needed, 16u) << "4 x 2 indices and alpha bytes";
    EXPECT_NE(paletteText.find("the table has 2 of the 4 levels"), std::string::npos);
}

// Every level of the table decodes: JPEG ones as libjpeg decodes their whole stream, palette
// ones from their indices and alpha bytes.
TEST(BlpconvBlp1, DecodeTakesEveryLevel) {
    // The long side gives five levels, and from level 2 on the height stays at 1: level 3 is 2 x
    // 1.
    const Blp1File jpeg = JpegChain(16, 4, 8);
    const std::vector<uint8_t> jpegBytes = BuildBlp1(jpeg);
    for (size_t k = 0; k < jpeg.levels.size(); ++k) {
        SCOPED_TRACE("JPEG level " + std::to_string(k));
        blp::LevelImage image;
        std::string error;
        ASSERT_TRUE(blpconv::DecodeBlp(jpegBytes.data(), jpegBytes.size(), int(k), image, error))
            << error;
        EXPECT_EQ(image.width, std::max(1u, 16u >> k));
        EXPECT_EQ(image.height, std::max(1u, 4u >> k));
        EXPECT_EQ(image.planes, 4);
        // JPEG loses detail, so the pixels cannot be compared with Blp1Pattern. The same stream
        // decoded separately by the test helper gives values that must match exactly.
        EXPECT_EQ(image.pixels, blptest::DecodeWholeJpeg(blptest::LevelStream(jpeg, k), 4));
    }

    // A square chain of 4 x 4, 2 x 2 and 1 x 1 holds 16, 4 and 1 pixels, which is 16 >> 2k.
    const Blp1File palette = PaletteChain(4, 4, 8, 3);
    const std::vector<uint8_t> paletteBytes = BuildBlp1(palette);
    for (size_t k = 0; k < palette.levels.size(); ++k) {
        SCOPED_TRACE("palette level " + std::to_string(k));
        blp::LevelImage image;
        std::string error;
        ASSERT_TRUE(
            blpconv::DecodeBlp(paletteBytes.data(), paletteBytes.size(), int(k), image, error))
            << error;
        const size_t n = size_t(image.width) * image.height;
        ASSERT_EQ(n, size_t(16 >> (2 * k)));
        for (size_t i = 0; i < n; ++i) {
            // Repeats the formulas of PaletteChain. At level 1, pixel 2 has index 7 * 2 + 1 = 15
            // and alpha 3 * 2 + 1 = 7, so the colour must come from entry 15 and the alpha from
            // the plane, not from the entry's fourth byte.
            const blp::PaletteEntry& e = palette.palette[uint8_t(7 * i + k)];
            const std::vector<uint8_t> expected = {e.red, e.green, e.blue, uint8_t(3 * i + k)};
            EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin() + long(4 * i),
                                           image.pixels.begin() + long(4 * i + 4)),
                      expected)
                << "pixel " << i;
        }
    }
}

// Refusals on the command line: one line naming the file and the cause, exit code 1.
TEST(BlpconvBlp1, CommandLineCauses) {
    ScratchDir dir;
    Blp1File jpeg = JpegChain(8, 8, 8);
    WriteBytes(dir / "good.blp", BuildBlp1(jpeg));
    // Done after good.blp is written, so only badmip.blp gets the ten-byte level 1. Its level 0
    // stays whole, and the case has to ask for level 1 to meet the damage.
    jpeg.levels[1].resize(10);
    WriteBytes(dir / "badmip.blp", BuildBlp1(jpeg));
    Blp1File blp0 = PaletteChain(4, 4, 0, 1);
    blp0.magic[3] = '0';
    WriteBytes(dir / "zero.blp", BuildBlp1(blp0));
    Blp1File unknown = blp0;
    // Copied from blp0, so the magic must go back to BLP1 first; otherwise the refusal would be
    // about the magic and compression 3 would not be reached.
    unknown.magic[3] = '1';
    unknown.compression = 3;
    WriteBytes(dir / "unknown.blp", BuildBlp1(unknown));

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // part of the one line on stderr; empty: nothing
    };
    // Order matters: the first case writes good.png, which the diff case reads. Level 3 is the 1 x
    // 1 end of the 8 x 8 chain. For zero.blp, info exits with 1 yet leaves stderr empty, because
    // the verdict is its normal output and is checked on stdout below.
    const std::vector<Case> cases = {
        {{"decode", dir / "good.blp", dir / "good.png"}, 0, ""},
        {{"decode", dir / "good.blp", dir / "mip.tga", "--level", "3"}, 0, ""},
        {{"decode", dir / "badmip.blp", dir / "x.png", "--level", "1"},
         1,
         "badmip.blp: level 1 is a corrupt JPEG: "},
        {{"decode", dir / "zero.blp", dir / "x.png"},
         1,
         "BLP0 keeps its mip levels in separate files"},
        {{"decode", dir / "unknown.blp", dir / "x.png"}, 1, "compression 3 has no decoder"},
        {{"info", dir / "zero.blp"}, 1, ""},
        {{"diff", dir / "good.blp", dir / "good.png"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const RunResult run = RunBlpconv(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.err.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            // The text alone could sit among several lines, so the newline count also holds the
            // message to one line.
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
    // The refused decodes all name this same output, so one check shows that none of them left a
    // file behind.
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    // good.png was decoded from good.blp itself and PNG is lossless, so not even the JPEG content
    // may differ.
    EXPECT_NE(RunBlpconv({"diff", dir / "good.blp", dir / "good.png"}).out.find("max difference 0"),
              std::string::npos);
    EXPECT_NE(RunBlpconv({"info", dir / "zero.blp"}).out.find("separate files"), std::string::npos);
}

} // namespace
