// Files the fuzzers turned up, rebuilt here field by field: each must keep being refused with
// the reader's code for it, leaving the host as it found it.
#include "BlpBuilder.h"
#include "TestHost.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct RegressionCase {
    std::string name;
    blptest::BlpFile file;
    int16_t expected;
};

// A header whose level table says what the case needs; no level bytes follow the palette.
blptest::BlpFile WithLevel0Table(blp::BLPHeader header, uint32_t offset, uint32_t size) {
    blptest::BlpFile file;
    header.mipOffsets[0] = offset;
    header.mipSizes[0] = size;
    file.header = header;
    file.keepTables = true;
    return file;
}

std::vector<RegressionCase> Cases() {
    return {
        // blpconv's fuzz target: info predicted eofErr; the reader's seek to an offset that is
        // negative as int32 fails first.
        {"level 0 offset 0xFFFFFFFF, size 0xFFFFFF00",
         WithLevel0Table(blptest::MakeHeader(2, 1, 0, 1, 258), 0xFFFFFFFFu, 0xFFFFFF00u), writErr},
        // Again, and before the size test: info predicted formatCannotRead for these sides.
        {"sides negative as int32, level 0 offset 0xAA000004",
         WithLevel0Table(blptest::MakeHeader(1, 1, 8, 2483027968u, 2785017860u), 0xAA000004u,
                         0x01000000u),
         writErr},
        // The same target: info predicted eofErr; the reader finds the level too short for a
        // 2 x 12808 palette image before it looks at the end of the file.
        {"level 0 of 16 bytes past the end, 25616 needed",
         WithLevel0Table(blptest::MakeHeader(1, 0, 8, 2, 12808), blp::kLevel0Offset, 16),
         formatCannotRead},
    };
}

TEST(Regressions, FoundInputsAreRefusedCleanly) {
    for (const RegressionCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        testhost::TestHost host;
        EXPECT_EQ(host.Open(blptest::BuildBlp(c.file)), c.expected);
        EXPECT_EQ(host.SuitesHeld(), 0);
        EXPECT_EQ(host.LiveBuffers(), 0);
        EXPECT_EQ(host.Get<void*>(hostabi::format::data), nullptr);
        EXPECT_EQ(host.log.advanceStateCalls, 0) << "no row of a refused file reaches the host";
    }
}

} // namespace
