// What the export dialog offers follows from what the codec's writer takes, and the dialog
// keeps a choice the user made when it stays on offer.
#include "SaveOptions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Values = std::vector<int32_t>;

TEST(SaveOptionsTest, OffersWhatTheWriterTakes) {
    // The vectors are compared element by element, so the order on offer is fixed here as well as
    // the set: version 2 comes before 1.
    EXPECT_EQ(OfferedVersions(), (Values{2, 1}));
    EXPECT_EQ(OfferedCompressions(2), (Values{0, 1, 2, 3}));
    EXPECT_EQ(OfferedCompressions(1), (Values{0, kCompressionJpeg}));
    for (int32_t compression : {0, 1, 2, 3})
        EXPECT_EQ(OfferedAlphas(2, compression), (Values{0, 1, 4, 8})) << compression;
    EXPECT_EQ(OfferedAlphas(1, 0), (Values{0, 1, 4, 8}));
    EXPECT_EQ(OfferedAlphas(1, kCompressionJpeg), (Values{0, 8}));
}

TEST(SaveOptionsTest, KeepsAChoiceOnlyWhileItIsOffered) {
    EXPECT_EQ(KeepOffered(8, {0, 8}), 8);
    // A value that is not on offer gives way to 0, which is the first entry of both lists used
    // here; JPEG, for example, is lost on a change to version 2.
    EXPECT_EQ(KeepOffered(4, {0, 8}), 0);
    EXPECT_EQ(KeepOffered(kCompressionJpeg, OfferedCompressions(2)), 0);
}

TEST(SaveOptionsTest, NumbersOutsideTheProcedureAreNamed) {
    struct Case {
        SaveOptions options;
        const char* named;
    };
    // Each case has a single number outside the procedure's, in the order version, compression,
    // alpha, quality, mipmaps, and the message must contain its name and value.
    for (const Case& c :
         {Case{{3, 1, 8, 80, 0}, "version 3"}, Case{{2, 5, 8, 80, 0}, "compression 5"},
          Case{{2, 1, 2, 80, 0}, "alpha 2"}, Case{{2, 1, 8, 80, 2}, "mipmaps 2"}})
        EXPECT_NE(OutsideNumbering(c.options).find(c.named), std::string::npos) << c.named;
    // An empty string is the answer when every number is in range.
    EXPECT_EQ(OutsideNumbering({1, kCompressionJpeg, 8, 0, 1}), "") << "quality is the writer's";
}

// file-blp-save2's options, each at the last value it takes and one past it.
TEST(SaveOptionsTest, QualityOptionsOutsideTheNumberingAreNamed) {
    struct Case {
        int32_t SaveOptions::*field;
        int32_t last;
        const char* named;
    };
    for (const Case& c : {Case{&SaveOptions::mipFilter, 4, "mip-filter 5"},
                          Case{&SaveOptions::mipWrap, 2, "mip-wrap 3"},
                          Case{&SaveOptions::mipGamma, 1, "mip-gamma 2"},
                          Case{&SaveOptions::mipWeightAlpha, 1, "mip-weight-alpha 2"},
                          Case{&SaveOptions::dxtFit, 3, "dxt-fit 4"},
                          Case{&SaveOptions::dxtMetric, 1, "dxt-metric 2"},
                          Case{&SaveOptions::dxtWeightAlpha, 1, "dxt-weight-alpha 2"}}) {
        // Starts from the defaults each time, so the field under test is the only one that can be
        // out of range. For mipFilter 4 passes, 5 is named and -1 is refused.
        SaveOptions options;
        options.*c.field = c.last;
        EXPECT_EQ(OutsideNumbering(options), "") << c.named;
        options.*c.field = c.last + 1;
        EXPECT_NE(OutsideNumbering(options).find(c.named), std::string::npos) << c.named;
        options.*c.field = -1;
        EXPECT_NE(OutsideNumbering(options), "") << c.named;
    }
    // Coverage runs from 0 up to but not including 1.
    for (float coverage : {0.0f, 0.01f, 0.5f, 0.99f}) {
        SaveOptions options;
        options.alphaCoverage = coverage;
        EXPECT_EQ(OutsideNumbering(options), "") << coverage;
    }
    // NaN compares false with everything, so a test written only as below 0 or at least 1 would
    // let it pass.
    for (float coverage : {1.5f, 1.0f, -0.25f, std::nanf("")}) {
        SaveOptions options;
        options.alphaCoverage = coverage;
        EXPECT_NE(OutsideNumbering(options).find("alpha-coverage"), std::string::npos) << coverage;
    }
}

TEST(SaveOptionsTest, RequestCarriesEveryQualityOption) {
    // Values in member order: the first five are version, compression, alpha, quality and mipmaps.
    // After them filter 4 is Kaiser, wrap 1 Repeat, gamma 1 Srgb, and behind the coverage of 0.5
    // fit 3 is Balanced and metric 1 Uniform.
    SaveOptions options{2, 2, 8, 80, 0, 4, 1, 1, 1, 0.5f, 3, 1, 1};
    const blp::SaveRequest request = RequestFor(options);
    blp::MipOptions mips;
    mips.filter = blp::MipFilter::Kaiser;
    mips.wrap = blp::MipWrap::Repeat;
    mips.gamma = blp::MipGamma::Srgb;
    mips.weightAlpha = true;
    mips.coverageThreshold = 0.5f;
    EXPECT_TRUE(request.mips == mips);
    EXPECT_TRUE(
        (request.dxt == blp::DxtOptions{blp::DxtFit::Balanced, blp::DxtMetric::Uniform, true}));
    EXPECT_TRUE(AsksForQuality(options));
    EXPECT_FALSE(AsksForQuality(SaveOptions{}));
    // One option away from its default is enough to ask for quality.
    SaveOptions onlyOne;
    onlyOne.dxtWeightAlpha = 1;
    EXPECT_TRUE(AsksForQuality(onlyOne));
}

// The DXT options are offered for the choices that write DXT blocks, and for no choice the
// writer refuses even where the codec's request names DXT.
TEST(SaveOptionsTest, DxtOptionsOnlyForDxtBlocks) {
    struct Case {
        int32_t version, compression;
        bool takes;
    };
    // The pair {1, 1} is false although compression 1 takes the options under version 2, because
    // version 1 offers only 0 and JPEG.
    for (const Case& c : {Case{2, 1, true}, Case{2, 2, true}, Case{2, 0, false}, Case{2, 3, false},
                          Case{1, 0, false}, Case{1, kCompressionJpeg, false}, Case{1, 1, false},
                          Case{1, 2, false}}) {
        SaveOptions options;
        options.version = c.version;
        options.compression = c.compression;
        EXPECT_EQ(TakesDxtOptions(options), c.takes) << c.version << " " << c.compression;
    }
}

} // namespace
