// What the export dialog offers follows from what the codec's writer takes, and the dialog
// keeps a choice the user made when it stays on offer.
#include "SaveOptions.h"

#include <gtest/gtest.h>

namespace {

using Values = std::vector<int32_t>;

TEST(SaveOptionsTest, OffersWhatTheWriterTakes) {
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
    EXPECT_EQ(KeepOffered(4, {0, 8}), 0);
    EXPECT_EQ(KeepOffered(kCompressionJpeg, OfferedCompressions(2)), 0);
}

TEST(SaveOptionsTest, NumbersOutsideTheProcedureAreNamed) {
    struct Case {
        SaveOptions options;
        const char* named;
    };
    for (const Case& c :
         {Case{{3, 1, 8, 80, 0}, "version 3"}, Case{{2, 5, 8, 80, 0}, "compression 5"},
          Case{{2, 1, 2, 80, 0}, "alpha 2"}, Case{{2, 1, 8, 80, 2}, "mipmaps 2"}})
        EXPECT_NE(OutsideNumbering(c.options).find(c.named), std::string::npos) << c.named;
    EXPECT_EQ(OutsideNumbering({1, kCompressionJpeg, 8, 0, 1}), "") << "quality is the writer's";
}

} // namespace
