// The compare command's measures and its recommendation rule.
#include "DialogRequest.h"
#include "blpconv_test_support.h"
#include "compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using blpconv::AlphaClass;
using blpconvtest::MakeImage;

// Builds a 16 x 16 image whose alpha cycles through `values` in row order. With 256 pixels, even a
// list of 17 values appears in full, so the set of alphas in the image equals the list given.
// Colours are packed as 0xRRGGBBAA, which is why the alpha can be ORed into the low byte.
blp::LevelImage WithAlphaValues(const std::vector<uint8_t>& values) {
    return MakeImage(16, 16, [&](uint32_t x, uint32_t y) {
        return 0x40802000u | uint32_t(x * 8) << 24 | values[(y * 16 + x) % values.size()];
    });
}

TEST(BlpconvAlphaClasses, FollowTheDistinctValues) {
    // The two lists sit on either side of a limit: 0, 3, ... 45 are sixteen distinct alphas and
    // still count as FewLevels, while adding 200 makes seventeen and tips the class to Smooth.
    std::vector<uint8_t> sixteen, seventeen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back(uint8_t(i * 3));
    seventeen = sixteen;
    seventeen.push_back(200);
    // The class depends on which values occur as well as how many. A lone 255 is None, but a lone
    // 0 already needs OneBit, and a lone 254 needs FewLevels because one bit can express neither
    // it nor anything else between 0 and 255.
    const std::pair<std::vector<uint8_t>, AlphaClass> cases[] = {
        {{255}, AlphaClass::None},       {{0, 255}, AlphaClass::OneBit},
        {{0}, AlphaClass::OneBit},       {{0, 128, 255}, AlphaClass::FewLevels},
        {{254}, AlphaClass::FewLevels},  {sixteen, AlphaClass::FewLevels},
        {seventeen, AlphaClass::Smooth},
    };
    for (const auto& [values, expected] : cases)
        EXPECT_EQ(blpconv::ClassifyAlpha(WithAlphaValues(values)), expected) << values.size();
}

TEST(BlpconvAlphaClasses, EachDialogChoiceCarriesWhatItsBlocksOrPlaneHold) {
    // Rows: indexed, dxt, dxt5, uncompressed; columns: alpha none, 1, 4, 8.
    const AlphaClass expected[4][4] = {
        {AlphaClass::None, AlphaClass::OneBit, AlphaClass::FewLevels, AlphaClass::Smooth},
        {AlphaClass::None, AlphaClass::OneBit, AlphaClass::FewLevels, AlphaClass::FewLevels},
        {AlphaClass::Smooth, AlphaClass::Smooth, AlphaClass::Smooth, AlphaClass::Smooth},
        {AlphaClass::None, AlphaClass::None, AlphaClass::None, AlphaClass::Smooth},
    };
    // The alpha column does not decide the result alone. The dxt5 row carries Smooth even with
    // alpha none, the dxt row stops at FewLevels even with 8, and the uncompressed row carries
    // nothing until 8 is chosen.
    for (int kind = 0; kind < 4; ++kind)
        for (int alpha = 0; alpha < 4; ++alpha)
            EXPECT_EQ(blpconv::AlphaCarried(blptest::DialogRequest(kind, alpha)),
                      expected[kind][alpha])
                << kind << "/" << alpha;
}

TEST(BlpconvQuality, PsnrOverColourAndAlphaSeparately) {
    const blp::LevelImage a = blpconvtest::TestPattern(2, 2);
    blp::LevelImage b = a;
    // Identical images have a mean squared error of zero, so PSNR is infinite rather than some
    // large finite number. Code that compares scores has to cope with that.
    const blpconv::Quality same = blpconv::MeasureQuality(a, b, blpconv::ColourWeight::Plain);
    EXPECT_TRUE(std::isinf(same.colorPsnr));
    EXPECT_TRUE(std::isinf(same.alphaPsnr));
    EXPECT_EQ(same.maxDifference, 0);

    b.pixels[1] += 3; // green of one pixel out of 12 colour samples
    b.pixels[7] -= 2; // alpha of one pixel out of 4
    const blpconv::Quality off = blpconv::MeasureQuality(a, b, blpconv::ColourWeight::Plain);
    // PSNR is 10 log10(255² / mean squared error). The single green error gives 3² = 9 over 12
    // samples, a mean of 0.75 and about 49.4 dB. The alpha error gives 2² = 4 over 4 samples, a
    // mean of 1 and about 48.1 dB. Mixing the two planes would change both results.
    EXPECT_NEAR(off.colorPsnr, 10 * std::log10(255.0 * 255.0 * 12 / 9), 1e-9);
    EXPECT_NEAR(off.alphaPsnr, 10 * std::log10(255.0 * 255.0 * 4 / 4), 1e-9);
    EXPECT_EQ(off.maxDifference, 3);

    // Without an alpha plane an image counts as opaque.
    const blp::LevelImage rgb = blpconvtest::DropAlpha(a);
    const blpconv::Quality noAlpha = blpconv::MeasureQuality(a, rgb, blpconv::ColourWeight::Plain);
    EXPECT_TRUE(std::isinf(noAlpha.colorPsnr));
    // The expected error is summed from the pattern itself: each pixel of the image without alpha
    // is taken as 255, so the squared distance from 255 is averaged over the four pixels.
    double alphaError = 0;
    for (size_t i = 3; i < a.pixels.size(); i += 4)
        alphaError += std::pow(255 - a.pixels[i], 2);
    EXPECT_NEAR(noAlpha.alphaPsnr, 10 * std::log10(255.0 * 255.0 * 4 / alphaError), 1e-9);
}

// Colour weighted by alpha: colour under alpha 0 does not count, under alpha 51 a fifth.
TEST(BlpconvQuality, ColourWeightedByAlphaCountsWhatIsSeen) {
    const blp::LevelImage a = MakeImage(2, 1, [](uint32_t x, uint32_t) {
        return x == 0 ? 0x10203000u : 0x40506033u; // alpha 0, then 51
    });
    blp::LevelImage b = a;
    b.pixels[0] = 250; // red under alpha 0
    const blpconv::Quality hidden = blpconv::MeasureQuality(a, b, blpconv::ColourWeight::ByAlpha);
    EXPECT_TRUE(std::isinf(hidden.colorPsnr));
    // The same change under the plain weight: red goes from 16 to 250, so 234² = 54756 is spread
    // over 6 samples, which is about 8.5 dB.
    EXPECT_LT(blpconv::MeasureQuality(a, b, blpconv::ColourWeight::Plain).colorPsnr, 10);

    b.pixels[5] += 10; // green of the pixel at alpha 51
    const blpconv::Quality seen = blpconv::MeasureQuality(a, b, blpconv::ColourWeight::ByAlpha);
    // 0.2 x 100 over 3 x 0.2 samples: the pixel's own error, as if it were the only one.
    EXPECT_NEAR(seen.colorPsnr, 10 * std::log10(255.0 * 255.0 * 3 / 100), 1e-9);
}

// A cut-out whose transparent pixels hold arbitrary colour: DXT1 with 1-bit alpha stores them
// black, which nobody sees, and is the choice at half the size of DXT3.
TEST(BlpconvRecommendation, CutOutWithNoiseUnderAlphaZeroTakesDxt1) {
    const blp::LevelImage cutout = MakeImage(64, 64, [](uint32_t x, uint32_t y) {
        // The disc has radius 22 around the centre, so x and y run from 10 to 53 inside it. The
        // largest red is 53 * 3 + 40 = 199 and the other channels also stay below 256, so no
        // channel spills into its neighbour.
        const bool inside = (x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) < 22 * 22;
        if (inside) return (x * 3 + 40) << 24 | (y * 3 + 30) << 16 | (x + y) * 2 << 8 | 0xFF;
        return (x * 2654435761u ^ y * 40503u) & 0xFFFFFF00u;
    });
    const blpconv::Comparison result = blpconv::CompareChoices(cutout, {});
    // This has to stop the test on failure, because the lines below index `choices` with the
    // recommended position.
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.source, AlphaClass::OneBit);
    const blpconv::ChoiceResult& pick = result.choices[result.recommended];
    EXPECT_EQ(pick.name, "dxt/1");
    // Passing 35 dB depends on the colour being weighted by alpha. If the scrambled pixels outside
    // the disc were counted against stored black, the figure would be far lower.
    EXPECT_GT(pick.quality.colorPsnr, 35);
}

TEST(BlpconvChoices, ElevenDistinctFilesCoverTheWholeDialog) {
    const std::vector<blpconv::ChoiceResult> choices = blpconv::DistinctChoices();
    EXPECT_EQ(choices.size(), 11u);
    std::set<std::string> names;
    // Keyed by encoding, alpha depth and alpha type, so two requests are the same here when all
    // three agree.
    std::set<std::tuple<int, int, int>> written;
    for (const auto& c : choices) {
        names.insert(c.name);
        written.insert({int(c.request.encoding), c.request.alphaDepth, c.request.alphaType});
        // The compression and alpha depth kept with a choice must lead back to the very request it
        // was measured with.
        EXPECT_TRUE(blp::RequestFor(c.compression, c.alphaDepth) == c.request);
    }
    EXPECT_EQ(names.size(), choices.size());
    // The dialog has 4 x 4 = 16 combinations but there are 11 choices, so some combinations share
    // a request. Each one must still be found among those listed.
    for (int kind = 0; kind < 4; ++kind) {
        for (int alpha = 0; alpha < 4; ++alpha) {
            const blp::SaveRequest c = blptest::DialogRequest(kind, alpha);
            EXPECT_EQ(written.count({int(c.encoding), c.alphaDepth, c.alphaType}), 1u);
        }
    }
}

// Smooth colour with the given alpha at pixel (x, y).
blp::LevelImage Art(const std::function<uint8_t(uint32_t, uint32_t)>& alpha) {
    return MakeImage(32, 32, [&](uint32_t x, uint32_t y) {
        // With x and y up to 31, each channel peaks at 248, so the shifts below cannot overlap.
        const uint32_t r = x * 8, g = y * 8, b = (x + y) * 4;
        return r << 24 | g << 16 | b << 8 | alpha(x, y);
    });
}

TEST(BlpconvRecommendation, SmallestCandidateWithinOneDecibelOfTheBest) {
    // One image per alpha class, in the order of `classes` below. The third has alphas 0, 85, 170
    // and 255; the last reaches 31 * 8 + 31 / 4 = 255 at most and takes all 256 values.
    const std::pair<const char*, blp::LevelImage> images[] = {
        {"opaque", Art([](uint32_t, uint32_t) { return 255; })},
        {"cut-out", Art([](uint32_t x, uint32_t) { return x < 16 ? 0 : 255; })},
        {"four levels", Art([](uint32_t x, uint32_t) { return uint8_t((x / 8) * 85); })},
        {"soft edge", Art([](uint32_t x, uint32_t y) { return uint8_t(x * 8 + y / 4); })},
    };
    const AlphaClass classes[] = {AlphaClass::None, AlphaClass::OneBit, AlphaClass::FewLevels,
                                  AlphaClass::Smooth};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(images[i].first);
        const blpconv::Comparison result = blpconv::CompareChoices(images[i].second, {});
        EXPECT_EQ(result.source, classes[i]);
        const blpconv::ChoiceResult& best = result.choices[result.best];
        const blpconv::ChoiceResult& pick = result.choices[result.recommended];
        // The reference score comes from the encodings other than Bgra, which is why the check for
        // a higher score in the loop skips Bgra too.
        EXPECT_NE(best.request.encoding, blp::Encoding::Bgra);
        EXPECT_TRUE(pick.candidate);
        EXPECT_GE(pick.carries, result.source);
        // With a best score of 40 the pick may go down to 39. If the best is infinite, subtracting
        // 1 leaves it infinite, so the pick must be infinite as well.
        EXPECT_GE(pick.score, best.score - 1.0);
        for (const blpconv::ChoiceResult& c : result.choices) {
            // This relies on AlphaClass being declared from least to most demanding: a choice is a
            // candidate when it carries at least the class of the source.
            EXPECT_EQ(c.candidate, c.carries >= result.source) << c.name;
            // The score is the worse of the two measures, so good colour cannot make up for
            // damaged alpha.
            EXPECT_EQ(c.score, std::min(c.quality.colorPsnr, c.quality.alphaPsnr)) << c.name;
            if (c.candidate && c.request.encoding != blp::Encoding::Bgra) {
                EXPECT_LE(c.score, best.score) << c.name;
            }
            // Here Bgra does take part: no candidate within the decibel may be smaller than the
            // pick, though a tie in size is allowed.
            if (c.candidate && c.score >= best.score - 1.0) {
                EXPECT_GE(c.fileSize, pick.fileSize) << c.name;
            }
        }
    }
}

} // namespace
