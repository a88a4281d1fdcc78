// "BLP Options": its decisions as tables, then chosen user input played through PluginMain's
// options-start selector. How the real controls produce that input (focus, keyboard, radio
// groups, the default button) is tested under Wine (tests/windows/host/dialog_tests.cpp).
#include "BLPDialog.h"
#include "PluginGlobals.h"
#include "TestHost.h"
#include "dialog/PIDialogHeadless.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Control identifiers of the dialog: the list, then the four alpha buttons in a run, so that a
// button minus 4 gives the alpha setting 0 to 3.
constexpr int kList = 3;
constexpr int kNone = 4, kOneBit = 5, kFourBit = 6, kEightBit = 7;
// Positions in the list, which are also the compression kinds: picking position 2 and confirming
// stores kind 2.
constexpr int kIndexed = 0, kDxt = 1, kDxt5 = 2, kUncompressed = 3;
using Acts = std::vector<PIHeadlessAct>;
using Enabled = std::array<bool, 4>;

TEST(OptionsDecisions, EachEntryIsAKindWithItsAlphaDepths) {
    struct Row {
        const char* entry;
        int32_t kind;
        Enabled enabled; // None, 1-bit, 4-bit, 8-bit
    };
    // Entry text must match exactly. The last two rows pin the fallback: empty text and an entry
    // in another case both count as Uncompressed, so only None and 8-bit stay enabled.
    const Row rows[] = {
        {"Indexed (256 Color)", kIndexed, {true, true, true, true}},
        {"DXT Compression", kDxt, {true, true, true, true}},
        {"DXT5 Compression", kDxt5, {false, false, false, true}},
        {"Uncompressed", kUncompressed, {true, false, false, true}},
        {"", kUncompressed, {true, false, false, true}}, // no entry selected
        {"dxt compression", kUncompressed, {true, false, false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        EXPECT_EQ(CompressionKindOf(row.entry), row.kind);
        EXPECT_EQ(AlphaButtonsEnabled(row.kind), row.enabled);
    }
}

TEST(OptionsDecisions, SavedChoiceIsTheKindAndTheCheckedButtonMinusFour) {
    struct Row {
        int32_t kind;
        int button;
        int32_t alpha;
        blp::Compression compression;
        uint8_t depth;
    };
    // Alpha settings 0 to 3 stand for depths of 0, 1, 4 and 8 bits: kFourBit is 6, so the setting
    // is 2 and the depth 4.
    const Row rows[] = {
        {kIndexed, kNone, 0, blp::Compression::Indexed, 0},
        {kIndexed, kFourBit, 2, blp::Compression::Indexed, 4},
        {kDxt, kOneBit, 1, blp::Compression::Dxt, 1},
        {kDxt, kEightBit, 3, blp::Compression::Dxt, 8},
        {kDxt5, kEightBit, 3, blp::Compression::Dxt5, 8},
        {kUncompressed, kNone, 0, blp::Compression::Uncompressed, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AlphaSettingOf(row.button), row.alpha) << row.button;
        EXPECT_TRUE(ChoiceOf(row.kind, row.alpha) == blp::RequestFor(row.compression, row.depth))
            << row.kind << "/" << row.alpha;
    }
}

// What the plug-in keeps after a dialog: the request of list entry `kind` and alpha setting
// `alpha`.
std::optional<blp::SaveRequest> Stored(int32_t kind, int32_t alpha) {
    // Goes through ChoiceOf itself, so the dialog cases check which kind and setting were
    // confirmed, while the table above checks how ChoiceOf maps them.
    return ChoiceOf(kind, alpha);
}

class OptionsDialog : public ::testing::Test {
  protected:
    // The played user is global state and would otherwise still be in place for the next test.
    void TearDown() override { SetHeadlessUser(std::nullopt); }

    // Runs the options-start selector with the user playing `acts`.
    int16_t RunDialog(std::optional<Acts> acts) {
        SetHeadlessUser(std::move(acts));
        // The host starts with a null data pointer, so without this the check after the call would
        // pass even if the handler never touched it.
        host.Set(hostabi::format::data, static_cast<void*>(&host)); // the handler must clear it
        const int16_t result = host.Call(formatSelectorOptionsStart);
        EXPECT_EQ(host.Get<void*>(hostabi::format::data), nullptr);
        return result;
    }

    testhost::TestHost host;
};

TEST_F(OptionsDialog, StoresWhatTheUserConfirmed) {
    struct Case {
        const char* what;
        Acts acts;
        std::optional<blp::SaveRequest> stored;
    };
    // The dialog opens on DXT with 8-bit alpha, which is why a case without a pick stores kind 1.
    // A pick checks 8-bit again, so a depth counts only if it is clicked after the last pick:
    // 4-bit followed by Uncompressed gives (3, 3). DXT5 enables 8-bit alone, so the click on 1-bit
    // there changes nothing.
    const Case cases[] = {
        {"OK at once", {Command(IDOK, BN_CLICKED)}, Stored(1, 3)},
        {"DXT5", {Pick(kList, kDxt5), Command(IDOK, 0)}, Stored(2, 3)},
        {"DXT5, a disabled depth clicked",
         {Pick(kList, kDxt5), Click(kOneBit), Click(IDOK)},
         Stored(2, 3)},
        {"Uncompressed, then None",
         {Pick(kList, kUncompressed), Click(kNone), Click(IDOK)},
         Stored(3, 0)},
        {"Indexed, then 4-bit",
         {Pick(kList, kIndexed), Click(kFourBit), Click(IDOK)},
         Stored(0, 2)},
        {"1-bit", {Click(kOneBit), Click(IDOK)}, Stored(1, 1)},
        {"DXT5, then Indexed with 1-bit",
         {Pick(kList, kDxt5), Pick(kList, kIndexed), Click(kOneBit), Click(IDOK)},
         Stored(0, 1)},
        {"4-bit, then Uncompressed",
         {Click(kFourBit), Pick(kList, kUncompressed), Click(IDOK)},
         Stored(3, 3)},
        // Every notification of the list runs its row again, which checks 8-bit.
        {"1-bit, then the list opened",
         {Click(kOneBit), Command(kList, CBN_DROPDOWN), Click(IDOK)},
         Stored(1, 3)},
        {"1-bit, then the list closed",
         {Click(kOneBit), Command(kList, CBN_CLOSEUP), Click(IDOK)},
         Stored(1, 3)},
        {"1-bit, then the list focused",
         {Click(kOneBit), Command(kList, CBN_SETFOCUS), Click(IDOK)},
         Stored(1, 3)},
        {"1-bit, then the list unfocused",
         {Click(kOneBit), Command(kList, CBN_KILLFOCUS), Click(IDOK)},
         Stored(1, 3)},
        {"Indexed, list unfocused, then 1-bit",
         {Pick(kList, kIndexed), Command(kList, CBN_KILLFOCUS), Click(kOneBit), Click(IDOK)},
         Stored(0, 1)},
        {"a notification of OK only reads the buttons",
         {Click(kNone), Command(IDOK, 1), Click(IDOK)},
         Stored(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neighbouring cases can expect the same request, as both DXT5 cases do; without the reset
        // a dialog that stored nothing would pass on the value left by the case before.
        gPlugin.saveRequest.reset();
        EXPECT_EQ(RunDialog(c.acts), 0);
        EXPECT_EQ(gPlugin.saveRequest, c.stored);
    }
}

TEST_F(OptionsDialog, CancellingKeepsTheLastConfirmedChoice) {
    // Acts that end without OK or Cancel leave the dialog open, and nullopt stands for a dialog
    // that cannot be shown; both must answer like Cancel.
    const std::pair<const char*, std::optional<Acts>> cancels[] = {
        {"Cancel", Acts{Click(IDCANCEL)}},
        {"Cancel after changes", Acts{Pick(kList, kUncompressed), Click(kNone), Click(IDCANCEL)}},
        {"dialog left open", Acts{Pick(kList, kDxt5)}},
        {"no dialog possible", std::nullopt},
    };
    for (const auto& [what, acts] : cancels) {
        SCOPED_TRACE(what);
        gPlugin.saveRequest.reset();
        EXPECT_EQ(RunDialog(acts), userCanceledErr);
        EXPECT_FALSE(gPlugin.saveRequest);
        EXPECT_EQ(host.SuitesHeld(), 0) << "a cancel releases the suites in the same call";

        // Second half: with (0, 2) confirmed, the same cancel must leave it alone, even when the
        // user had picked Uncompressed and None, (3, 0), before cancelling.
        ASSERT_EQ(RunDialog(Acts{Pick(kList, kIndexed), Click(kFourBit), Click(IDOK)}), 0);
        EXPECT_EQ(RunDialog(acts), userCanceledErr);
        EXPECT_EQ(gPlugin.saveRequest, Stored(0, 2));
    }
}

TEST_F(OptionsDialog, EverySaveOpensWithTheDefaults) {
    // Differs from the defaults in both parts, so a kind or a depth carried over to the next
    // dialog would show.
    ASSERT_EQ(RunDialog(Acts{Pick(kList, kUncompressed), Click(kNone), Click(IDOK)}), 0);
    ASSERT_EQ(gPlugin.saveRequest, Stored(3, 0));
    ASSERT_EQ(RunDialog(Acts{Click(IDOK)}), 0);
    EXPECT_EQ(gPlugin.saveRequest, Stored(1, 3));
    EXPECT_EQ(gCompressionKind, 1);
    EXPECT_EQ(gAlphaSetting, 3);
}

TEST_F(OptionsDialog, TheConfirmedChoiceReachesTheWrittenFile) {
    // Indexed with 4-bit alpha: palette encoding 1, alpha depth 4, alpha type 8.
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 37);
    host.SetImageToSave(4, 4, rgba);
    host.SetEmptyFile();
    ASSERT_EQ(host.Call(formatSelectorOptionsPrepare), 0);
    ASSERT_EQ(RunDialog(Acts{Pick(kList, kIndexed), Click(kFourBit), Click(IDOK)}), 0);
    // Step rather than Call, because write start must run in the write phase for advanceState to
    // deliver the pixels.
    for (int16_t selector :
         {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorWritePrepare,
          formatSelectorWriteStart, formatSelectorWriteFinish}) {
        ASSERT_EQ(host.Step(selector), 0) << "selector " << selector;
    }
    const std::vector<uint8_t> file = host.FileBytes();
    // Ends the test on a short file before bytes 0 to 10 are read. Bytes 8, 9 and 10 are encoding,
    // alpha depth and alpha type, in this order.
    ASSERT_GE(file.size(), 148u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "BLP2");
    EXPECT_EQ(file[8], 1);
    EXPECT_EQ(file[9], 4);
    EXPECT_EQ(file[10], 8);
}

} // namespace
