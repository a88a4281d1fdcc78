// The dialog layer itself: GenericProc's routing, the control wrappers and placement.
#include "PIDialog.h"
#include "dialog/PIDialogHeadless.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Acts = std::vector<PIHeadlessAct>;

// Records what the layer calls; runs `inside` as its initialisation.
class ProbeDialog : public PIDialog {
  public:
    // One callback as it arrived. The tests read the order and count of these records, so each
    // override adds its record before doing anything else.
    struct Call {
        std::string what; // "init", "item" or "message"
        uintptr_t value;  // item identifier or message
        // Whether the dialog had already ended when the callback ran, which shows that OnItem
        // comes before the ending and not after it.
        bool endedAlready;
    };
    std::vector<Call> calls;
    // Runs inside OnInit, while Window() is valid. Checks placed here are skipped silently if the
    // dialog is never shown.
    std::function<void(ProbeDialog&)> inside;
    // Item that makes OnItem throw. Commands carry a WORD, so -1 matches none of them.
    int throwOnItem = -1;

    void OnInit() override {
        calls.push_back({"init", 0, IsEnded(Window())});
        if (inside) inside(*this);
    }
    void OnItem(int item) override {
        // Recorded before the throw, so the failing item is still the last entry in calls.
        calls.push_back({"item", static_cast<uintptr_t>(item), IsEnded(Window())});
        if (item == throwOnItem) throw std::runtime_error("from OnItem");
    }
    bool OnMessage(UINT message, WPARAM, LPARAM) override {
        calls.push_back({"message", message, IsEnded(Window())});
        return false;
    }
};

constexpr int kDialogId = 16050;

class DialogLayer : public ::testing::Test {
  protected:
    // The scripted user outlives a single dialog, so it is cleared to keep it out of the next
    // test.
    void TearDown() override { SetHeadlessUser(std::nullopt); }

    // Plays acts against the probe and returns RunModal's result; nullopt means there is no user
    // at all, unlike an empty list.
    INT_PTR Show(ProbeDialog& probe, std::optional<Acts> acts) {
        SetHeadlessUser(std::move(acts));
        return probe.RunModal(nullptr, "ignored", kDialogId);
    }
};

TEST_F(DialogLayer, InitialMessageRecordsTheWindowThenInitialises) {
    ProbeDialog probe;
    HWND inInit = nullptr;
    probe.inside = [&](ProbeDialog& p) { inInit = p.Window(); };
    EXPECT_EQ(Show(probe, Acts{Command(IDCANCEL, 0)}), IDCANCEL);
    ASSERT_FALSE(probe.calls.empty());
    EXPECT_EQ(probe.calls[0].what, "init");
    EXPECT_NE(inInit, nullptr);
    EXPECT_EQ(probe.Window(), nullptr) << "the window is gone once RunModal returns";
    EXPECT_EQ(probe.DialogId(), kDialogId);
}

TEST_F(DialogLayer, CommandsGoToOnItemBeforeOKOrCancelEndTheDialog) {
    struct Case {
        WORD item, code;
        bool ends;
    };
    // Only items 1 (IDOK) and 2 (IDCANCEL) with notification code 0, a plain click, end the
    // dialog. So 2/0 returns 2, while 2/7 reaches OnItem but leaves the dialog open.
    const Case cases[] = {
        {1, 0, true},  {2, 0, true},  {1, 1, false}, {2, 7, false},
        {3, 1, false}, {4, 0, false}, {7, 0, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << "/" << c.code);
        ProbeDialog probe;
        const INT_PTR code = Show(probe, Acts{Command(c.item, c.code)});
        // The init record plus one item record, whether or not the command ends the dialog.
        ASSERT_EQ(probe.calls.size(), 2u);
        EXPECT_EQ(probe.calls[1].what, "item");
        EXPECT_EQ(probe.calls[1].value, c.item);
        EXPECT_FALSE(probe.calls[1].endedAlready);
        // -1 is the result when the acts run out with the dialog still open.
        EXPECT_EQ(code, c.ends ? c.item : -1);
    }
}

TEST_F(DialogLayer, OtherMessagesGoToOnMessage) {
    ProbeDialog probe;
    Show(probe, Acts{Message(WM_CHAR, 'a'), Message(WM_LBUTTONDOWN, 0)});
    ASSERT_EQ(probe.calls.size(), 3u);
    EXPECT_EQ(probe.calls[1].what, "message");
    EXPECT_EQ(probe.calls[1].value, WM_CHAR);
    EXPECT_EQ(probe.calls[2].what, "message");
    EXPECT_EQ(probe.calls[2].value, WM_LBUTTONDOWN);
}

TEST_F(DialogLayer, AnExceptionInACallbackEndsTheDialogAndLeavesRunModal) {
    ProbeDialog probe;
    probe.throwOnItem = 5;
    // The exception has to come out of RunModal itself. Command 6 is queued behind the failing one
    // to show that it is not delivered.
    EXPECT_THROW(Show(probe, Acts{Command(5, 0), Command(6, 0)}), std::runtime_error);
    EXPECT_EQ(probe.calls.back().value, 5u) << "nothing reaches a dialog that ended";
}

TEST_F(DialogLayer, WithoutAUserNoDialogIsShown) {
    ProbeDialog probe;
    EXPECT_NE(Show(probe, std::nullopt), IDOK);
    // Not even OnInit runs.
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(DialogLayer, RadioGroupActsOnlyWithWindowAndRangeAndInsideIt) {
    ProbeDialog probe;
    probe.inside = [](ProbeDialog& p) {
        HWND d = p.Window();
        // A range without a window: Check is ignored and CheckedId reports -1, its value for no
        // checked button.
        PIRadioGroup noWindow;
        noWindow.SetRange(4, 7);
        noWindow.Check(5);
        EXPECT_EQ(noWindow.CheckedId(), -1);
        EXPECT_FALSE(IsItemChecked(d, 5));

        // A window without a range: Check and Enable must leave the real item 5 untouched.
        PIRadioGroup noRange;
        noRange.Attach(d);
        noRange.Check(5);
        noRange.Enable(5, false);
        EXPECT_EQ(noRange.CheckedId(), -1);
        EXPECT_FALSE(IsItemChecked(d, 5));
        EXPECT_TRUE(IsItemEnabled(d, 5));

        PIRadioGroup group;
        group.Attach(d);
        group.SetRange(4, 7);
        EXPECT_EQ(group.CheckedId(), -1) << "nothing checked yet";
        group.Check(6);
        EXPECT_EQ(group.CheckedId(), 6);
        group.Check(4);
        EXPECT_EQ(group.CheckedId(), 4);
        EXPECT_FALSE(IsItemChecked(d, 6)) << "checking one unchecks the rest";
        // 9 lies above the range 4 to 7 and 3 just below it; neither may clear the button already
        // checked.
        group.Check(9);
        group.Check(3);
        EXPECT_EQ(group.CheckedId(), 4) << "outside the range: nothing happens";
        group.Enable(3, false);
        EXPECT_TRUE(IsItemEnabled(d, 3));
        group.Enable(6, false);
        EXPECT_FALSE(IsItemEnabled(d, 6));
        group.Enable(6, true);
        EXPECT_TRUE(IsItemEnabled(d, 6));
    };
    Show(probe, Acts{Command(IDCANCEL, 0)});
}

TEST_F(DialogLayer, ComboBoxSelectsSilentlyAndReadsTheSelectedText) {
    ProbeDialog probe;
    probe.inside = [](ProbeDialog& p) {
        // Without Attach, both the entry and the selection are dropped, and reading gives an empty
        // string.
        PIComboBox detached;
        detached.AppendEntry("lost");
        detached.SelectEntry(0);
        EXPECT_EQ(detached.SelectedText(), "");

        PIComboBox list;
        list.Attach(p.Item(3));
        EXPECT_EQ(list.SelectedText(), "");
        list.AppendEntry("first");
        list.AppendEntry("second");
        EXPECT_EQ(list.SelectedText(), "") << "no entry selected yet";
        list.SelectEntry(1);
        EXPECT_EQ(list.SelectedText(), "second");
        // With two entries the valid indexes are 0 and 1. Index 2 clears the selection instead of
        // keeping "second".
        list.SelectEntry(2);
        EXPECT_EQ(list.SelectedText(), "") << "no such entry";
        list.SelectEntry(0);
        EXPECT_EQ(ListEntries(p.Window(), 3), (std::vector<std::string>{"first", "second"}));
    };
    Show(probe, Acts{Command(IDCANCEL, 0)});
    // The two calls are init and the Cancel command; the three SelectEntry calls on the attached
    // list add none.
    EXPECT_EQ(probe.calls.size(), 2u) << "selecting from code notifies nobody";
}

TEST(PlaceOverParent, CentresAThirdDownAndStaysOnTheScreen) {
    const PIRect screen{0, 0, 1024, 768};
    struct Case {
        const char* what;
        PIRect parent;
        int width, height;
        PIPoint at;
    };
    // x is left + (parent width - width) / 2 and y is top + (parent height - height) / 3, then
    // both are kept on the screen. For "inside", 100 + 500 / 2 = 350 and 100 + 400 / 3 = 233. For
    // "off the right and bottom", 1050 and 733 are pulled back to 1024 - 300 = 724 and 768 - 200 =
    // 568. A dialog taller than its parent starts above it: 100 - 150 / 3 = 50. When it exceeds
    // the screen, the top left corner wins, giving 0, 0 and not 1024 - 1200 = -176.
    const Case cases[] = {
        {"inside", {100, 100, 900, 700}, 300, 200, {350, 233}},
        {"parent is the screen", screen, 400, 300, {312, 156}},
        {"off the left and top", {-600, -500, 200, 100}, 300, 200, {0, 0}},
        {"off the right and bottom", {800, 600, 1600, 1200}, 300, 200, {724, 568}},
        {"taller than the parent", {100, 100, 500, 200}, 200, 250, {200, 50}},
        {"larger than the screen", {0, 0, 1024, 768}, 1200, 900, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PIPoint at = PlaceOverParent(c.parent, c.width, c.height, screen);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

} // namespace
