// "BLP Options" through PluginMain's options-start selector, with a test as the user.
#include "BLPDialog.h"
#include "SaveOptions.h"
#include "TestHost.h"
#include "dialog/PIDialogHeadless.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

constexpr int kOK = 1;
constexpr int kCancel = 2;
constexpr int kList = 3;
constexpr int kNone = 4;
constexpr int kOneBit = 5;
constexpr int kFourBit = 6;
constexpr int kEightBit = 7;
constexpr int kIndexed = 0;
constexpr int kDxt = 1;
constexpr int kDxt5 = 2;
constexpr int kUncompressed = 3;

class OptionsDialog : public ::testing::Test {
  protected:
    void TearDown() override { SetHeadlessDriver({}); }

    // Runs the options-start selector with `user` acting on the dialog.
    int16_t RunDialog(const PIHeadlessDriver& user) {
        SetHeadlessDriver(user);
        host.Set(hostabi::format::data, static_cast<void*>(&host)); // the handler must clear it
        int16_t result = host.Call(formatSelectorOptionsStart);
        EXPECT_EQ(host.Get<void*>(hostabi::format::data), nullptr);
        return result;
    }

    // Confirms the given choice, as a user who picks it and presses OK.
    void Confirm(int compression, int alphaButton) {
        ASSERT_EQ(RunDialog([&](HWND d) {
                      SelectListEntry(d, kList, compression);
                      ClickButton(d, alphaButton);
                      ClickButton(d, kOK);
                  }),
                  0);
    }

    testhost::TestHost host;
};

std::array<bool, 4> AlphaButtonsEnabled(HWND dialog) {
    return {IsItemEnabled(dialog, kNone), IsItemEnabled(dialog, kOneBit),
            IsItemEnabled(dialog, kFourBit), IsItemEnabled(dialog, kEightBit)};
}

int CheckedAlphaButton(HWND dialog) {
    int checked = 0;
    for (int id = kNone; id <= kEightBit; ++id) {
        if (!IsItemChecked(dialog, id)) continue;
        if (checked) return -1; // more than one
        checked = id;
    }
    return checked;
}

TEST_F(OptionsDialog, OpensWithDxtAndEightBitAlpha) {
    RunDialog([](HWND d) {
        EXPECT_EQ(DialogCaption(d), "BLP Options");
        EXPECT_EQ(ListEntries(d, kList),
                  (std::vector<std::string>{"Indexed (256 Color)", "DXT Compression",
                                            "DXT5 Compression", "Uncompressed"}));
        EXPECT_EQ(SelectedListPosition(d, kList), kDxt);
        EXPECT_EQ(CheckedAlphaButton(d), kEightBit);
        EXPECT_EQ(AlphaButtonsEnabled(d), (std::array<bool, 4>{true, true, true, true}));
        EXPECT_EQ(gCompressionKind, 1);
        EXPECT_EQ(gAlphaSetting, 3);
        ClickButton(d, kCancel);
    });
}

struct ChoiceCase {
    const char* what;
    std::function<void(HWND)> user;
    SaveOptions stored;
};

TEST_F(OptionsDialog, StoresWhatTheUserConfirmed) {
    const ChoiceCase cases[] = {
        {"OK at once", [](HWND d) { ClickButton(d, kOK); }, {1, 3}},
        {"Enter at once", [](HWND d) { PressEnter(d); }, {1, 3}},
        {"DXT5",
         [](HWND d) {
             SelectListEntry(d, kList, kDxt5);
             EXPECT_EQ(AlphaButtonsEnabled(d), (std::array<bool, 4>{false, false, false, true}));
             EXPECT_EQ(CheckedAlphaButton(d), kEightBit);
             EXPECT_FALSE(ClickButton(d, kOneBit)) << "a disabled button takes no click";
             ClickButton(d, kOK);
         },
         {2, 3}},
        {"Uncompressed, then None",
         [](HWND d) {
             SelectListEntry(d, kList, kUncompressed);
             EXPECT_EQ(AlphaButtonsEnabled(d), (std::array<bool, 4>{true, false, false, true}));
             ClickButton(d, kNone);
             ClickButton(d, kOK);
         },
         {3, 0}},
        {"Indexed, then 4-bit",
         [](HWND d) {
             SelectListEntry(d, kList, kIndexed);
             ClickButton(d, kFourBit);
             EXPECT_EQ(CheckedAlphaButton(d), kFourBit);
             ClickButton(d, kOK);
         },
         {0, 2}},
        {"1-bit, then Enter",
         [](HWND d) {
             ClickButton(d, kOneBit);
             PressEnter(d);
         },
         {1, 1}},
        {"1-bit, then the list opened and closed",
         [](HWND d) {
             ClickButton(d, kOneBit);
             EXPECT_EQ(CheckedAlphaButton(d), kOneBit);
             OpenList(d, kList);
             EXPECT_EQ(CheckedAlphaButton(d), kEightBit);
             CloseList(d, kList);
             ClickButton(d, kOK);
         },
         {1, 3}},
        {"each notification of the focused list on its own",
         [](HWND d) {
             MoveFocus(d, kList);
             PIRadioGroup buttons; // checks without moving the focus, as no user could
             buttons.Attach(d);
             buttons.SetRange(kNone, kEightBit);
             buttons.Check(kOneBit);
             OpenList(d, kList);
             EXPECT_EQ(CheckedAlphaButton(d), kEightBit) << "opening";
             buttons.Check(kOneBit);
             CloseList(d, kList);
             EXPECT_EQ(CheckedAlphaButton(d), kEightBit) << "closing";
             buttons.Check(kOneBit);
             SelectListEntry(d, kList, kDxt);
             EXPECT_EQ(CheckedAlphaButton(d), kEightBit) << "selecting the same entry";
             buttons.Check(kOneBit);
             MoveFocus(d, kOK);
             EXPECT_EQ(CheckedAlphaButton(d), kEightBit) << "losing the focus";
             PressEnter(d);
         },
         {1, 3}},
        {"1-bit, then tabbing into the list",
         [](HWND d) {
             ClickButton(d, kOneBit);
             MoveFocus(d, kList);
             EXPECT_EQ(CheckedAlphaButton(d), kEightBit);
             PressEnter(d);
         },
         {1, 3}},
        {"Indexed and 1-bit, then focus leaving the list",
         [](HWND d) {
             SelectListEntry(d, kList, kIndexed);
             ClickButton(d, kOneBit); // takes the focus from the list: 8-bit, then 1-bit
             EXPECT_EQ(CheckedAlphaButton(d), kOneBit);
             ClickButton(d, kOK);
         },
         {0, 1}},
        {"DXT5, then back to Indexed with 1-bit",
         [](HWND d) {
             SelectListEntry(d, kList, kDxt5);
             SelectListEntry(d, kList, kIndexed);
             EXPECT_EQ(AlphaButtonsEnabled(d), (std::array<bool, 4>{true, true, true, true}));
             ClickButton(d, kOneBit);
             ClickButton(d, kOK);
         },
         {0, 1}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        gSaveOptions.clear();
        EXPECT_EQ(RunDialog(c.user), 0);
        EXPECT_EQ(gSaveOptions, c.stored);
    }
}

TEST_F(OptionsDialog, EveryCompressionKindEnablesItsAlphaDepths) {
    struct Row {
        int position;
        std::array<bool, 4> enabled;
    };
    // In an order that leaves each kind for every other one at least once.
    const Row rows[] = {
        {kDxt5, {false, false, false, true}},
        {kIndexed, {true, true, true, true}},
        {kUncompressed, {true, false, false, true}},
        {kDxt5, {false, false, false, true}},
        {kDxt, {true, true, true, true}},
        {kUncompressed, {true, false, false, true}},
        {kIndexed, {true, true, true, true}},
    };
    RunDialog([&](HWND d) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.position);
            ClickButton(d, kNone);
            SelectListEntry(d, kList, row.position);
            EXPECT_EQ(AlphaButtonsEnabled(d), row.enabled);
            EXPECT_EQ(CheckedAlphaButton(d), kEightBit);
            EXPECT_EQ(gCompressionKind, row.position);
        }
        ClickButton(d, kCancel);
    });
}

TEST_F(OptionsDialog, CancellingKeepsTheLastConfirmedChoice) {
    const std::pair<const char*, PIHeadlessDriver> cancels[] = {
        {"Cancel button", [](HWND d) { ClickButton(d, kCancel); }},
        {"Escape", [](HWND d) { PressEscape(d); }},
        {"close box", [](HWND d) { PressCloseBox(d); }},
        {"Escape after changes",
         [](HWND d) {
             SelectListEntry(d, kList, kUncompressed);
             ClickButton(d, kNone);
             PressEscape(d);
         }},
        {"dialog left open", [](HWND) {}},
        {"no dialog possible", PIHeadlessDriver()},
    };
    for (const auto& [what, user] : cancels) {
        SCOPED_TRACE(what);
        gSaveOptions.clear();
        EXPECT_EQ(RunDialog(user), userCanceledErr);
        EXPECT_TRUE(gSaveOptions.empty());

        Confirm(kIndexed, kFourBit);
        EXPECT_EQ(RunDialog(user), userCanceledErr);
        EXPECT_EQ(gSaveOptions, (SaveOptions{0, 2}));
    }
}

TEST_F(OptionsDialog, CancelReleasesTheSuitesInTheSameCall) {
    RunDialog([](HWND d) { PressEscape(d); });
    EXPECT_EQ(host.SuitesHeld(), 0);
}

TEST_F(OptionsDialog, EverySaveOpensWithTheDefaults) {
    Confirm(kUncompressed, kNone);
    ASSERT_EQ(gSaveOptions, (SaveOptions{3, 0}));
    RunDialog([](HWND d) {
        EXPECT_EQ(SelectedListPosition(d, kList), kDxt);
        EXPECT_EQ(CheckedAlphaButton(d), kEightBit);
        EXPECT_EQ(AlphaButtonsEnabled(d), (std::array<bool, 4>{true, true, true, true}));
        ClickButton(d, kOK);
    });
    EXPECT_EQ(gSaveOptions, (SaveOptions{1, 3}));
}

TEST_F(OptionsDialog, TheConfirmedChoiceReachesTheWrittenFile) {
    // Indexed with 4-bit alpha: palette encoding 1, alpha depth 4, alpha type 8.
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<uint8_t>(i * 37);
    host.SetImageToSave(4, 4, rgba);
    host.SetEmptyFile();
    ASSERT_EQ(host.Call(formatSelectorOptionsPrepare), 0);
    Confirm(kIndexed, kFourBit);
    for (int16_t selector :
         {formatSelectorEstimatePrepare, formatSelectorEstimateStart, formatSelectorWritePrepare,
          formatSelectorWriteStart, formatSelectorWriteFinish}) {
        ASSERT_EQ(host.Step(selector), 0) << "selector " << selector;
    }
    const std::vector<uint8_t> file = host.FileBytes();
    ASSERT_GE(file.size(), 148u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "BLP2");
    EXPECT_EQ(file[8], 1);
    EXPECT_EQ(file[9], 4);
    EXPECT_EQ(file[10], 8);
}

} // namespace
